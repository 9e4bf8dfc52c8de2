/*
 * Plays an avatar's gestures and keeps them in step between the owner and the remote copies. In
 * Animated mode Update starts gestures, and a coroutine per gesture carries it through fade-in,
 * playing and fade-out, driving animator layers, talk and head weights and IK targets together. In
 * Tracked mode LateUpdate blends the finger bones between authored hand poses instead. Both modes
 * share m_current_gesture_index, which the owner writes and remote copies react to. m_state guards
 * the animated path: a new gesture starts only from Default, which a task restores as its last
 * step.
 */
#include "avatar/live/AvatarGestures.h"

#include <algorithm>

#include "avatar/live/AvatarAnimation.h"
#include "avatar/live/AvatarIK.h"
#include "avatar/live/DynamicGestureTarget.h"
#include "avatar/live/LocalPositionLimit.h"
#include "avatar/live/LocalPositionLimitRaycast.h"
#include "avatar/live/LocalPositionLimitSphere.h"
#include "avatar/live/ZorvikAvatar.h"
#include "net/objects/NetSyncTable.h"
#include "platform/animation/Animator.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ik/IKAimSolver.h"
#include "platform/ik/IKChainSolver.h"
#include "platform/ik/IKLimbSolver.h"
#include "platform/ik/RotationLimit.h"
#include "xr/head/Head.h"
#include "xr/tracking/TrackedController.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarGestures, "Zorvik.AvatarGestures",
                          Engine::Field("m_gesture_index", &Zorvik::AvatarGestures::m_gesture_index),
                          Engine::Field("_m_gestures_mode", &Zorvik::AvatarGestures::_m_gestures_mode),
                          Engine::Field("m_avatar", &Zorvik::AvatarGestures::m_avatar),
                          Engine::Field("m_gestures", &Zorvik::AvatarGestures::m_gestures),
                          Engine::Field("m_dynamic_gestures", &Zorvik::AvatarGestures::m_dynamic_gestures),
                          Engine::Field("m_tracked_gestures", &Zorvik::AvatarGestures::m_tracked_gestures));
// The one synced index has two encodings: a gesture number or -1 in Animated mode, and a packed
// pair of hand poses in Tracked mode. Both ends must be in the same mode to read it correctly.
ZORVIK_NET_SYNC_FIELDS(Zorvik::AvatarGestures, "AvatarGestures",
                       Zorvik::NetSync("m_current_gesture_index", &Zorvik::AvatarGestures::m_current_gesture_index),
                       Zorvik::NetSync("m_dynamic_position", &Zorvik::AvatarGestures::m_dynamic_position)
                           .Buffered<Engine::Vector3>());

