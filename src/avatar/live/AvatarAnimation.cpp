/*
 * Drives the avatar's talk layer, seated pose and body-shape blend, and keeps the local user's
 * look targets up to date. Awake comes first: it finds the avatar and animator and looks up the
 * layer indices and parameter hashes that the later calls use. Loudness only sets a target weight,
 * which Update approaches frame by frame. Pose and body size are pulled from installed callbacks
 * when an update method runs, while events rebuild or drop the look targets.
 */
#include "avatar/live/AvatarAnimation.h"

#include <algorithm>

#include "avatar/live/AvatarIK.h"
#include "avatar/live/ObjectOfInterest.h"
#include "avatar/live/ZorvikAvatar.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "xr/ZorvikDynamicReality.h"
#include "xr/head/Head.h"
#include "xr/reality/ViewModeChanged.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarAnimation, "Zorvik.AvatarAnimation",
                          Engine::Field("m_animator", &Zorvik::AvatarAnimation::m_animator));

namespace Zorvik {

namespace {
// Kept as a service of the runtime, so the static setter and getter reach the same source without
// an avatar at hand.
struct FloatingFeetSource {
    explicit FloatingFeetSource(Engine::Runtime&) {}
    std::function<bool()> source;
};

// Loudness that starts and that fills the talk layer.
constexpr float kTalkLoudnessFrom = 8;
constexpr float kTalkLoudnessFull = 20;
}  // namespace

void AvatarAnimation::SetFloatingFeetSource(std::function<bool()> source) {
    Engine::Runtime::Get().Service<FloatingFeetSource>().source = std::move(source);
}

bool AvatarAnimation::FloatingFeet() {
    const auto& source = Engine::Runtime::Get().Service<FloatingFeetSource>().source;
    // An unset source counts as false; calling an empty std::function would throw.
    return source && source();
}

void AvatarAnimation::SetClothesSource(const void* owner, std::function<bool()> crossLegs, std::function<float()> bodySize) {
    m_clothesOwner = owner;
    m_crossLegs = std::move(crossLegs);
    m_bodySize = std::move(bodySize);
}

void AvatarAnimation::RemoveClothesSource(const void* owner) {
    // A late removal by a former owner changes nothing: if A installs, then B, and A then removes,
    // B's callbacks stay.
    if (m_clothesOwner != owner) return;
    m_clothesOwner = nullptr;
    m_crossLegs = nullptr;
    m_bodySize = nullptr;
}

void AvatarAnimation::Awake() {
    m_avatar = Engine::Ref<ZorvikAvatar>(gameObject()->GetComponentInParent<ZorvikAvatar>(true));
    ZorvikAvatar* avatar = m_avatar.get();
    if (!avatar) {
        // With no avatar above it the component switches itself off, and m_followsLocalAvatar
        // stays false so that OnDestroy has no handler to remove.
        SetEnabled(false);
        return;
    }
    // A template reference wins; the avatar's animator and then one below this object are tried
    // only while none is found.
    if (!m_animator) m_animator = Engine::Ref<Engine::Animator>(avatar->GetAnimator());
    if (!m_animator) m_animator = Engine::Ref<Engine::Animator>(gameObject()->GetComponentInChildren<Engine::Animator>(true));
    if (Engine::Animator* a = animator()) {
        TalkLayerIndex = a->GetLayerIndex(c_animation_talk_layer);
        GestureFullLayerIndex = a->GetLayerIndex(c_full_body_layer_name);
        GestureDefaultLayerIndex = a->GetLayerIndex(c_default_layer_name);
        GestureHandsOnlyLayerIndex = a->GetLayerIndex(c_hands_only_layer_name);
    }
    ParamSittingTypeHash = Engine::Animator::StringToHash(c_param_sitting_type_name);
    ParamThinFatHash = Engine::Animator::StringToHash(c_param_thin_fat_name);
    ParamGestureSpeedHash = Engine::Animator::StringToHash(c_param_gestue_speed_name);
    // Added here and not in OnEnable, so that a change of local avatar is still heard while the
    // component is disabled. OnDestroy takes it off.
    EventHandlers::Add(MakeHandler(this, &AvatarAnimation::OnLocalAvatarChanged));
    m_followsLocalAvatar = true;
}

void AvatarAnimation::OnEnable() {
    // The flag keeps adding and removing paired, so a repeated call can't register the handlers
    // twice.
    if (m_listening) return;
    m_listening = true;
    EventHandlers::Add(MakeHandler(this, &AvatarAnimation::OnPostLoadExperience));
    EventHandlers::Add(MakeHandler(this, &AvatarAnimation::OnViewModeChanged));
}

void AvatarAnimation::OnDisable() {
    if (!m_listening) return;
    m_listening = false;
    EventHandlers::Remove(MakeHandler(this, &AvatarAnimation::OnPostLoadExperience));
    EventHandlers::Remove(MakeHandler(this, &AvatarAnimation::OnViewModeChanged));
}

void AvatarAnimation::Start() { SetUpLookTargets(); }

void AvatarAnimation::OnDestroy() {
    if (m_followsLocalAvatar) EventHandlers::Remove(MakeHandler(this, &AvatarAnimation::OnLocalAvatarChanged));
    m_followsLocalAvatar = false;
    // The head outlives the avatar: its points go with the avatar that made them.
    DestroyLookTargets();
}

// The floating-feet answer depends on the experience, so the seated pose is worked out again after
// a load.
void AvatarAnimation::OnPostLoadExperience(const void*, ExperienceCatalogue::Loaded&) { updateCrossedLegs(); }

void AvatarAnimation::OnViewModeChanged(const void*, ViewModeChanged&) { SetUpLookTargets(); }

void AvatarAnimation::OnLocalAvatarChanged(const void*, ZorvikAvatar::LocalAvatarChanged& e) {
    ZorvikAvatar* avatar = m_avatar.get();
    if (!avatar) return;
    // Being named as the local avatar rebuilds the targets. When another avatar is named, they go
    // only if this one is no longer the local instance.
    if (e.m_avatar.get() == avatar)
        SetUpLookTargets();
    else if (avatar != ZorvikAvatar::LocalInstance())
        DestroyLookTargets();
}

float AvatarAnimation::TalkWeightFor(float loudness) {
    if (loudness > kTalkLoudnessFull) return 1;
    // Loudness 14 gives (14 - 8) / 12 = 0.5.
    if (loudness > kTalkLoudnessFrom) return (loudness - kTalkLoudnessFrom) / (kTalkLoudnessFull - kTalkLoudnessFrom);
    // NaN lands here too.
    return 0;
}

void AvatarAnimation::SetLoudness(float loudness) {
    TalkLoudness = loudness;
    m_talk_layer_desired = TalkWeightFor(loudness);
}

// Sets the target along with the current weight, as Update would otherwise start moving back to
// the old target. The next SetLoudness replaces the target again.
void AvatarAnimation::_talkLayerOverride(float weight) {
    m_talk_layer_current = weight;
    m_talk_layer_desired = weight;
    if (Engine::Animator* a = animator(); a && TalkLayerIndex >= 0)
        a->SetLayerWeight(TalkLayerIndex, std::clamp(weight, 0.0f, 1.0f));
}

void AvatarAnimation::Update() {
    // Using the frame time as the step moves the weight by 1 per second, so going from 0 to 0.5
    // takes half a second at any frame rate. The min and max below stop it at the target instead
    // of swinging past.
    const float step = static_cast<float>(Engine::Time::deltaTime());
    if (m_talk_layer_current < m_talk_layer_desired)
        m_talk_layer_current = std::min(m_talk_layer_current + step, m_talk_layer_desired);
    else if (m_talk_layer_current > m_talk_layer_desired)
        m_talk_layer_current = std::max(m_talk_layer_current - step, m_talk_layer_desired);
    // An index of -1 means the animator has no talk layer; the weight still moves, but nothing is
    // written.
    if (Engine::Animator* a = animator(); a && TalkLayerIndex >= 0)
        a->SetLayerWeight(TalkLayerIndex, std::clamp(m_talk_layer_current, 0.0f, 1.0f));
}

void AvatarAnimation::updateCrossedLegs() {
    Engine::Animator* a = animator();
    if (!a) return;
    // The two flags add up without overlapping: 0 for neither, 1 for crossed legs, 2 for floating
    // feet, 3 for both.
    float value = FloatingFeet() ? 2.0f : 0.0f;
    if (m_crossLegs && m_crossLegs()) value += 1.0f;
    a->SetFloat(ParamSittingTypeHash, value);
}

void AvatarAnimation::updateThinFatInfo() {
    // Without a clothes source the size falls back to 0, the thin end.
    const float size = m_bodySize ? m_bodySize() : 0.0f;
    if (Engine::Animator* a = animator()) a->SetFloat(ParamThinFatHash, size);
    ZorvikAvatar* avatar = m_avatar.get();
    AvatarIK* ik = avatar ? avatar->GetAvatarIK() : nullptr;
    // The search below the avatar runs only when the avatar itself gives no IK. The resync is
    // queued even if there is no animator.
    if (!ik && avatar) ik = avatar->gameObject()->GetComponentInChildren<AvatarIK>(true);
    if (ik) ik->queueHandResync(size);
}

void AvatarAnimation::DestroyLookTargets() {
    // A reference may already be empty if its target went away earlier. What is destroyed is the
    // ObjectOfInterest added by AddLookTarget, not the head object carrying it.
    for (const auto& o : m_on_avatar_ooi)
        if (ObjectOfInterest* target = o.get()) Engine::Object::Destroy(target);
    m_on_avatar_ooi.clear();
}

void AvatarAnimation::AddLookTarget(Engine::GameObject* obj, const Engine::Vector3& offset) {
    if (!obj) return;
    auto* target = obj->AddComponent<ObjectOfInterest>();
    // The offset is set before the target joins its list, so it is never listed at a default
    // position.
    target->Offset = offset;
    target->selfAddToList();
    m_on_avatar_ooi.emplace_back(target);
}

void AvatarAnimation::createLocalMonoObjectsOfInterest() {
    Engine::Debug::Log("createLocalMonoObjectsOfInterest");
    Head* head = Head::exists() ? Head::instance() : nullptr;
    if (!head) return;
    // The camera's point is left out when the head has no mono camera; the one 0.3 below the head
    // is added regardless.
    if (Engine::Camera* mono = head->MonoCamera()) AddLookTarget(mono->gameObject(), Engine::Vector3(0, 0, 0));
    AddLookTarget(head->gameObject(), Engine::Vector3(0, -0.3f, 0));
}

void AvatarAnimation::createLocalStereoObjectOfInterest() {
    Head* head = Head::exists() ? Head::instance() : nullptr;
    if (!head) return;
    // Two points 0.065 apart, centred on the head, and a third 0.15 below it.
    AddLookTarget(head->gameObject(), Engine::Vector3(-0.0325f, 0, 0));
    AddLookTarget(head->gameObject(), Engine::Vector3(0.0325f, 0, 0));
    AddLookTarget(head->gameObject(), Engine::Vector3(0, -0.15f, 0));
}

void AvatarAnimation::SetUpLookTargets() {
    ZorvikAvatar* avatar = m_avatar.get();
    // Remote avatars place no targets; any left from a time as the local avatar are dropped by
    // OnLocalAvatarChanged.
    if (!avatar || avatar->IsRemote()) return;
    // Start, view mode changes and local avatar changes all lead here, so the old points must go
    // first or they would pile up on the head.
    DestroyLookTargets();
    if (ZorvikDynamicReality::isMagicWindow())
        createLocalMonoObjectsOfInterest();
    else
        createLocalStereoObjectOfInterest();
}

}  // namespace Zorvik
