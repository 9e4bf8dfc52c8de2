/*
 * Keeps float parameters, triggers, layer weights and the current state of each layer as plain
 * data. Play checks the layer and the state, then fills a LayerState with the hash and clip
 * length; Update moves the normalized time of those records, and the GetCurrentAnimator methods
 * read them. A state and its clip are tied together by nothing but the hash of their equal names.
 * Setting a trigger starts no state: it is recorded and stays set until ResetTrigger.
 */
#include "platform/animation/Animator.h"

#include <cstdint>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/Time.h"

ZORVIK_REGISTER_COMPONENT(Engine::Animator, "Engine.Animator", Engine::Field("triggers", &Engine::Animator::triggers),
                          Engine::Field("layers", &Engine::Animator::layers),
                          Engine::Field("layerWeights", &Engine::Animator::layerWeights),
                          Engine::Field("states", &Engine::Animator::states),
                          Engine::Field("speed", &Engine::Animator::speed),
                          Engine::Field("cullingMode", &Engine::Animator::cullingMode),
                          Engine::Field("clips", &Engine::Animator::clips));

namespace Engine {

Animator::~Animator() = default;

// Declaring a name again keeps the value it has now; the new default is ignored.
void Animator::AddParameter(const std::string& name, float defaultValue) { m_floats.try_emplace(name, defaultValue); }

bool Animator::HasParameter(const std::string& name) const { return m_floats.contains(name); }

void Animator::SetFloat(const std::string& name, float value) {
    const auto it = m_floats.find(name);
    if (it == m_floats.end()) {
        Debug::LogWarning("Parameter '" + name + "' does not exist.");
        return;
    }
    it->second = value;
}

float Animator::GetFloat(const std::string& name) const {
    const auto it = m_floats.find(name);
    if (it == m_floats.end()) {
        Debug::LogWarning("Parameter '" + name + "' does not exist.");
        return 0.0f;
    }
    return it->second;
}

// Logs as well as answers, so SetTrigger and ResetTrigger need no message of their own.
// IsTriggerSet does not go through here and is silent for an undeclared name.
bool Animator::HasTrigger(const std::string& name) const {
    if (std::find(triggers.begin(), triggers.end(), name) != triggers.end()) return true;
    Debug::LogWarning("Trigger '" + name + "' does not exist.");
    return false;
}

void Animator::SetTrigger(const std::string& name) {
    if (!HasTrigger(name)) return;
    m_setTriggers.insert(name);
    m_lastTrigger = name;
}

void Animator::ResetTrigger(const std::string& name) {
    if (HasTrigger(name)) m_setTriggers.erase(name);
}

bool Animator::IsTriggerSet(const std::string& name) const { return m_setTriggers.contains(name); }

int Animator::GetLayerIndex(const std::string& name) const {
    const auto it = std::find(layers.begin(), layers.end(), name);
    return it == layers.end() ? -1 : static_cast<int>(it - layers.begin());
}

bool Animator::HasLayer(int layerIndex) const {
    if (layerIndex >= 0 && layerIndex < layerCount()) return true;
    Debug::LogWarning("Invalid Layer Index '" + std::to_string(layerIndex) + "'");
    return false;
}

// Fills just the entries that are missing, so weights set at run time survive when layers grows.
// Three layers with layerWeights {0.5} start at 0.5, 0, 0; with no layerWeights they start at 1,
// 0, 0.
void Animator::EnsureLayerWeights() const {
    const std::size_t from = m_layerWeights.size();
    if (from >= layers.size()) return;
    m_layerWeights.resize(layers.size());
    for (std::size_t i = from; i < layers.size(); ++i) {
        const float initial = i < layerWeights.size() ? layerWeights[i] : (i == 0 ? 1.0f : 0.0f);
        m_layerWeights[i] = std::clamp(initial, 0.0f, 1.0f);
    }
}

void Animator::SetLayerWeight(int layerIndex, float weight) {
    if (!HasLayer(layerIndex)) return;
    EnsureLayerWeights();
    // NaN would stick in every blend that reads the weight.
    m_layerWeights[static_cast<std::size_t>(layerIndex)] = weight == weight ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

float Animator::GetLayerWeight(int layerIndex) const {
    if (!HasLayer(layerIndex)) return 0.0f;
    // After this the vector is at least as long as layers, so an index that passed HasLayer is in
    // range.
    EnsureLayerWeights();
    return m_layerWeights[static_cast<std::size_t>(layerIndex)];
}

int Animator::StringToHash(const std::string& name) {
    std::uint32_t h = 2166136261u;
    // Read as unsigned char: a negative char would be sign-extended and flip the upper bits of the
    // hash too.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    // Hashes from 2^31 up come out negative, so a negative value is a valid hash and no error
    // mark.
    return static_cast<int>(h);
}

void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
    // A negative layer means layer 0 and skips the HasLayer check, so it works even when no layers
    // are declared; an explicit 0 is refused then.
    const int index = layer < 0 ? 0 : layer;
    if (layer >= 0 && !HasLayer(layer)) return;
    bool known = false;
    for (const std::string& state : states)
        if (StringToHash(state) == stateNameHash) known = true;
    if (!known) {
        Debug::LogWarning("Animator.Play: State could not be found");
        return;
    }
    LayerState& s = m_layerStates[index];
    s.stateHash = stateNameHash;
    s.shortNameHash = stateNameHash;
    // The length is stored at the start, so a later change to clips does not reach a state that is
    // already playing.
    s.length = StateLength(stateNameHash);
    // A non-finite time from a caller would stick in every later read.
    s.normalizedTime = std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
    // Counts restarts of the same state too, which the hash alone would not show.
    ++s.starts;
}

// The first clip with the hash decides. An unusable length becomes 0, which Update takes as a
// state that does not advance, so it never divides by zero.
float Animator::StateLength(int stateNameHash) const {
    for (const AnimationClipInfo& clip : clips)
        if (StringToHash(clip.name) == stateNameHash) return std::isfinite(clip.length) && clip.length > 0 ? clip.length : 0.0f;
    return 0.0f;
}

// A layer on which nothing was played and a state without a clip both give an empty list, with no
// warning.
std::vector<AnimationClipInfo> Animator::GetCurrentAnimatorClipInfo(int layerIndex) const {
    const auto it = m_layerStates.find(layerIndex);
    if (it == m_layerStates.end()) return {};
    for (const AnimationClipInfo& clip : clips)
        if (StringToHash(clip.name) == it->second.stateHash) return {clip};
    return {};
}

void Animator::Update() {
    const float step = static_cast<float>(Time::deltaTime()) * speed;
    // An infinite or NaN step would stay in the normalized times for good, so the frame is
    // skipped.
    if (!(step != 0.0f) || !std::isfinite(step)) return;
    // A 4 second clip at speed 2 gains 0.25 in a frame of 0.5 seconds. The time is not wrapped, so
    // it runs on past 1, and a negative speed takes it below 0.
    for (auto& [layer, state] : m_layerStates)
        if (state.length > 0) state.normalizedTime += step / state.length;
}

Animator::LayerState Animator::GetCurrentAnimatorStateInfo(int layerIndex) const {
    const auto it = m_layerStates.find(layerIndex);
    return it == m_layerStates.end() ? LayerState{} : it->second;
}

}  // namespace Engine