namespace Zorvik {

// These hashes are the same for all avatars, so they are static and computed once by
// getStaticHashes.
bool AvatarGestures::s_got_static_hashes = false;
int AvatarGestures::s_default_state_hash = 0;
int AvatarGestures::s_dynamic_anim_float_hash = 0;

namespace {

using Chain = AvatarGestures::IKChain;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float DeltaTime() { return static_cast<float>(Engine::Time::deltaTime()); }
// Fade progress after t of a fade lasting d; a fade of 0 is complete at once.
float Progress(float t, float d) { return d > 0 ? std::min(t / d, 1.0f) : 1.0f; }

// The state name of a gesture's animation for this avatar, hashed once per record.
int StateHash(const std::string& name, std::int32_t& cache, bool first_person) {
    // Zero marks a name not hashed yet. The first call also settles the variant, for example
    // "Wave" or "Wave_FP"; once the cache is filled, later calls ignore first_person.
    if (cache == 0) cache = Engine::Animator::StringToHash(first_person ? name + "_FP" : name);
    return cache;
}

// Chooses the animation variant only. The member isFirstPerson chooses the IK targets and also
// requires m_share_ik_targets to be off, so a gesture can play its _FP animation with the shared
// targets.
bool IsFirstPersonIK(const AvatarGestures::Gesture& g, const AvatarIK* ik) {
    return g.m_has_first_person && ik && !ik->Remote();
}

void SetLimitWeights(const std::vector<Engine::Ref<Engine::RotationLimit>>& limits, float w) {
    for (const auto& l : limits)
        if (Engine::RotationLimit* limit = l.get()) limit->weight = w;
}

// Searches depth first, starting with t itself, and returns the first object with that name, or
// null.
Engine::Transform* FindInTree(Engine::Transform* t, std::string_view name) {
    if (!t) return nullptr;
    if (t->gameObject()->name() == name) return t;
    for (int i = 0; i < t->childCount(); ++i)
        if (Engine::Transform* found = FindInTree(t->GetChild(i), name)) return found;
    return nullptr;
}

// A default pose for hands that hold none. It is static so that updateHand can keep a reference to
// it.
const AvatarGestures::TrackedGesture& Fresh() {
    static const AvatarGestures::TrackedGesture fresh;
    return fresh;
}

}  // namespace

// --- Nested animation steps ---

void AvatarGestures::Gesture::Play(Engine::Animator* animator, const AvatarIK* ik, int layer) {
    // The IK is required because it decides between the first-person and the ordinary animation.
    if (!animator) return Engine::Debug::LogError("Can't play a gesture on a null animator, lol");
    if (m_animation_name.empty()) return Engine::Debug::LogError("Can't play a gesture with invalid animation name, lol");
    if (!ik) return Engine::Debug::LogError("Can't play a gesture with null avatar ik, lol");
    // The layer goes to full weight here. gestureLifetimeTask lowers it again in the same step to
    // its fade value, while a dynamic gesture keeps full weight and lets its fade-in clip do the
    // blending.
    animator->SetLayerWeight(layer, 1);
    animator->Play(StateHash(m_animation_name, m_animation_hash, IsFirstPersonIK(*this, ik)), layer, 0);
}

// The result tells the task whether to wait for the clip as well as for the fade time. Without a
// clip it is false, and time alone ends the fade.
bool AvatarGestures::DynamicGesture::fadeIn(Engine::Animator* animator, const AvatarIK* ik, int layer) {
    if (m_fade_in_animation_name.empty() || !animator) return false;
    animator->SetLayerWeight(layer, 1);
    animator->Play(StateHash(m_fade_in_animation_name, m_fade_in_hash, IsFirstPersonIK(*this, ik)), layer, 0);
    return true;
}

bool AvatarGestures::DynamicGesture::fadeOut(Engine::Animator* animator, const AvatarIK* ik, int layer) {
    if (m_fade_out_animation_name.empty() || !animator) return false;
    animator->SetLayerWeight(layer, 1);
    animator->Play(StateHash(m_fade_out_animation_name, m_fade_out_hash, IsFirstPersonIK(*this, ik)), layer, 0);
    // A synced fade-out scales the playback speed to fit the fade time: a state of 1.5 seconds and
    // a fade of 0.5 give 3. It returns false because the timer alone then decides the end. A fade
    // time of zero leaves the speed as it is.
    if (m_sync_anim_fade_out_to_time) {
        if (m_fade_out_time > 0)
            animator->SetFloat(s_dynamic_anim_float_hash,
                               animator->GetCurrentAnimatorStateInfo(layer).length / m_fade_out_time);
        return false;
    }
    return true;
}

// --- Wake and frames ---

void AvatarGestures::Awake() {
    // An avatar authored in another mode is moved to Animated, which clears the indices and starts
    // the switch delay. One already in Animated passes through unchanged.
    SetGesturesMode(Mode::Animated);
    ZorvikAvatar* avatar = m_avatar.get();
    if (!avatar) {
        Engine::Debug::LogError("Avatar Gesture references have dropped off, disabling!");
        SetEnabled(false);
        return;
    }
    m_animator = Engine::Ref<Engine::Animator>(avatar->GetAnimator());
    m_animation = Engine::Ref<AvatarAnimation>(avatar->GetAvatarAnimation());
    m_avatar_ik = Engine::Ref<AvatarIK>(avatar->GetAvatarIK());
    getStaticHashes();
    // Needs only m_avatar, and must come before a gesture plays, since the tasks copy the target
    // lists when they start.
    findAuthoredTargets();
    if (Engine::Animator* a = m_animator.get()) {
        m_talk_layer_index = a->GetLayerIndex(c_animation_talk_layer);
        m_gestures_full_body_layer_index = a->GetLayerIndex(c_full_body_layer_name);
        m_gestures_default_layer_index = a->GetLayerIndex(c_default_layer_name);
        m_gestures_hands_layer_index = a->GetLayerIndex(c_hands_only_layer_name);
    }
}

// The flag makes every call after the first return at once, whichever avatar makes it.
void AvatarGestures::getStaticHashes() {
    if (s_got_static_hashes) return;
    s_default_state_hash = Engine::Animator::StringToHash(c_default_layer_state);
    s_dynamic_anim_float_hash = Engine::Animator::StringToHash(c_dynamic_anim_speed_float);
    s_got_static_hashes = true;
}

void AvatarGestures::findAuthoredTargets() {
    Engine::Transform* root = m_avatar.get() ? m_avatar->transform() : nullptr;
    auto find = [root](std::vector<GestureIKTarget>& targets) {
        for (GestureIKTarget& t : targets) {
            // A target assigned directly wins over its path, and one without a path is left alone.
            // Paths are resolved from the avatar's own transform, so the same authored path finds
            // each avatar's own bones.
            if (t.m_IK_target_path.empty() || t.m_IK_target.get() || !root) continue;
            t.m_IK_target = Engine::Ref<Engine::Transform>(root->Find(t.m_IK_target_path));
            if (!t.m_IK_target.get()) Engine::Debug::LogError("Gesture IK target not found: " + t.m_IK_target_path);
        }
    };
    for (Gesture& g : m_gestures) {
        find(g.m_ik_targets);
        find(g.m_fp_ik_targets);
    }
    for (DynamicGesture& g : m_dynamic_gestures) {
        find(g.m_ik_targets);
        find(g.m_fp_ik_targets);
    }
}

// Gestures are handled before the timer runs down, so the frame that ends a delay still plays
// nothing and the next one is the first to react. The timer also runs here for Tracked mode, whose
// own work is in LateUpdate.
void AvatarGestures::Update() {
    if (!(m_gesture_switch_delay_time > 0) && _m_gestures_mode == Mode::Animated) updateDefaultGestures();
    updateGestureDelayTimer();
}

void AvatarGestures::updateGestureDelayTimer() {
    if (!(m_gesture_switch_delay_time > 0)) return;
    m_gesture_switch_delay_time = std::max(m_gesture_switch_delay_time - DeltaTime(), 0.0f);
    // An index that arrives during the delay is absorbed, never played.
    m_last_frame_gesture_index = m_current_gesture_index;
}

void AvatarGestures::updateDefaultGestures() {
    if (IsRemote()) {
        handleRemoteGesture();
        if (Engine::Transform* t = m_dynamic_remote_target.get()) t->SetPosition(m_dynamic_position);
    } else if (Engine::Transform* t = m_local_point_target.get(); t && IsPlayingDynamicGesture()) {
        m_dynamic_position = t->position();
    }
    // The queue gives up one gesture at a time, and only when the previous one has returned the
    // state to Default.
    if (m_state == State::Default && !m_gesture_queue.empty()) {
        const int n = m_gesture_queue.front();
        m_gesture_queue.pop_front();
        playGesture(n);
    }
}

// Compares the synced index with the last one handled. m_last_frame_gesture_index is updated only
// once a change has been dealt with, so a change that can't be acted on yet is seen again on the
// next frame.
void AvatarGestures::handleRemoteGesture() {
    const int i = m_current_gesture_index;
    if (i == m_last_frame_gesture_index) return;
    if (i == -1) {
        if (IsPlayingDynamicGesture()) {
            // A dynamic gesture has no end of its own, so -1 is its signal to finish. During its
            // fade-in nothing is recorded, and the request is made once it reaches Playing.
            // Ordinary gestures run out by themselves.
            if (m_state == State::Playing) finishDynamicGesture();
            return;
        }
        m_last_frame_gesture_index = -1;
        return;
    }
    // An index that arrives during another gesture is not recorded, so it is tried again each
    // frame until the state is Default.
    if (m_state != State::Default) return;
    // A remote copy plays dynamic gesture 0 with its own targets, whatever
    // dynamic index arrived; play calls log an index outside their lists.
    if (i < static_cast<int>(m_gestures.size()))
        playGesture(i);
    else
        playDynamicGesture(0);
    // Reads the field again and not i, because the play calls rewrite it. With 10 ordinary
    // gestures an incoming 12 plays dynamic gesture 0, which stores 10; recording 12 would make
    // the next frame see a change.
    m_last_frame_gesture_index = m_current_gesture_index;
}

// Runs after Update so that the finger poses are written over what the animator left on the bones.
void AvatarGestures::LateUpdate() {
    if (_m_gestures_mode != Mode::Tracked) return;
    if (!(m_gesture_switch_delay_time > 0)) {
        if (IsRemote()) {
            // A packed pair is never negative, so a negative value is Animated mode's empty index
            // and holds no poses.
            if (m_current_gesture_index >= 0) {
                int left = 0, right = 0;
                UnpackTrackedPair(m_current_gesture_index, left, right);
                setNextTrackedGesture(IKNode::Left_Hand, left);
                setNextTrackedGesture(IKNode::Right_Hand, right);
            }
            m_last_frame_gesture_index = m_current_gesture_index;
        } else {
            // Only completed poses are published: m_current_index changes when a blend ends, so
            // remote copies begin their blend after the owner has finished its own.
            m_current_gesture_index = PackTrackedPair(m_tracked_states[c_left_hand].m_current_index,
                                                      m_tracked_states[c_right_hand].m_current_index);
        }
    }
    // Hands are posed even during the switch delay; the delay holds back only the exchange of
    // indices.
    updateHand(c_left_hand);
    updateHand(c_right_hand);
}

// --- Play calls ---

void AvatarGestures::playGesture(int n) {
    if (n < 0 || n >= static_cast<int>(m_gestures.size())) return Engine::Debug::LogError("Gesture index out of bounds!");
    if (m_state != State::Default)
        return Engine::Debug::LogError("Can't play multiple gestures at the same time !");
    // Setting the index is what announces the gesture to remote copies. The task sets it back to
    // -1 at the end.
    m_current_gesture_index = n;
    StartCoroutine(gestureLifetimeTask(n));
}

// Unlike playGesture this may be called while another gesture runs. The index is checked now, so
// the queue holds only playable ones.
void AvatarGestures::queueGesture(int n) {
    if (n < 0 || n >= static_cast<int>(m_gestures.size())) return Engine::Debug::LogError("Gesture index out of bounds!");
    m_gesture_queue.push_back(n);
}

void AvatarGestures::playDynamicGesture(int n, const std::vector<GestureIKTarget>* additional) {
    if (n < 0 || n >= static_cast<int>(m_dynamic_gestures.size()))
        return Engine::Debug::LogError("Gesture index out of bounds!");
    if (m_state != State::Default)
        return Engine::Debug::LogError("Can't play multiple gestures at the same time !");
    // Dynamic gestures are numbered after the ordinary ones: with 10 ordinary gestures, dynamic
    // gesture 2 is 12. handleRemoteGesture uses the same boundary to tell them apart.
    m_current_gesture_index = static_cast<int>(m_gestures.size()) + n;
    // The extra targets are copied into the task, which lives across frames and so outlasts a list
    // on the caller's stack, as in DemoHandPoint.
    StartCoroutine(dynamicGestureLifetimeTask(n, additional ? *additional : std::vector<GestureIKTarget>{}));
}

void AvatarGestures::finishDynamicGesture() {
    if (!IsPlayingDynamicGesture())
        return Engine::Debug::LogError("Trying to finish a dynamic gesture when no dynamic gesture is active!");
    // This only asks for the end. Called during the fade-in, it lets that finish and skips the
    // playing phase; called during the fade-out, it changes nothing, so the fade does not start
    // over.
    if (m_state != State::FadingOut) m_state = State::DynamicFinishCall;
}

// --- Helpers over the animator and IK ---

bool AvatarGestures::IsRemote() const {
    // Without an IK the avatar counts as local.
    const AvatarIK* ik = m_avatar_ik.get();
    return ik && ik->Remote();
}

bool AvatarGestures::IsLocalAvatar() const { return !IsRemote(); }

float AvatarGestures::TalkLayerCurrent() const {
    const AvatarAnimation* a = m_animation.get();
    return a ? a->TalkLayerCurrent() : 0.0f;
}

// A negative layer is ignored, here and in the helpers below, so a controller that lacks a layer
// still runs the rest of a gesture.
void AvatarGestures::SetLayerWeight(int layer, float w) {
    if (Engine::Animator* a = m_animator.get(); a && layer >= 0) a->SetLayerWeight(layer, w);
}

void AvatarGestures::SetTalkWeight(float w) { SetLayerWeight(m_talk_layer_index, w); }

void AvatarGestures::SetHeadMapping(float w) {
    if (AvatarIK* ik = m_avatar_ik.get()) ik->SetHeadMappingWeight(w);
}

void AvatarGestures::PlayDefaultState(int layer) {
    if (Engine::Animator* a = m_animator.get(); a && layer >= 0) a->Play(s_default_state_hash, layer, 0);
}

// A 2-second state at normalized time 0.75 has 0.5 seconds left, and past its end the result is
// negative. Without an animator or layer it returns 0 and leaves length_out alone, so
// StatePlayedThrough is true and no task waits forever.
float AvatarGestures::StateRemaining(int layer, float* length_out) const {
    const Engine::Animator* a = m_animator.get();
    if (!a || layer < 0) return 0;
    const Engine::Animator::LayerState s = a->GetCurrentAnimatorStateInfo(layer);
    if (length_out) *length_out = s.length;
    return s.length - s.normalizedTime * s.length;
}

bool AvatarGestures::StatePlayedThrough(int layer) const { return StateRemaining(layer) <= 0; }

bool AvatarGestures::isFirstPerson(const Gesture& g) const {
    return g.m_has_first_person && IsLocalAvatar() && !g.m_share_ik_targets;
}

// FullBody_NoHead shares the full-body layer. The difference lies in the tasks, which fade the
// head mapping out for FullBody only, so with NoHead the head keeps following its tracking weight.
int AvatarGestures::getGestureLayer(const Gesture& g) const {
    switch (g.m_layer) {
        case Layer::HandsOnly: return m_gestures_hands_layer_index;
        case Layer::FullBody:
        case Layer::FullBody_NoHead: return m_gestures_full_body_layer_index;
        default: return m_gestures_default_layer_index;
    }
}

const std::vector<AvatarGestures::GestureIKTarget>& AvatarGestures::getIKTargets(const Gesture& g) const {
    return isFirstPerson(g) ? g.m_fp_ik_targets : g.m_ik_targets;
}

// --- IK target routines ---

namespace {

// The target routines below all filter through this: a value outside 1 to 7 logs an error and
// skips that entry, and the rest of the list still applies.
bool ValidChain(Chain c) {
    const int v = static_cast<int>(c);
    if (v >= 1 && v <= 7) return true;
    Engine::Debug::LogError("IK target set to none? You sure about this?");
    return false;
}

}  // namespace

// Assigns only the spine, chest and neck. The arm targets are passed along with their weights in
// setIKTargetWeights, so the two calls belong together.
void AvatarGestures::setIKTargets(const std::vector<GestureIKTarget>& targets) {
    AvatarIK* ik = m_avatar_ik.get();
    bool first_chest = true;
    for (const GestureIKTarget& t : targets) {
        if (!ValidChain(t.m_chain) || !ik) continue;
        switch (t.m_chain) {
            case Chain::Spine:
                if (auto* c = ik->m_spine_chain.get()) c->target = t.m_IK_target;
                break;
            case Chain::Chest:
                // The first chest entry empties the list and later ones add to it, so several
                // chest targets work side by side without the previous ones. The other chains hold
                // one target, and the last entry wins.
                if (first_chest) ik->m_chest_pos_list.clear();
                first_chest = false;
                ik->m_chest_pos_list.push_back(t.m_IK_target);
                break;
            case Chain::Neck:
                if (auto* c = ik->m_neck_chain.get()) c->target = t.m_IK_target;
                break;
            default: break;
        }
    }
}

// Applies one fade step, with lambda running from 0 to 1 and back. Weights use the clamped value;
// arm offsets, arm rotations and the arm rotation weight scale with lambda as given.
void AvatarGestures::setIKTargetWeights(const std::vector<GestureIKTarget>& targets, float lambda) {
    AvatarIK* ik = m_avatar_ik.get();
    const float l = Clamp01(lambda);
    for (const GestureIKTarget& t : targets) {
        if (!ValidChain(t.m_chain) || !ik) continue;
        const float weight = t.m_IK_weight * l;
        const Engine::Quaternion rot = Engine::Quaternion::Euler(t.m_arm_local_rotation * lambda);
        switch (t.m_chain) {
            case Chain::Spine:
                if (auto* c = ik->m_spine_chain.get()) c->IKPositionWeight = weight;
                break;
            case Chain::Chest:
                // The chest fades from its default weight and not from 0, as it is in use without
                // a gesture too. With a default of 0.2 and a target weight of 1, halfway gives
                // 0.6.
                if (auto* c = ik->m_chest_hint.get())
                    c->IKPositionWeight = ik->m_default_chest_weight + (t.m_IK_weight - ik->m_default_chest_weight) * l;
                break;
            case Chain::Neck:
                if (auto* c = ik->m_neck_chain.get()) c->IKPositionWeight = weight;
                break;
            case Chain::LeftArm:
                ik->setLeftTarget(t.m_IK_target.get(), weight, t.m_arm_local_offset * lambda, rot,
                                  t.m_rotation_from_target);
                // The total weight applies in full from the first step; the fade acts through the
                // weight passed to setLeftTarget.
                ik->m_left_total_weight = t.m_total_IK_weight;
                ik->m_left_arm_rotation_weight = t.m_arm_rotation_weight * lambda;
                break;
            case Chain::LeftArmAim: ik->setLeftAim(t.m_IK_target.get(), weight); break;
            case Chain::RightArm:
                ik->setRightTarget(t.m_IK_target.get(), weight, t.m_arm_local_offset * lambda, rot,
                                   t.m_rotation_from_target);
                ik->m_right_total_weight = t.m_total_IK_weight;
                ik->m_right_arm_rotation_weight = t.m_arm_rotation_weight * lambda;
                break;
            case Chain::RightArmAim: ik->setRightAim(t.m_IK_target.get(), weight); break;
            default: break;
        }
    }
}

// Expects a fade that has ended at lambda 0. That last step has already put the chest weight back
// to its default, which is not touched here. The arms' total and rotation weights return to 1,
// their value outside gestures.
void AvatarGestures::clearIKTargets(const std::vector<GestureIKTarget>& targets) {
    AvatarIK* ik = m_avatar_ik.get();
    bool first_chest = true;
    for (const GestureIKTarget& t : targets) {
        if (!ValidChain(t.m_chain) || !ik) continue;
        switch (t.m_chain) {
            case Chain::Spine:
                if (auto* c = ik->m_spine_chain.get()) c->target = nullptr;
                break;
            case Chain::Chest:
                // One reset covers the whole list, however many chest targets the gesture had.
                if (first_chest) ik->resetChestAimIKTargets();
                first_chest = false;
                break;
            case Chain::Neck:
                if (auto* c = ik->m_neck_chain.get()) c->target = nullptr;
                break;
            case Chain::LeftArm:
                ik->setLeftTarget(nullptr, 0);
                ik->m_left_total_weight = 1;
                ik->m_left_arm_rotation_weight = 1;
                break;
            case Chain::LeftArmAim: ik->setLeftAim(nullptr, 0); break;
            case Chain::RightArm:
                ik->setRightTarget(nullptr, 0);
                ik->m_right_total_weight = 1;
                ik->m_right_arm_rotation_weight = 1;
                break;
            case Chain::RightArmAim: ik->setRightAim(nullptr, 0); break;
            default: break;
        }
    }
}

void AvatarGestures::setIKLimits(const std::vector<GestureIKTarget>& targets, bool on) {
    AvatarIK* ik = m_avatar_ik.get();
    for (const GestureIKTarget& t : targets) {
        if (!ValidChain(t.m_chain) || !ik) continue;
        // A generic lambda, because the chains are driven by different solver types that share
        // only the member name.
        auto set = [on](auto* solver) {
            if (solver) solver->useRotationLimits = on;
        };
        switch (t.m_chain) {
            case Chain::Spine: set(ik->m_spine_chain.get()); break;
            case Chain::Chest: set(ik->m_chest_hint.get()); break;
            case Chain::Neck: set(ik->m_neck_chain.get()); break;
            case Chain::LeftArm: set(ik->m_l_arm_chain.get()); break;
            case Chain::RightArm: set(ik->m_r_arm_chain.get()); break;
            default: break;
        }
    }
}

// Takes a set of chains because several targets may name the same one, and its limits need setting
// only once.
void AvatarGestures::setIKRotationLimitWeights(const std::set<IKChain>& chains, float w) {
    AvatarIK* ik = m_avatar_ik.get();
    for (const IKChain c : chains) {
        if (!ValidChain(c) || !ik) continue;
        switch (c) {
            case Chain::Spine: SetLimitWeights(ik->m_spine_limits, w); break;
            case Chain::Chest: SetLimitWeights(ik->m_chest_limits, w); break;
            case Chain::Neck: SetLimitWeights(ik->m_neck_limits, w); break;
            case Chain::LeftArm: SetLimitWeights(ik->m_l_arm_limits, w); break;
            case Chain::RightArm: SetLimitWeights(ik->m_r_arm_limits, w); break;
            default: break;
        }
    }
}

// --- Lifetime tasks ---

Engine::Coroutine AvatarGestures::gestureLifetimeTask(int n) {
    // The reference is held across frames, so m_gestures must not be resized while the task runs.
    // The target list is copied, so the targets cleared at the end are the ones set at the start.
    Gesture& g = m_gestures[static_cast<std::size_t>(n)];
    const int layer = getGestureLayer(g);
    const std::vector<GestureIKTarget> targets = getIKTargets(g);
    const bool full_body = g.m_layer == Layer::FullBody;

    m_state = State::FadingIn;
    g.Play(m_animator.get(), m_avatar_ik.get(), layer);
    setIKTargets(targets);
    float t = 0;
    for (;;) {
        t += DeltaTime();
        // A fade of 0.5 seconds at 0.1 a frame steps through 0.2, 0.4 and so on. Talking fades out
        // as the gesture's layer fades in, so the two do not compete for the same bones.
        const float w = Progress(t, g.m_fade_in_time);
        SetTalkWeight((1 - w) * TalkLayerCurrent());
        SetLayerWeight(layer, w);
        if (full_body) SetHeadMapping(1 - w);
        setIKTargetWeights(targets, w);
        // The exact comparison works because Progress caps at 1.0f. A fade time of 0 gives 1 in
        // the first step and passes without waiting a frame.
        if (w == 1.0f) break;
        co_await Engine::NextFrame();
    }

    m_state = State::Playing;
    for (;;) {
        setIKTargetWeights(targets, 1);
        SetTalkWeight(0);
        float length = 0;
        const float remaining = StateRemaining(layer, &length);
        // Leaves early enough for the fade-out to fit in the clip: 2 seconds with a fade of 0.5
        // stop here after about 1.5. Without an animator or layer there is nothing to wait for.
        if (!(remaining > g.m_fade_out_time) || !m_animator.get() || layer < 0) break;
        co_await Engine::NextFrame();
    }

    m_state = State::FadingOut;
    t = 0;
    for (;;) {
        t += DeltaTime();
        const float p = Progress(t, g.m_fade_out_time);
        SetTalkWeight(p * TalkLayerCurrent());
        SetLayerWeight(layer, 1 - p);
        if (full_body) SetHeadMapping(p);
        setIKTargetWeights(targets, 1 - p);
        if (p == 1.0f) break;
        co_await Engine::NextFrame();
    }

    // The weights are at 0 by now, so dropping the targets and resetting the layer causes no jump.
    // Default comes last, as it lets the next gesture start and use the same chains and layers.
    clearIKTargets(targets);
    SetLayerWeight(layer, 0);
    PlayDefaultState(layer);
    m_current_gesture_index = -1;
    m_state = State::Default;
}

Engine::Coroutine AvatarGestures::dynamicGestureLifetimeTask(int n, std::vector<GestureIKTarget> additional) {
    DynamicGesture& g = m_dynamic_gestures[static_cast<std::size_t>(n)];
    const int layer = getGestureLayer(g);
    std::vector<GestureIKTarget> targets = getIKTargets(g);
    // The caller's targets come after the gesture's own, so for a chain with a single target they
    // take precedence, while chest targets add up.
    targets.insert(targets.end(), additional.begin(), additional.end());
    std::set<IKChain> chains;
    for (const GestureIKTarget& t : targets) chains.insert(t.m_chain);
    const bool full_body = g.m_layer == Layer::FullBody;

    m_state = State::FadingIn;
    // An aliasing pointer with an empty owner: it refers to the list entry without owning or
    // deleting it. It is valid only while m_dynamic_gestures keeps its storage.
    m_current_dynamic_gesture = std::shared_ptr<DynamicGesture>(std::shared_ptr<void>(), &g);
    setIKTargets(targets);
    // The rotation limits are switched on at weight 0 and rise with the fade below, so they do not
    // bend the pose suddenly.
    setIKLimits(targets, true);
    setIKRotationLimitWeights(chains, 0);
    co_await Engine::NextFrame();

    bool wait_anim = g.fadeIn(m_animator.get(), m_avatar_ik.get(), layer);
    float t = 0;
    for (;;) {
        t += DeltaTime();
        const float l = Progress(t, g.m_fade_in_time);
        SetTalkWeight((1 - l) * TalkLayerCurrent());
        if (full_body) SetHeadMapping(1 - l);
        setIKTargetWeights(targets, l);
        setIKRotationLimitWeights(chains, l);
        // Both conditions must hold: the weights have reached 1 and the fade-in clip, if there is
        // one, has played through. A fade of 0.2 seconds with a clip of 0.5 lasts 0.5.
        if (l >= 1 && (!wait_anim || StatePlayedThrough(layer))) break;
        co_await Engine::NextFrame();
    }

    // If finishDynamicGesture was called during the fade-in, the playing phase is skipped; setting
    // Playing here would lose that request.
    if (m_state != State::DynamicFinishCall) {
        m_state = State::Playing;
        if (!g.m_animation_name.empty()) g.Play(m_animator.get(), m_avatar_ik.get(), layer);
        SetTalkWeight(0);
        co_await Engine::NextFrame();
        // No time limit applies: the gesture holds until finishDynamicGesture changes the state.
        // The IK weights stay as the last fade-in step left them.
        while (m_state != State::DynamicFinishCall) {
            SetTalkWeight(0);
            co_await Engine::NextFrame();
        }
    }

    m_state = State::FadingOut;
    // There are two ways out: lower the layer's weight, or play the fade-out clip at full weight.
    // With m_layer_fade_out the clip is not started, and time alone ends the fade.
    wait_anim = !g.m_layer_fade_out && g.fadeOut(m_animator.get(), m_avatar_ik.get(), layer);
    t = 0;
    for (;;) {
        t += DeltaTime();
        const float p = Progress(t, g.m_fade_out_time);
        SetTalkWeight(p * TalkLayerCurrent());
        if (full_body) SetHeadMapping(p);
        setIKTargetWeights(targets, 1 - p);
        setIKRotationLimitWeights(chains, 1 - p);
        if (g.m_layer_fade_out) SetLayerWeight(layer, 1 - p);
        if (p >= 1 && (!wait_anim || StatePlayedThrough(layer))) break;
        co_await Engine::NextFrame();
    }

    clearIKTargets(targets);
    setIKLimits(targets, false);
    setIKRotationLimitWeights(chains, 1);
    // A synced fade-out may have changed the playback speed; it must be 1 again for the next
    // dynamic gesture.
    if (Engine::Animator* a = m_animator.get()) a->SetFloat(s_dynamic_anim_float_hash, 1);
    SetLayerWeight(layer, 0);
    PlayDefaultState(layer);
    m_current_dynamic_gesture = nullptr;
    m_current_gesture_index = -1;
    // The helper objects built for this gesture end with it. Destroying the limiter's object takes
    // its other limiter components along, as DemoHandPoint puts them all on one object.
    if (DynamicGestureTarget* d = m_current_dynamic_target.get()) Engine::Object::Destroy(d->gameObject());
    if (LocalPositionLimit* l = m_position_limiter.get()) Engine::Object::Destroy(l->gameObject());
    if (Engine::Transform* r = m_dynamic_remote_target.get()) Engine::Object::Destroy(r->gameObject());
    m_current_dynamic_target = nullptr;
    m_position_limiter = nullptr;
    m_dynamic_remote_target = nullptr;

    // The state stays FadingOut during this wait, so no new gesture can start until it is over.
    co_await Engine::WaitForSeconds(c_dynamic_tail_s);
    m_current_dynamic_gesture = nullptr;
    m_state = State::Default;
}

// --- Tracked mode ---

std::int32_t AvatarGestures::PackTrackedPair(int left, int right) {
    // Left goes in the low 16 bits and right in the high ones, each cut to 8 bits: left 3 and
    // right 5 give 3 + 5 * 65536 = 327683. A hand without a pose, -1, is sent as 255.
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(left) & 0xFFu) +
                                     65536u * (static_cast<std::uint32_t>(right) & 0xFFu));
}

