// The arm and hand steps of AvatarIK: which point each hand reaches for, how
// tracked hands fade in and out, how the hand bones turn, and, with tracked
// controllers, the limb limits and shaping (clavicle hint, elbow bend
// normal, forearm twist).

#include <algorithm>
#include <cmath>

#include "avatar/live/AvatarGestures.h"
#include "avatar/live/AvatarIK.h"
#include "avatar/live/LocalPositionLimit.h"
#include "avatar/live/LocalPositionLimitSphere.h"
#include "platform/animation/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/ik/IKAimSolver.h"
#include "platform/ik/IKChainSolver.h"
#include "platform/ik/IKLimbSolver.h"
#include "platform/ik/RotationLimit.h"
#include "platform/math/Mathf.h"
#include "xr/head/Head.h"
#include "xr/tracking/TrackedController.h"

namespace Zorvik {

namespace {

using Engine::Mathf;
using Engine::Quaternion;
using Engine::Transform;
using Engine::Vector3;

// Both fades run at 2 per second, so a full change of weight takes half a second. At a 0.02 s
// frame the step is 0.04, or 25 frames from end to end.
constexpr float kTrackedFadeRate_per_s = 2.0f;
constexpr float kDefaultArmFadeRate_per_s = 2.0f;
// updateTrackedHandWeights skips a weight of 0, so a newly tracked hand needs this small start
// value or its fade-in would not begin.
constexpr float kFadeStart = 0.0001f;
constexpr float kLeftResyncRise_m = 0.07f;
constexpr float kRightResyncRise_m = 0.06f;
constexpr float kReachMin_m = 0.1f;
constexpr float kReachMax_m = 0.57f;
constexpr float kHandTwistWrap_deg = 270.0f;

float Dt() { return static_cast<float>(Engine::Time::deltaTime()); }

// Gives null for a missing chain, so callers test the bone alone and not the chain as well.
Transform* LastBone(const Engine::IKChainSolver* chain) { return chain ? chain->Tip() : nullptr; }

void DestroyLimiter(Engine::Component* limiter) {
    if (limiter) Engine::Object::Destroy(limiter);
}

// Angles read back 0..360; bring them into -wrap..wrap.
float Wrap(float angle, float wrap) {
    // With a wrap of 180, 350 becomes -10. With a wrap of 270, 260 stays as it is and 300 becomes
    // -60.
    if (angle > wrap) return angle - 360.0f;
    if (angle < -wrap) return angle + 360.0f;
    return angle;
}

}  // namespace

// --- Controllers ---

void AvatarIK::setHands(TrackedController* left, TrackedController* right) {
    // A controller without a valid position is handled as no controller at all, so its arm fades
    // back instead of reaching for a stale point.
    if (left && !left->position_IsValid()) left = nullptr;
    if (right && !right->position_IsValid()) right = nullptr;
    setLeftHand(left);
    setRightHand(right);
}

void AvatarIK::setLeftHand(TrackedController* controller) { setHand(0, controller); }
void AvatarIK::setRightHand(TrackedController* controller) { setHand(1, controller); }

// Swaps the controller of one side (0 is left, anything else right) together with the two limiters
// that belong to it. The tracked weight is not reset when a controller goes:
// updateTrackedHandWeights sees the empty reference and fades the arm out from its current weight.
void AvatarIK::setHand(int side, TrackedController* controller) {
    auto& current = side == 0 ? m_left_controller : m_right_controller;
    auto& tracking = side == 0 ? m_left_arm_limiter : m_right_arm_limiter;
    auto& reach = side == 0 ? m_left_reach_limiter : m_right_reach_limiter;
    float& weight = side == 0 ? m_left_tracked_weight : m_right_tracked_weight;
    // Setting the same controller again changes nothing, so repeated calls do not pile up limiter
    // components on it.
    if (current.get() == controller) return;
    if (current) {
        DestroyLimiter(tracking.get());
        DestroyLimiter(reach.get());
        tracking = {};
        reach = {};
    }
    current = Engine::Ref<TrackedController>(controller);
    if (controller) {
        reach = Engine::Ref<LocalPositionLimitSphere>(setupReachLimits(controller));
        tracking = Engine::Ref<LocalPositionLimit>(setupTrackingLimits(controller));
        // Only a hand at rest is seeded. One that is still fading out, say at 0.4, turns round and
        // rises from 0.4 without a jump.
        if (weight == 0.0f) weight = kFadeStart;
    }
    resetChestAimIKTargets();
}

// Builds the limiter that keeps the hand between 0.1 and 0.57 m from its anchor, the limb's first
// bone. It sits on the interaction offset if there is one, so the offset is what gets limited
// while the controller's own transform stays the unlimited source. It is returned disabled.
LocalPositionLimitSphere* AvatarIK::setupReachLimits(TrackedController* c) {
    Transform* at = c->InteractionOffset() ? c->InteractionOffset() : c->transform();
    auto* limiter = at->gameObject()->AddComponent<LocalPositionLimitSphere>();
    limiter->setDistanceLimits(kReachMin_m, kReachMax_m);
    // The arm is picked by the controller's TrackedNode and not by the side given to setHand, so
    // the two must agree. Any node other than Left_Hand gets the right arm.
    const Engine::IKLimbSolver* limb = c->TrackedNode == IKNode::Left_Hand ? m_l_arm_limb.get() : m_r_arm_limb.get();
    limiter->m_anchor_transform = limb ? limb->bone1 : Engine::Ref<Transform>();
    limiter->m_source_transform = Engine::Ref<Transform>(c->transform());
    limiter->m_limited_transform = Engine::Ref<Transform>(limiter->transform());
    limiter->SetEnabled(false);
    return limiter;
}

// Builds the box limiter, anchored to the chest hint: x and z may run from -1 to 1, y from 0 to 1.
// Unlike the reach limiter, its source and its limited transform are the same object. Without a
// chest hint the anchor stays empty. It too is returned disabled.
LocalPositionLimit* AvatarIK::setupTrackingLimits(TrackedController* c) {
    Transform* at = c->InteractionOffset() ? c->InteractionOffset() : c->transform();
    auto* limiter = at->gameObject()->AddComponent<LocalPositionLimit>();
    limiter->m_axis = Vector3(1, 1, 1);
    limiter->m_min = Vector3(-1, 0, -1);
    limiter->m_max = Vector3(1, 1, 1);
    limiter->m_limited_transform = Engine::Ref<Transform>(limiter->transform());
    limiter->m_source_transform = Engine::Ref<Transform>(at);
    limiter->m_anchor_transform = Engine::Ref<Transform>(m_chest_hint ? m_chest_hint->transform() : nullptr);
    limiter->SetEnabled(false);
    return limiter;
}

// --- Targets and weights set by the gestures ---

void AvatarIK::setLeftTarget(Transform* t, float weight, const Vector3& local_offset, const Quaternion& local_rot,
                             bool rotation_uses_target) {
    m_left_arm_target = Engine::Ref<Transform>(t);
    m_left_arm_weight = weight;
    m_left_arm_local_offset = local_offset;
    m_left_arm_local_rot = local_rot;
    // This must follow the assignment of m_left_arm_target, since it copies that reference. A null
    // target with rotation_uses_target set leaves the source empty, which sends syncHandRotation
    // to its rest pose branch. The weight passed in covers the reach alone; the turn is blended by
    // m_left_arm_rotation_weight, which this call leaves as it is.
    m_left_rotation_source = rotation_uses_target ? m_left_arm_target : m_default_left_arm;
}

void AvatarIK::setLeftTarget(Transform* t, float weight) {
    setLeftTarget(t, weight, Vector3::zero, Quaternion::identity, true);
}

void AvatarIK::setRightTarget(Transform* t, float weight, const Vector3& local_offset, const Quaternion& local_rot,
                              bool rotation_uses_target) {
    m_right_arm_target = Engine::Ref<Transform>(t);
    m_right_arm_weight = weight;
    m_right_arm_local_offset = local_offset;
    m_right_arm_local_rot = local_rot;
    // As on the left, this reads the target reference assigned above, so the order matters.
    m_right_rotation_source = rotation_uses_target ? m_right_arm_target : m_default_right_arm;
}

void AvatarIK::setRightTarget(Transform* t, float weight) {
    setRightTarget(t, weight, Vector3::zero, Quaternion::identity, true);
}

// While the aim has a target, syncHandRotation lets the aim solver turn the hand and skips the
// gesture rotation when no IK hands are active. Passing null gives the turn back to the gesture or
// the rest pose.
void AvatarIK::setLeftAim(Transform* t, float weight) {
    if (!m_l_wrist_aim) return;
    m_l_wrist_aim->target = Engine::Ref<Transform>(t);
    m_l_wrist_aim->IKPositionWeight = weight;
}

void AvatarIK::setRightAim(Transform* t, float weight) {
    if (!m_r_wrist_aim) return;
    m_r_wrist_aim->target = Engine::Ref<Transform>(t);
    m_r_wrist_aim->IKPositionWeight = weight;
}

// None yields the zero vector, and every other node that is not Left_Hand reads the right wrist.
Vector3 AvatarIK::getLastWristPos(IKNode hand) const {
    if (hand == IKNode::None) return Vector3::zero;
    return hand == IKNode::Left_Hand ? m_wrist_pos[0] : m_wrist_pos[1];
}

// The value is the one stored at the end of syncHandRotation, so it includes the rotation limit.
// None yields the identity.
Quaternion AvatarIK::getLastWristRot(IKNode hand) const {
    if (hand == IKNode::None) return Quaternion::identity;
    return hand == IKNode::Left_Hand ? m_wrist_rot[0] : m_wrist_rot[1];
}

// Only records the request. The offset is used later as the blend factor for the rise in
// reSyncHandTargetsToWrists.
void AvatarIK::queueHandResync(float wrist_size_offset) {
    m_wrist_size_offset = wrist_size_offset;
    m_resync_to_wrists = true;
}

// Flips the flag through the returned reference, then copies the new value to both wrists and both
// chains. Any difference between left and right is therefore gone after a call.
void AvatarIK::toggleHandRotationLimits() {
    bool& on = s_limit_tracked_ik();
    on = !on;
    m_limit_left_wrist = m_limit_right_wrist = on;
    if (m_l_arm_chain) m_l_arm_chain->useRotationLimits = on;
    if (m_r_arm_chain) m_r_arm_chain->useRotationLimits = on;
}

// --- Steps of the master solve ---

void AvatarIK::reSyncHandTargetsToWrists() {
    // The default arm target moves to the stored wrist position plus a rise scaled by the wrist
    // size offset. An offset of 0.5 lifts the left target by 0.035 m and the right one by 0.03 m.
    if (Transform* t = m_default_left_arm.get())
        t->SetLocalPosition(m_left_wrist_pos + Vector3(0, Mathf::Lerp(0, kLeftResyncRise_m, m_wrist_size_offset), 0));
    if (Transform* t = m_default_right_arm.get())
        t->SetLocalPosition(m_right_wrist_pos + Vector3(0, Mathf::Lerp(0, kRightResyncRise_m, m_wrist_size_offset), 0));
    syncWristRotation();
}

// The default arms supply the rest rotation that syncHandRotation blends from, so they are
// refreshed from the wrist aims before that blend reads them.
void AvatarIK::syncWristRotation() {
    if (m_default_left_arm && m_l_wrist_aim) m_default_left_arm->SetRotation(m_l_wrist_aim->transform()->rotation());
    if (m_default_right_arm && m_r_wrist_aim) m_default_right_arm->SetRotation(m_r_wrist_aim->transform()->rotation());
}

// Moves each tracked weight towards 1 while a controller is set and towards 0 once it is gone. The
// tracked position is refreshed only while there is a controller, so a hand that fades out leaves
// from the last point it was tracked at.
void AvatarIK::updateTrackedHandWeights() {
    const float dt = Dt();
    for (int side = 0; side < 2; ++side) {
        float& weight = side == 0 ? m_left_tracked_weight : m_right_tracked_weight;
        if (weight <= 0.0f) continue;
        TrackedController* c = (side == 0 ? m_left_controller : m_right_controller).get();
        if (!c) {
            weight = std::max(weight - kTrackedFadeRate_per_s * dt, 0.0f);
            continue;
        }
        // The clamp lands on exactly 1, and the one above on exactly 0. Other steps compare the
        // weight with == against both values, so an overshoot would break those tests.
        weight = std::min(weight + kTrackedFadeRate_per_s * dt, 1.0f);
        const Transform* offset = side == 0 ? c->LeftHandOffset() : c->RightHandOffset();
        (side == 0 ? m_left_tracked_pos : m_right_tracked_pos) = (offset ? offset : c->transform())->position();
    }
}

// Chooses one goal per arm and gives it to both of its solvers. Tracking comes before a gesture,
// and a gesture before the rest position. A hand that is still fading out counts as tracked, so a
// gesture target has no effect until that weight reaches 0.
void AvatarIK::updateHandTargets() {
    for (int side = 0; side < 2; ++side) {
        const bool left = side == 0;
        Engine::IKChainSolver* chain = (left ? m_l_arm_chain : m_r_arm_chain).get();
        const Transform* defaultArm = (left ? m_default_left_arm : m_default_right_arm).get();
        const Vector3 rest = defaultArm ? defaultArm->position() : Vector3::zero;
        const float tracked = left ? m_left_tracked_weight : m_right_tracked_weight;
        const Transform* gesture = (left ? m_left_arm_target : m_right_arm_target).get();
        Vector3 target = rest;
        if (tracked > 0.0f) {
            const Vector3 p = left ? m_left_tracked_pos : m_right_tracked_pos;
            // A weight of 0.25 puts the goal a quarter of the way from the rest position to the
            // tracked hand. Full weight takes the tracked point itself and skips the blend.
            target = tracked == 1.0f ? p : Vector3::Lerp(rest, p, tracked);
        } else if (gesture) {
            // The offset is in the target's own space, so the goal follows the target when it
            // turns as well as when it moves.
            const Vector3 t = gesture->TransformPoint(left ? m_left_arm_local_offset : m_right_arm_local_offset);
            const float w = left ? m_left_arm_weight : m_right_arm_weight;
            target = w == 1.0f ? t : Vector3::Lerp(rest, t, w);
        }
        if (!chain) continue;
        chain->IKPosition = target;
        // updateDefaultHandState writes this same weight for an arm that has neither a gesture
        // target nor tracking, so the later of the two calls decides.
        chain->IKPositionWeight = left ? m_left_total_weight : m_right_total_weight;
    }
    // The limb solver copies the chain's goal and weight, so this has to come after the loop that
    // sets them. A side that lacks either solver is left alone.
    for (int side = 0; side < 2; ++side) {
        Engine::IKChainSolver* chain = (side == 0 ? m_l_arm_chain : m_r_arm_chain).get();
        Engine::IKLimbSolver* limb = (side == 0 ? m_l_arm_limb : m_r_arm_limb).get();
        if (!chain || !limb) continue;
        limb->IKPosition = chain->IKPosition;
        limb->IKPositionWeight = chain->IKPositionWeight;
    }
}

void AvatarIK::updateDefaultHandState() {
    // While a gesture plays, the default weights keep their values, and the fade goes on from
    // there afterwards.
    if (const AvatarGestures* g = m_gestures.get(); g && g->IsPlayingAnyGesture()) return;
    const Engine::Animator* animator = m_animator.get();
    // The index is checked against the layer count before the weight is read, so an animator
    // without the talk layer counts as not talking.
    const bool talking = animator && m_talk_layer_index >= 0 && m_talk_layer_index < animator->layerCount() &&
                         animator->GetLayerWeight(m_talk_layer_index) > 0.0f;
    // Talking lowers the default arm weight and silence raises it, which leaves the arms to the
    // animation during speech.
    const float step = (talking ? -kDefaultArmFadeRate_per_s : kDefaultArmFadeRate_per_s) * Dt();
    m_l_arm_default_weight = std::clamp(m_l_arm_default_weight + step, 0.0f, 1.0f);
    m_r_arm_default_weight = std::clamp(m_r_arm_default_weight + step, 0.0f, 1.0f);
    // Only an arm that nothing else claims takes the default weight. The test for exactly 0 relies
    // on the clamp in updateTrackedHandWeights.
    if (!m_left_arm_target && m_left_tracked_weight == 0.0f && m_l_arm_chain)
        m_l_arm_chain->IKPositionWeight = m_l_arm_default_weight;
    if (!m_right_arm_target && m_right_tracked_weight == 0.0f && m_r_arm_chain)
        m_r_arm_chain->IKPositionWeight = m_r_arm_default_weight;
}

// Turns the hand bones once their positions are solved. With IK hands active, a controller drives
// the hand and a lost controller fades out; otherwise an aim, a rotation source or the rest pose
// decides, in that order. Last come the wrist limits and the stored wrist rotations, which the
// next call uses as the last tracked pose.
void AvatarIK::syncHandRotation() {
    if (IKHandsActive()) {
        for (int side = 0; side < 2; ++side) {
            const bool left = side == 0;
            TrackedController* c = (left ? m_left_controller : m_right_controller).get();
            const float tracked = left ? m_left_tracked_weight : m_right_tracked_weight;
            if (c) {
                // The mode decides which solver's hand bone is turned. In any mode other than
                // these two the bone stays null and the hand keeps its rotation.
                Transform* bone = nullptr;
                Quaternion next;
                if (Mode() == HandMode::Tracked) {
                    const Engine::IKLimbSolver* limb = (left ? m_l_arm_limb : m_r_arm_limb).get();
                    bone = limb ? limb->bone3.get() : nullptr;
                    next = c->DesiredHandRotation();
                } else if (Mode() == HandMode::Animated) {
                    bone = LastBone((left ? m_l_arm_chain : m_r_arm_chain).get());
                    const Transform* offset = left ? c->LeftHandOffset() : c->RightHandOffset();
                    next = (offset ? offset : c->transform())->rotation();
                }
                // A partly faded hand blends from the rotation it already has, so the turn comes
                // in at the same pace as the reach.
                if (bone) bone->SetRotation(tracked == 1.0f ? next : Quaternion::Lerp(bone->rotation(), next, tracked));
            } else if (tracked > 0.0f) {
                Transform* bone = LastBone((left ? m_l_arm_chain : m_r_arm_chain).get());
                const Transform* defaultArm = (left ? m_default_left_arm : m_default_right_arm).get();
                if (bone && defaultArm) {
                    // With the controller gone, the hand turns from its last tracked rotation back
                    // to the default arm's; at a weight of 0.5 it is halfway. The gesture's local
                    // rotation is multiplied on the right, so it acts in the hand's own space.
                    const Quaternion base = Quaternion::Lerp(defaultArm->rotation(), m_last_tracked_rot[static_cast<std::size_t>(side)], tracked);
                    const Quaternion local = left ? m_left_arm_local_rot : m_right_arm_local_rot;
                    const float w = left ? m_left_arm_rotation_weight : m_right_arm_rotation_weight;
                    bone->SetRotation(base * Quaternion::Lerp(Quaternion::identity, local, w));
                }
            }
        }
    } else {
        // This has to precede the loop, which reads the default arms' rotations as the rest pose.
        syncWristRotation();
        for (int side = 0; side < 2; ++side) {
            const bool left = side == 0;
            Engine::IKAimSolver* aim = (left ? m_l_wrist_aim : m_r_wrist_aim).get();
            // An aim with a target sets the hand's turn by itself, so the blends below are skipped
            // for that side.
            if (aim && aim->target) {
                aim->Solve();
                continue;
            }
            Transform* bone = LastBone((left ? m_l_arm_chain : m_r_arm_chain).get());
            const Transform* defaultArm = (left ? m_default_left_arm : m_default_right_arm).get();
            if (!bone || !defaultArm) continue;
            const Quaternion rest = defaultArm->rotation();
            const Quaternion local = left ? m_left_arm_local_rot : m_right_arm_local_rot;
            const float w = left ? m_left_arm_rotation_weight : m_right_arm_rotation_weight;
            const float tracked = left ? m_left_tracked_weight : m_right_tracked_weight;
            // With a source, the gesture turn is relative to that source and is blended from the
            // rest pose. Without one, it is laid over the rest pose, which is itself mixed with
            // the last tracked rotation during a fade-out.
            if (const Transform* source = (left ? m_left_rotation_source : m_right_rotation_source).get()) {
                const Quaternion turned = source->rotation() * local;
                bone->SetRotation(w == 1.0f ? turned : Quaternion::Lerp(rest, turned, w));
            } else {
                const Quaternion base =
                    tracked > 0.0f ? Quaternion::Lerp(rest, m_last_tracked_rot[static_cast<std::size_t>(side)], tracked) : rest;
                bone->SetRotation(base * Quaternion::Lerp(Quaternion::identity, local, w));
            }
        }
    }
    // This copy is made before m_wrist_rot is renewed below, so it holds the wrist from before
    // this call. It stops once the controller is gone, which freezes the rotation that the
    // fade-out starts from.
    if (m_left_controller) m_last_tracked_rot[0] = m_wrist_rot[0];
    if (m_right_controller) m_last_tracked_rot[1] = m_wrist_rot[1];
    // Only the last limit of each list is applied here. It must run after the hand has been turned
    // and before the wrist rotation is stored, or the stored value would ignore the limit.
    if (m_limit_left_wrist && !m_l_arm_limits.empty() && m_l_arm_limits.back()) m_l_arm_limits.back()->Apply();
    if (m_limit_right_wrist && !m_r_arm_limits.empty() && m_r_arm_limits.back()) m_r_arm_limits.back()->Apply();
    if (m_l_arm_limb && m_l_arm_limb->bone3) m_wrist_rot[0] = m_l_arm_limb->bone3->rotation();
    if (m_r_arm_limb && m_r_arm_limb->bone3) m_wrist_rot[1] = m_r_arm_limb->bone3->rotation();
}

// Turns the clavicle of each tracked arm according to how far the controller is forward, sideways
// and up. The m_scapula fields are shared scratch values: each side overwrites them, so afterwards
// they show the last side handled.
void AvatarIK::updateScapulaHinting() {
    for (int side = 0; side < 2; ++side) {
        const bool left = side == 0;
        const TrackedController* c = (left ? m_left_controller : m_right_controller).get();
        Engine::IKLimbSolver* limb = (left ? m_l_arm_limb : m_r_arm_limb).get();
        if (!c || !limb) continue;
        const Vector3 l = c->transform()->localPosition();
        // This is 0 at the range's x and 1 at its y: with a range of 0.2 to 0.6, a z of 0.4 gives
        // 0.5. The two ends must differ, or the division is by zero.
        m_scapula_fwd_lerp = (l.z - m_scapula_fwd_dist.x) / (m_scapula_fwd_dist.y - m_scapula_fwd_dist.x);
        m_scapula_fwd_mod = Mathf::Lerp(m_scapula_fwd_amount.x, m_scapula_fwd_amount.y, m_scapula_fwd_lerp);
        const Engine::Vector2 od = m_scapula_offset_dist;
        // The left side runs the range backwards. With a range of 0.1 to 0.5, an x of 0.2 gives
        // 0.75 on the left and 0.25 on the right.
        m_scapula_offset_lerp = left ? (l.x - od.y) / (od.x - od.y) : (l.x - od.x) / (od.y - od.x);
        m_scapula_offset_mod = Mathf::Lerp(m_scapula_offset_amount.x, m_scapula_offset_amount.y, m_scapula_offset_lerp);
        Transform* clavicle = limb->transform();
        // Height is measured in world space from the clavicle, unlike the two terms above, which
        // use the controller's local position.
        m_scapula_y_lerp = (c->transform()->position().y - clavicle->position().y - m_scapula_y_dist.x) /
                           (m_scapula_y_dist.y - m_scapula_y_dist.x);
        m_scapula_y_mod = Mathf::Lerp(m_scapula_y_amount.x, m_scapula_y_amount.y, m_scapula_y_lerp);
        const float x = m_scapula_fwd_mod + m_scapula_offset_mod;
        m_scapula_mod.x = left ? x : -x;
        m_scapula_mod.y = left ? -m_scapula_y_mod : m_scapula_y_mod;
        // The turn is added to the angles the clavicle has now, so the pose must be written afresh
        // before each call or the turn would build up.
        clavicle->SetLocalEulerAngles(clavicle->localEulerAngles() + m_scapula_mod * m_scapula_hint_amount);
    }
}

// Computes the elbow's bend normal for each tracked arm. x comes from hand height and arm stretch,
// y from how far the hand crosses inward, and z from lap distance, wrist twist and stretch. The
// member fields hold the steps of whichever side ran last.
void AvatarIK::updateBendNormals() {
    if (!m_update_bends) return;
    for (int side = 0; side < 2; ++side) {
        const bool left = side == 0;
        const TrackedController* c = (left ? m_left_controller : m_right_controller).get();
        Engine::IKLimbSolver* limb = (left ? m_l_arm_limb : m_r_arm_limb).get();
        // A skipped arm keeps its previous bend normal, so the elbow does not swing while the
        // controller is colliding.
        if (!c || c->Colliding() || !limb || !limb->bone1 || !limb->bone3) continue;
        const Vector3 l = c->transform()->localPosition();
        m_wrist_to_shoulder = Vector3::Distance(limb->bone1->position(), limb->bone3->position());
        const float d = Vector3::Distance(l, left ? c_l_lap_pos : c_r_lap_pos);
        // Inside the minimum distance the factor is 0, and beyond it grows to at most 1. With a
        // minimum of 0.2 and a multiplier of 5, a distance of 0.3 gives 0.5.
        m_dist_lerp = d > m_min_dist_lap ? Mathf::Clamp((d - m_min_dist_lap) * m_dist_lerp_multiplier, 0.0f, 1.0f) : 0.0f;
        const Transform* body = Head::exists() ? Head::instance()->Body() : nullptr;
        if (body) m_relative_to_body = Quaternion::FromToRotation(limb->bone3->forward(), body->forward()).eulerAngles();
        const Transform* wrist = c->Collider();
        float t = wrist ? wrist->localEulerAngles().x : 0.0f;
        m_twist_amount_orig = t;
        // A slight backward twist reads as 350 and must become -10, or it would land far outside
        // the twist range.
        t = Wrap(t, 180.0f);
        m_twist_amount_capped = t;
        const Engine::Vector2 tr = m_twist_range;
        // The left side mirrors the angle. With a range of 10 to 90, 50 on the right and -50 on
        // the left both give 0.5.
        m_twist_lerp = left ? -(t + tr.x) / (tr.y - tr.x) : (t - tr.x) / (tr.y - tr.x);
        m_dist_mod = Mathf::Lerp(m_distance_influence.x, m_distance_influence.y, m_dist_lerp);
        m_twist_mod = Mathf::Lerp(m_twist_influence.x, m_twist_influence.y, m_twist_lerp);
        const Engine::Vector2 mm = m_shoulder_z_minmax_dist;
        m_shoulder_z_lerp = (m_wrist_to_shoulder - mm.x) / (mm.y - mm.x);
        m_shoulder_z_mod = Mathf::Lerp(m_shoulder_z_influence.x, m_shoulder_z_influence.y, m_shoulder_z_lerp);
        const Engine::Vector2 sd = m_shoulder_distances;
        m_shoulder_lerp = m_shoulder_lerp_mult * (m_wrist_to_shoulder - sd.x) / (sd.y - sd.x);
        // The wide clamp lets height outweigh the stretch term in the average below: 2 with a
        // stretch of 0 gives 1, and -1 with a stretch of 1 gives 0.
        m_height_based_x_lerp =
            Mathf::Clamp(m_height_lerp_mult * (limb->bone3->position().y - limb->bone1->position().y), -1.0f, 2.0f);
        m_shoulder_mod = Mathf::Lerp(m_shoulder_influence.x, m_shoulder_influence.y,
                                     (m_height_based_x_lerp + m_shoulder_lerp) * 0.5f);
        float e = 0.0f;
        // The value grows once the hand passes its side's x limit towards the other side. With a
        // limit of 0.2 and a multiplier of 2, a left x of 0.1 gives 0.6, as does a right x of
        // -0.1.
        if (left && l.x > -m_local_x_dist) e = std::abs(l.x + m_local_x_dist) * m_local_x_mult;
        if (!left && l.x < m_local_x_dist) e = std::abs(l.x - m_local_x_dist) * m_local_x_mult;
        m_offset_based_y_lerp = e;
        m_y_mod = Mathf::Lerp(m_y_normal_range.x, m_y_normal_range.y, e);
        const float z = m_dist_mod + m_twist_mod + m_shoulder_z_mod;
        // x and y change sign between the arms. z does not, because the twist factor has already
        // been mirrored.
        limb->bendNormal = left ? Vector3(-m_shoulder_mod, -m_y_mod, z) : Vector3(m_shoulder_mod, m_y_mod, z);
    }
}

// Passes a share of the hand's x rotation on to the forearm's twist bone. It reads the hand bone
// as it stands, so the hand must have been turned first.
void AvatarIK::updateTwistBones() {
    for (int side = 0; side < 2; ++side) {
        const Engine::IKLimbSolver* limb = (side == 0 ? m_l_arm_limb : m_r_arm_limb).get();
        Transform* twist = (side == 0 ? m_l_twist_bone : m_r_twist_bone).get();
        if (!limb || !limb->bone3 || !twist) continue;
        // Without the wrap, 300 at a share of 0.5 would twist the forearm by 150; as -60 it gives
        // -30.
        const float x = Wrap(limb->bone3->localEulerAngles().x, kHandTwistWrap_deg);
        const Vector3 e = twist->localEulerAngles();
        // The x angle is replaced and not added to, so repeated calls do not build up.
        twist->SetLocalEulerAngles(Vector3(x * m_twist_bone_send_amount, e.y, e.z));
    }
}

}  // namespace Zorvik
