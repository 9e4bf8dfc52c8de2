/*
 * Fades an avatar in and out by moving a clip height through its materials. After a short start-up
 * at 0, Update steps m_rezVal towards m_targetRezVal and Apply turns the value into a world height
 * for the materials and the effect quads. Clipping is switched off at 1 and back on before the
 * value falls. Registered parts are told when a fade-in starts and when a fade-out ends. Forced
 * invisibility overrides all of this and holds the value at 0.
 */
#include "avatar/live/AvatarRezFx.h"

#include <algorithm>

#include "avatar/live/IRezzable.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/HandlerKey.h"
#include "foundation/UISFXRecord.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "net/sessions/SessionUI.h"
#include "platform/animation/AnimationCurveField.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarRezFx, "Zorvik.AvatarRezFx",
                          Engine::Field("m_overrideShowFX", &Zorvik::AvatarRezFx::m_overrideShowFX),
                          Engine::Field("m_rezEffectQuads", &Zorvik::AvatarRezFx::m_rezEffectQuads),
                          Engine::Field("m_quadSizeCurve", &Zorvik::AvatarRezFx::m_quadSizeCurve),
                          Engine::Field("m_quadAlphaCurve", &Zorvik::AvatarRezFx::m_quadAlphaCurve),
                          Engine::Field("m_rezSpeed", &Zorvik::AvatarRezFx::m_rezSpeed),
                          Engine::Field("m_rezOutSpeed", &Zorvik::AvatarRezFx::m_rezOutSpeed),
                          Engine::Field("LetMeChangeWorldY", &Zorvik::AvatarRezFx::LetMeChangeWorldY),
                          Engine::Field("m_targetRezVal", &Zorvik::AvatarRezFx::m_targetRezVal),
                          Engine::Field("rotSpeed", &Zorvik::AvatarRezFx::rotSpeed),
                          Engine::Field("overrideRenderQueue", &Zorvik::AvatarRezFx::overrideRenderQueue));