// Reads each half as a signed 16-bit number, so 327683 gives 3 and 5. A packed -1 comes back as
// 255, which setNextTrackedGesture ignores unless the list is that long.
void AvatarGestures::UnpackTrackedPair(std::int32_t packed, int& left, int& right) {
    const auto bits = static_cast<std::uint32_t>(packed);
    left = static_cast<std::int16_t>(bits & 0xFFFFu);
    right = static_cast<std::int16_t>(bits >> 16);
}

void AvatarGestures::setNextTrackedGesture(IKNode hand, int index) {
    if (hand != IKNode::Left_Hand && hand != IKNode::Right_Hand)
        return Engine::Debug::LogError("Invalid IK node target!");
    TrackedGestureState& s = m_tracked_states[hand == IKNode::Left_Hand ? c_left_hand : c_right_hand];
    // A blend in progress is not interrupted, and the new request is dropped. Remote copies ask
    // again every frame, so they catch up once the blend is done.
    if (s.m_next) return;
    // Any peer sets the index: one outside the pose list is ignored.
    if (index < 0 || index >= static_cast<int>(m_tracked_gestures.size())) return;
    // The index is stored beside the pointer because updateHand reads poses through indices.
    s.m_next = &m_tracked_gestures[static_cast<std::size_t>(index)];
    s.m_next_index = index;
    if (s.m_next != s.m_current) s.m_lerp = 0;
}

