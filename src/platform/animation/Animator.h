#pragma once
// Drives an object's animation from named parameters. Headless: nothing
// moves; the parameters are the state that callers and tests read.

#include "platform/engine/Behaviour.h"
#include "platform/engine/FieldCodec.h"

#include <map>
#include <set>
#include <tuple>
#include <string>
#include <vector>

namespace Engine {

// One clip of an animator's controller: its name and length in seconds.
// Scene data: {"name": "Approach", "length": 12}.
struct AnimationClipInfo {
    std::string name;
    float length = 0;
};

template <>
struct FieldRecord<AnimationClipInfo> {
    static constexpr auto members =
        std::tuple{RecordMember{"name", &AnimationClipInfo::name}, RecordMember{"length", &AnimationClipInfo::length}};
};

enum class AnimatorCullingMode { AlwaysAnimate = 0, CullUpdateTransforms = 1, CullCompletely = 2 };

class Animator : public Behaviour {
public:
    ~Animator() override;

    // Playback rate of every layer; 0 holds the states where they are.
    float speed = 1;
    // Headless: nothing is ever off screen, so every mode animates.
    AnimatorCullingMode cullingMode = AnimatorCullingMode::CullUpdateTransforms;
    // The controller's clips (scene data "clips"). A state plays the clip of
    // its own name; a state without one has length 0 and does not advance.
    std::vector<AnimationClipInfo> clips;
    const std::vector<AnimationClipInfo>& animationClips() const noexcept { return clips; }
    // Length of the clip a state plays; 0 without one.
    float StateLength(int stateNameHash) const;

    // Declares a float parameter (as the animation controller would).
    void AddParameter(const std::string& name, float defaultValue = 0.0f);
    bool HasParameter(const std::string& name) const;

    // An undeclared name is reported once per call and changes nothing, as
    // the engine does.
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;

    // Trigger parameters, declared in the scene (the controller's list).
    std::vector<std::string> triggers;
    // Sets a trigger until the state it fires consumes it (ResetTrigger); an
    // undeclared name is reported and changes nothing.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    // The last trigger set, empty before any.
    const std::string& lastTrigger() const noexcept { return m_lastTrigger; }

    // Layer names in controller order, declared in the scene; index 0 is the
    // base layer. Weights start from layerWeights where given, else the base
    // layer at 1 and the others at 0.
    std::vector<std::string> layers;
    std::vector<float> layerWeights;
    // -1 for a name no layer has, as the engine answers.
    int GetLayerIndex(const std::string& name) const;
    int layerCount() const noexcept { return static_cast<int>(layers.size()); }
    // Weights are kept within 0..1. An index outside the layers is reported
    // and changes nothing (reads give 0).
    void SetLayerWeight(int layerIndex, float weight);
    float GetLayerWeight(int layerIndex) const;

    // Named states of the controller, declared in the scene; a state is
    // known by StringToHash of its name.
    std::vector<std::string> states;
    // 32-bit FNV-1a of the name's bytes.
    static int StringToHash(const std::string& name);
    // What a layer plays: the state's hash (0 before any), its normalised
    // time, and how many times a state was started on it.
    struct LayerState {
        int stateHash = 0;
        float normalizedTime = 0;
        int starts = 0;
        // The state's hash by its own (short) name, and its clip's length.
        int shortNameHash = 0;
        float length = 0;
    };
    // Starts a state on a layer (-1: the base layer) at a normalised time
    // (0: from its start). An unknown state or layer is reported and changes
    // nothing.
    void Play(int stateNameHash, int layer = -1, float normalizedTime = 0.0f);
    void Play(const std::string& stateName, int layer = -1, float normalizedTime = 0.0f) {
        Play(StringToHash(stateName), layer, normalizedTime);
    }
    LayerState GetCurrentAnimatorStateInfo(int layerIndex) const;
    // The clips playing on a layer: the current state's, none before any.
    std::vector<AnimationClipInfo> GetCurrentAnimatorClipInfo(int layerIndex) const;

    // Advances every layer's state by the frame time times speed.
    void Update() override;

private:
    std::map<int, LayerState> m_layerStates;
    bool HasTrigger(const std::string& name) const;
    bool HasLayer(int layerIndex) const;
    void EnsureLayerWeights() const;
    std::map<std::string, float, std::less<>> m_floats;
    std::set<std::string, std::less<>> m_setTriggers;
    std::string m_lastTrigger;
    // Filled lazily from layerWeights, so a scene's fields apply before the
    // first read or write.
    mutable std::vector<float> m_layerWeights;
};

}  // namespace Engine