namespace Zorvik {

namespace {
// The state belongs to the runtime and not to one avatar, so a single shading source serves every
// instance.
AvatarRezFx::ClassState& ClassOf() { return Engine::Runtime::Get().Service<AvatarRezFx::ClassState>(); }

// Adding and removing must build the same key. OnDisable can therefore pass an empty function, as
// the key is what identifies the handler.
Handler<void(const void*, ExperienceCatalogue::Loaded&)> PostLoadHandler(AvatarRezFx* fx, std::function<void()> fn) {
    return {HandlerKey(fx, 1), [fn = std::move(fn)](const void*, ExperienceCatalogue::Loaded&) { fn(); }};
}

// A material used by two renderers is listed twice, which does not matter to callers that only set
// values. The shared pointers keep the materials alive while they are listed.
std::vector<std::shared_ptr<Engine::Material>> MaterialsUnder(Engine::GameObject* root) {
    std::vector<std::shared_ptr<Engine::Material>> out;
    if (!root) return out;
    for (Engine::Renderer* rend : root->GetComponentsInChildren<Engine::Renderer>(true))
        for (const auto& m : rend->materials())
            if (m) out.push_back(m);
    return out;
}

// The audio source of the object or of its nearest ancestor that has one.
Engine::AudioSource* SourceAtOrAbove(Engine::GameObject* obj) {
    return obj ? obj->GetComponentInParent<Engine::AudioSource>(true) : nullptr;
}
}  // namespace

void AvatarRezFx::SetExperienceShadingSource(std::function<std::optional<ExperienceShading>()> source) {
    ClassOf().shading = std::move(source);
}

// Avatars with a network owner other than Local show the effects. An avatar that is local or has
// no identity shows them only with the override or in augmented reality.
bool AvatarRezFx::ShouldShowFX() const {
    const NetIdentity* ident = gameObject()->GetComponentInParent<NetIdentity>(true);
    if (ident && ident->m_owner != NetOwner::Local) return true;
    if (m_overrideShowFX) return true;
    return ZorvikDynamicReality::CurrentReality() == ZorvikDynamicReality::Reality::Augmented;
}

void AvatarRezFx::addRezzable(IRezzable* rezzable) {
    if (!rezzable) return;
    // An entry whose object is gone does not block a new one at the same address.
    for (const auto& r : m_rezzables)
        if (r.rezzable == rezzable && r.get()) return;
    Rezzable entry;
    entry.rezzable = rezzable;
    // A part that is not a component is held by its raw pointer alone, so its owner has to call
    // removeRezzable before destroying it.
    if (auto* component = dynamic_cast<Engine::Component*>(rezzable)) {
        entry.life = Engine::Ref<Engine::Component>(component);
        entry.isComponent = true;
    }
    m_rezzables.push_back(std::move(entry));
}

void AvatarRezFx::removeRezzable(IRezzable* rezzable) {
    m_rezzables.erase(std::remove_if(m_rezzables.begin(), m_rezzables.end(),
                                     [rezzable](const Rezzable& r) { return r.rezzable == rezzable; }),
                      m_rezzables.end());
}

// The renderers are searched once and the list is kept. The separate flag stops an avatar without
// materials from being searched again on every call.
const std::vector<std::shared_ptr<Engine::Material>>& AvatarRezFx::GetAllMaterials() {
    if (!m_materialsCollected) {
        m_allMaterials = MaterialsUnder(gameObject());
        m_materialsCollected = true;
    }
    return m_allMaterials;
}

// This only collects the list. New materials get their keywords and clip height the next time
// those are applied.
void AvatarRezFx::refreshMaterials() {
    m_allMaterials.clear();
    m_materialsCollected = false;
    GetAllMaterials();
}

void AvatarRezFx::SwitchMaterialShaders(ShaderType type) {
    const auto& source = ClassOf().shading;
    // If there is no source, or it has no answer, the previous detail level stays in force.
    if (const auto shading = source ? source() : std::nullopt)
        useHiDefShader = shading->IsHDEnvironment || shading->IsAREnvironment;
    // Kept so that OnPostLoadExperience can apply the same clip choice again.
    lastSetShaderType = type;
    shaderDebug = std::string(type == ShaderType::NoClipPlaneShader ? "NoClip " : "CLIPPLANE ") +
                  (useHiDefShader ? "HIGHDEF" : "lowdef");
    for (const auto& m : GetAllMaterials()) {
        if (type == ShaderType::NoClipPlaneShader)
            m->EnableKeyword(kNoClipKeyword);
        else
            m->DisableKeyword(kNoClipKeyword);
        if (useHiDefShader)
            m->EnableKeyword(kHiDefKeyword);
        else
            m->DisableKeyword(kHiDefKeyword);
    }
}

void AvatarRezFx::SetRezShaderParams(float rez_value) {
    const float height = GetWorldYForRezVal(rez_value);
    for (const auto& m : GetAllMaterials()) m->SetFloat(kRezVal, height);
}

void AvatarRezFx::UpdateEffectQuads(float rez_value) {
    Engine::GameObject* quads = m_rezEffectQuads.get();
    if (!quads) return;
    // The quads mark the moving edge, so they are hidden at both ends, where nothing moves.
    if (rez_value == 0.0f || rez_value == 1.0f || !ShouldShowFX()) {
        quads->SetActive(false);
        return;
    }
    quads->SetActive(true);
    Engine::Transform* t = quads->transform();
    const float height = GetWorldYForRezVal(rez_value);
    Engine::Vector3 p = t->position();
    p.y = height;
    t->SetPosition(p);
    // The rotation adds up per call and grows with height, not with time: at height 1 and a
    // rotSpeed of 0.01 it is 3.6 degrees a call.
    t->Rotate(Engine::Vector3(0, height * rotSpeed * 360.0f, 0));
    const float s = m_quadSizeCurve.Evaluate(rez_value);
    t->SetLocalScale(Engine::Vector3(s, 1, s));
    const float alpha = m_quadAlphaCurve.Evaluate(rez_value);
    for (const auto& m : m_effectMaterials) {
        m->SetColor(Engine::Color(1, 1, 1, alpha));
        m->SetRenderQueue(overrideRenderQueue);
    }
}

void AvatarRezFx::Apply(float rez_value) {
    SetRezShaderParams(rez_value);
    UpdateEffectQuads(rez_value);
}

void AvatarRezFx::SetForceInvisibleOn() {
    m_forceInvisible = true;
    // A fully shown avatar has clipping switched off, so it must be on again before a height of 0
    // can hide anything. The target value is left as it was.
    SwitchMaterialShaders(ShaderType::ClipPlaneShader);
    SetRezShaderParams(0);
    if (Engine::GameObject* quads = m_rezEffectQuads.get()) quads->SetActive(false);
    m_rezVal = 0;
}

void AvatarRezFx::onRezIn() {
    // The loop runs over a copy, so a part may add or remove entries during its callback without
    // upsetting the iteration.
    const auto parts = m_rezzables;
    for (const auto& r : parts) {
        if (IRezzable* p = r.get())
            p->onRezIn();
        else
            Engine::Debug::LogError("Null IRezzable found!");
    }
}

void AvatarRezFx::onRezzedOut() {
    // Copied for the same reason as in onRezIn.
    const auto parts = m_rezzables;
    for (const auto& r : parts) {
        if (IRezzable* p = r.get())
            p->onRezzedOut();
        else
            Engine::Debug::LogError("Null IRezzable found!");
    }
}

void AvatarRezFx::PlayRezInSFX() {
    if (!ShouldShowFX()) return;
    Engine::AudioSource* source = SourceAtOrAbove(gameObject());
    const UISFXRecord* sound = SessionUI::Sound(UISound::resIn);
    if (!source || !sound) return;
    source->clip = sound->audio;
    source->volume = sound->volume;
    source->Play();
}

void AvatarRezFx::PlayRezOutSFX() {
    if (!ShouldShowFX()) return;
    Engine::AudioSource* source = nullptr;
    // If there is a local avatar, its source plays the sound even when another avatar is leaving.
    // If that avatar has no source, nothing plays; there is no second search.
    if (NetBehaviourAvatar* local = NetBehaviourAvatar::localInstance())
        source = local->gameObject()->GetComponent<Engine::AudioSource>();
    else
        source = SourceAtOrAbove(gameObject());
    const UISFXRecord* sound = SessionUI::Sound(UISound::resOut);
    if (!source || !sound) return;
    source->clip = sound->audio;
    source->outputAudioMixerGroup = sound->mixer;
    source->Play();
}

void AvatarRezFx::Awake() {
    m_effectMaterials = MaterialsUnder(m_rezEffectQuads.get());
    m_curState = State::Initialising;
    resetCount = kInitialisingFrames;
    // No rez value equals -1, so the first settled or forced-invisible Update after start-up is
    // sure to apply its value.
    hiddenstate = -1;
}

void AvatarRezFx::OnEnable() {
    // The flag pairs each Add with one Remove, even if enabling is reported twice.
    if (m_listening) return;
    m_listening = true;
    EventHandlers::Add(PostLoadHandler(this, [this] { OnPostLoadExperience(); }));
}

void AvatarRezFx::OnDisable() {
    if (!m_listening) return;
    m_listening = false;
    EventHandlers::Remove(PostLoadHandler(this, {}));
}

void AvatarRezFx::OnPostLoadExperience() {
    const auto& source = ClassOf().shading;
    if (const auto shading = source ? source() : std::nullopt) useHiDefShader = shading->IsHDEnvironment;
    SwitchMaterialShaders(lastSetShaderType);
}

void AvatarRezFx::Update() {
    // The base height follows the avatar unless the flag hands control of m_worldY to other code.
    if (!LetMeChangeWorldY) m_worldY = transform()->position().y;
    if (m_curState == State::Initialising) {
        SwitchMaterialShaders(ShaderType::ClipPlaneShader);
        Apply(0);
        // The state changes one Update after the count reaches 0, so a count of 3 keeps the avatar
        // hidden for four Updates.
        if (resetCount > 0)
            --resetCount;
        else
            m_curState = State::Working;
        return;
    }
    if (m_forceInvisible) {
        m_rezVal = 0;
        // The hidden state is applied once and then remembered, which spares the materials a write
        // in every frame.
        if (hiddenstate != 0.0f) {
            Apply(0);
            hiddenstate = 0;
        }
        return;
    }
    if (m_targetRezVal == m_rezVal) {
        // A settled value is likewise applied once and then skipped until it changes.
        if (hiddenstate == m_rezVal) return;
        hiddenstate = m_rezVal;
        Apply(m_rezVal);
        return;
    }
    // The start and end steps below compare with exactly 0 and 1, so any other target is replaced
    // by 1.
    if (m_targetRezVal != 0.0f && m_targetRezVal != 1.0f) {
        Engine::Debug::LogError("Avatar rezzing requires target values of 0 or 1 only");
        m_targetRezVal = 1;
    }
    // The sounds and part callbacks depend on the exact end values. A fade reversed at 0.4
    // therefore plays no new start sound and does not call onRezIn again.
    if (m_rezVal == 0.0f) PlayRezInSFX();
    if (m_rezVal == 1.0f) {
        SwitchMaterialShaders(ShaderType::ClipPlaneShader);
        PlayRezOutSFX();
    }
    const float dt = static_cast<float>(Engine::Time::deltaTime());
    if (m_rezVal < m_targetRezVal) {
        if (m_rezVal == 0.0f) onRezIn();
        // The clamp makes the value land exactly on the target: 0.995 plus a step of 0.01 becomes
        // 1, which the test for full visibility below needs.
        m_rezVal = std::min(m_rezVal + dt * m_rezSpeed, m_targetRezVal);
    } else {
        m_rezVal = std::max(m_rezVal - dt * m_rezOutSpeed, m_targetRezVal);
        // Parts hear of a fade-out only once it has finished, while onRezIn runs before the first
        // step upwards.
        if (m_rezVal == 0.0f) onRezzedOut();
    }
    if (m_rezVal == 1.0f) SwitchMaterialShaders(ShaderType::NoClipPlaneShader);
    Apply(m_rezVal);
}

}  // namespace Zorvik