// The first pose with that name is used; an unknown name changes nothing and logs nothing.
void AvatarGestures::setNextTrackedGesture(IKNode hand, const std::string& name) {
    for (std::size_t i = 0; i < m_tracked_gestures.size(); ++i)
        if (m_tracked_gestures[i].m_name == name) return setNextTrackedGesture(hand, static_cast<int>(i));
}

// Any node other than the left hand reads the right one. The result is -1 when the hand holds no
// authored pose.
int AvatarGestures::getTrackedGestureFor(IKNode hand) const {
    return m_tracked_states[hand == IKNode::Left_Hand ? c_left_hand : c_right_hand].m_current_index;
}

// Reports the pose a hand is moving to, if there is one, where LateUpdate publishes only finished
// poses. Outside Tracked mode it returns 0, which is also the pair of both first poses.
std::int32_t AvatarGestures::getTrackedGestureState() const {
    if (_m_gestures_mode != Mode::Tracked) return 0;
    auto side = [](const TrackedGestureState& s) { return s.m_next ? s.m_next_index : s.m_current_index; };
    return PackTrackedPair(side(m_tracked_states[c_left_hand]), side(m_tracked_states[c_right_hand]));
}

// Starts blends towards the pair and does not snap to it. A hand already blending finishes that
// first, and indices outside the list are ignored.
void AvatarGestures::overrideTrackedGestureState(std::int32_t packed) {
    if (_m_gestures_mode != Mode::Tracked) return;
    m_current_gesture_index = packed;
    int left = 0, right = 0;
    UnpackTrackedPair(packed, left, right);
    setNextTrackedGesture(IKNode::Left_Hand, left);
    setNextTrackedGesture(IKNode::Right_Hand, right);
}

void AvatarGestures::updateHand(int h) {
    TrackedGestureState& s = m_tracked_states[static_cast<std::size_t>(h)];
    Hand& hand = m_hands[static_cast<std::size_t>(h)];
    // Poses are read through their indices, which stay valid whatever the list holds.
    auto pose = [this](int i) -> const TrackedGesture* {
        return i >= 0 && i < static_cast<int>(m_tracked_gestures.size()) ? &m_tracked_gestures[static_cast<std::size_t>(i)]
                                                                         : nullptr;
    };
    const TrackedGesture* held = pose(s.m_current_index);
    const TrackedGesture& current = held ? *held : Fresh();
    // A next pose that is no longer in the list is dropped here, which is what makes the
    // dereference of pose(s.m_next_index) below valid.
    if (s.m_next && !pose(s.m_next_index)) s.m_next = nullptr;
    auto apply = [&hand](auto rotation) {
        // The finger order here must match the order in the bone lambda and in getFingers, or
        // poses land on the wrong fingers. Bones that were not found are skipped.
        const std::array<std::array<Engine::Ref<Engine::Transform>, 3>*, 5> bones{&hand.m_index, &hand.m_middle,
                                                                                   &hand.m_pinky, &hand.m_ring,
                                                                                   &hand.m_thumb};
        for (std::size_t f = 0; f < 5; ++f)
            for (std::size_t b = 0; b < 3; ++b)
                if (Engine::Transform* t = (*bones[f])[b].get()) t->SetLocalRotation(rotation(f, b));
    };
    auto bone = [](const TrackedGesture& g, std::size_t f, std::size_t b) {
        const std::array<const TrackedFingerState*, 5> fingers{&g.m_index, &g.m_middle, &g.m_pinky, &g.m_ring,
                                                               &g.m_thumb};
        const TrackedFingerState& s = *fingers[f];
        return b == 0 ? s.m_bone_1 : (b == 1 ? s.m_bone_2 : s.m_bone_3);
    };
    if (s.m_next && s.m_lerp < 1) {
        // A blend takes an eighth of a second. At 0.05 seconds a frame the value goes 0.4, 0.8 and
        // then stops at 1.
        s.m_lerp = Clamp01(s.m_lerp + DeltaTime() * 8);
        const TrackedGesture& next = *pose(s.m_next_index);
        const float lerp = s.m_lerp;
        apply([&](std::size_t f, std::size_t b) { return Engine::Quaternion::Lerp(bone(current, f, b), bone(next, f, b), lerp); });
    } else {
        // The held pose is written again each frame, since the animator may have moved the fingers
        // in between.
        apply([&](std::size_t f, std::size_t b) { return bone(current, f, b); });
    }
    // The clamp makes exactly 1 reachable. The next pose then becomes the current one, and the
    // blend value returns to 0 for the next change.
    if (s.m_lerp == 1.0f) {
        s.m_current = s.m_next;
        s.m_current_index = s.m_next_index;
        s.m_next = nullptr;
        s.m_next_index = -1;
        s.m_lerp = 0;
    }
}

// Asking for the mode already set does nothing, so it does not restart the delay or reset the
// poses.
void AvatarGestures::SetGesturesMode(Mode mode) {
    if (mode == _m_gestures_mode) return;
    _m_gestures_mode = mode;
    if (mode == Mode::TrackedFingers || mode == Mode::Tracked) {
        // This only requests the end; the gesture's task still runs its fade-out in the new mode.
        if (IsPlayingDynamicGesture()) finishDynamicGesture();
        // The bones are looked up once, on first need: a first index bone that is set means it has
        // been done.
        if (!m_hands[c_left_hand].m_index[0].get()) getFingers();
    }
    if (mode == Mode::TrackedFingers || mode == Mode::Animated) {
        // Both are cleared together, so a pair left over from Tracked mode is not taken for a new
        // gesture number.
        m_current_gesture_index = m_last_frame_gesture_index = -1;
    } else if (mode == Mode::Tracked) {
        // A remote copy enters Tracked on its owner's word: with no poses
        // authored the hands keep no pose.
        const bool any = !m_tracked_gestures.empty();
        for (TrackedGestureState& s : m_tracked_states) {
            s.m_current_index = any ? 0 : -1;
            s.m_current = any ? &m_tracked_gestures[0] : nullptr;
            s.m_next = nullptr;
            s.m_next_index = -1;
        }
        // Zero is the packed pair of pose 0 in both hands, matching the states set above.
        m_current_gesture_index = 0;
    }
    // While this runs, neither Update nor LateUpdate acts on the synced index, which gives a value
    // written under the old mode time to be replaced.
    m_gesture_switch_delay_time = c_mode_switch_delay_s;
}

// Takes the first five children of each wrist as index, middle, pinky, ring and thumb, and follows
// first children for three bones each. A shorter hierarchy leaves null entries, which updateHand
// skips.
void AvatarGestures::getFingers() {
    const AvatarIK* ik = m_avatar_ik.get();
    if (!ik) return;
    const std::array<const Engine::IKAimSolver*, 2> aims{ik->m_l_wrist_aim.get(), ik->m_r_wrist_aim.get()};
    for (std::size_t h = 0; h < 2; ++h) {
        if (!aims[h]) continue;
        Engine::Transform* root = aims[h]->transform();
        Hand& hand = m_hands[h];
        const std::array<std::array<Engine::Ref<Engine::Transform>, 3>*, 5> fingers{
            &hand.m_index, &hand.m_middle, &hand.m_pinky, &hand.m_ring, &hand.m_thumb};
        for (std::size_t f = 0; f < 5; ++f) {
            const int child = static_cast<int>(f);
            Engine::Transform* b = child < root->childCount() ? root->GetChild(child) : nullptr;
            for (std::size_t k = 0; k < 3; ++k) {
                (*fingers[f])[k] = Engine::Ref<Engine::Transform>(b);
                b = b && b->childCount() > 0 ? b->GetChild(0) : nullptr;
            }
        }
    }
}

// --- Pointing demo ---

void AvatarGestures::DemoHandPoint(Engine::GameObject* target) {
    // Builds a chain of helpers from the target to the arm: a limited copy of the target's
    // position, a goal that follows it, and IK targets aimed at that goal. It then plays dynamic
    // gesture 0 with them. Without a target or IK nothing is built.
    AvatarIK* ik = m_avatar_ik.get();
    if (!target || !ik) return;
    const bool remote = IsRemote();
    // Remembered on the owner's side only, where updateDefaultGestures publishes its position to
    // the remote copies.
    if (!remote) m_local_point_target = Engine::Ref<Engine::Transform>(target->transform());
    // Pointing again replaces the limiter, so the old one must go first or nothing would refer to
    // it any more.
    if (LocalPositionLimit* old = m_position_limiter.get()) Engine::Object::Destroy(old->gameObject());

    Engine::GameObject* limited = Engine::GameObject::Create("Limited IK Target");
    Engine::Object::DontDestroyOnLoad(limited);
    limited->transform()->SetParent(transform()->parent());
    auto* box = limited->AddComponent<LocalPositionLimit>();
    m_position_limiter = Engine::Ref<LocalPositionLimit>(box);
    box->m_source_transform = Engine::Ref<Engine::Transform>(target->transform());
    box->m_anchor_transform = ik->m_world_spine;
    // Sideways the range is wide open; the bounds that matter are the lower ones, -0.15 in y and
    // 0.2 in z.
    box->m_min = Engine::Vector3(-99, -0.15f, 0.2f);
    box->m_max = Engine::Vector3(99, 99, 99);
    box->m_axis = Engine::Vector3(1, 1, 1);

    // The head bone: the camera's body locally, the avatar's own head remotely.
    Engine::Transform* head = nullptr;
    if (remote) {
        head = FindInTree(transform()->root(), AvatarIK::c_head_bone);
    } else if (Head::exists()) {
        head = Head::instance()->Body();
    }
    auto* sphere = limited->AddComponent<LocalPositionLimitSphere>();
    sphere->init(limited->transform(), head, nullptr);
    sphere->setDistanceLimits(remote ? 0.3f : 0.25f, 999);

    auto* ray = limited->AddComponent<LocalPositionLimitRaycast>();
    Engine::IKChainSolver* right_arm = ik->m_r_arm_chain.get();
    ray->init(limited->transform(), right_arm ? right_arm->transform() : nullptr, nullptr);
    ray->setDistanceLimits(0.1f, 5);
    // The mask has one bit per layer, so a layer number must be shifted first: layer 8 becomes
    // 256.
    ray->m_physics_mask = 1 << TrackedController::EnvironmentLayer();
    ray->m_mode = LocalPositionLimitRaycast::Mode::OnHitOnly;

    m_current_dynamic_target = Engine::Ref<DynamicGestureTarget>(DynamicGestureTarget::createAndInitialize(
        "Dynamic Gesture Goal", ik, IKChain::RightArm, limited->transform(), transform()->parent(), 0.35f, 0.66f));

    if (remote) {
        sphere->m_update_mode = PositionLimiterBase::UpdateMode::AfterAnimation;
        box->SetEnabled(false);
        box->SetEnabled(true);
    }
    Engine::Transform* goal = m_current_dynamic_target.get() ? m_current_dynamic_target->transform() : nullptr;
    // The chest and arm reach for the limited goal, while the arm's aim uses the target itself, so
    // the arm still points the right way when the goal is held back.
    const std::vector<GestureIKTarget> extra{GestureIKTarget(IKChain::Chest, goal, 1),
                                             GestureIKTarget(IKChain::RightArm, goal, 1, 0.9f),
                                             GestureIKTarget(IKChain::RightArmAim, target->transform(), 1)};
    playDynamicGesture(0, &extra);
}

}  // namespace Zorvik
