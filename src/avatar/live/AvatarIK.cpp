/*
 * Poses an avatar's body late in each frame: spine, chest, neck and head first, then the arms,
 * which hang from them. Awake finds the parts and switches off the chain and aim solvers' own
 * updates, OnEnable hooks LateSolve into the frame loop, and OnDisable removes it. LateSolve runs
 * the pre-solve callbacks, then the master or slave solve, then the post-solve callbacks. The hand
 * mode decides whether the arms follow animated chains or tracked limb solvers, and
 * GetNetworkSyncList hands out the solved bones for replication.
 */
#include "avatar/live/AvatarIK.h"

#include <algorithm>
#include <cmath>

#include "avatar/live/AvatarFrameOrder.h"
#include "avatar/live/AvatarGestures.h"
#include "avatar/live/LocalPositionLimit.h"
#include "avatar/live/LocalPositionLimitSphere.h"
#include "avatar/live/ZorvikAvatar.h"
#include "foundation/DetectedDevice.h"
#include "foundation/TransformExt.h"
#include "net/objects/avatar/NetAvatarSources.h"
#include "platform/animation/Animator.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/ik/IKAimSolver.h"
#include "platform/ik/IKChainSolver.h"
#include "platform/ik/IKLimbSolver.h"
#include "platform/ik/RotationLimitAngle.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "storage/SQLite.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/head/CameraRig.h"
#include "xr/head/Head.h"
#include "xr/tracking/TrackedController.h"

using IK = Zorvik::AvatarIK;

// Only authored references and tuning values are registered. What Awake looks up, such as the head
// bone, its limiter and the animator, is left out.
ZORVIK_REGISTER_COMPONENT(
    IK, "Zorvik.AvatarIK", Engine::Field("networkMode", &IK::networkMode),
    Engine::Field("m_remote_head_source", &IK::m_remote_head_source),
    Engine::Field("m_local_head_target", &IK::m_local_head_target), Engine::Field("m_head_target", &IK::m_head_target),
    Engine::Field("m_world_spine", &IK::m_world_spine), Engine::Field("m_spine_chain", &IK::m_spine_chain),
    Engine::Field("m_neck_chain", &IK::m_neck_chain), Engine::Field("m_chest_hint", &IK::m_chest_hint),
    Engine::Field("m_default_chest_target", &IK::m_default_chest_target),
    Engine::Field("m_default_chest_weight", &IK::m_default_chest_weight),
    Engine::Field("m_tracked_chest_weight", &IK::m_tracked_chest_weight),
    Engine::Field("m_head_IK_targets", &IK::m_head_IK_targets),
    Engine::Field("m_head_IK_target_limiter", &IK::m_head_IK_target_limiter),
    Engine::Field("m_l_arm_limb", &IK::m_l_arm_limb), Engine::Field("m_l_arm_chain", &IK::m_l_arm_chain),
    Engine::Field("m_l_wrist_aim", &IK::m_l_wrist_aim), Engine::Field("m_default_left_arm", &IK::m_default_left_arm),
    Engine::Field("m_l_twist_bone", &IK::m_l_twist_bone), Engine::Field("m_r_arm_limb", &IK::m_r_arm_limb),
    Engine::Field("m_r_arm_chain", &IK::m_r_arm_chain), Engine::Field("m_r_wrist_aim", &IK::m_r_wrist_aim),
    Engine::Field("m_default_right_arm", &IK::m_default_right_arm), Engine::Field("m_r_twist_bone", &IK::m_r_twist_bone),
    Engine::Field("m_spine_limits", &IK::m_spine_limits), Engine::Field("m_l_arm_limits", &IK::m_l_arm_limits),
    Engine::Field("m_r_arm_limits", &IK::m_r_arm_limits), Engine::Field("m_neck_limits", &IK::m_neck_limits),
    Engine::Field("m_chest_limits", &IK::m_chest_limits), Engine::Field("m_hd_colliders", &IK::m_hd_colliders),
    Engine::Field("m_colliders", &IK::m_colliders), Engine::Field("m_update_bends", &IK::m_update_bends),
    Engine::Field("m_y_normal_range", &IK::m_y_normal_range),
    Engine::Field("m_distance_influence", &IK::m_distance_influence),
    Engine::Field("m_twist_influence", &IK::m_twist_influence),
    Engine::Field("m_dist_lerp_multiplier", &IK::m_dist_lerp_multiplier),
    Engine::Field("m_min_dist_lap", &IK::m_min_dist_lap), Engine::Field("m_twist_range", &IK::m_twist_range),
    Engine::Field("m_shoulder_influence", &IK::m_shoulder_influence),
    Engine::Field("m_shoulder_distances", &IK::m_shoulder_distances),
    Engine::Field("m_height_lerp_mult", &IK::m_height_lerp_mult),
    Engine::Field("m_shoulder_lerp_mult", &IK::m_shoulder_lerp_mult),
    Engine::Field("m_shoulder_z_influence", &IK::m_shoulder_z_influence),
    Engine::Field("m_shoulder_z_minmax_dist", &IK::m_shoulder_z_minmax_dist),
    Engine::Field("m_local_x_dist", &IK::m_local_x_dist), Engine::Field("m_local_x_mult", &IK::m_local_x_mult),
    Engine::Field("m_scapula_hint_amount", &IK::m_scapula_hint_amount), Engine::Field("m_scapula_mod", &IK::m_scapula_mod),
    Engine::Field("m_scapula_fwd_dist", &IK::m_scapula_fwd_dist),
    Engine::Field("m_scapula_fwd_amount", &IK::m_scapula_fwd_amount),
    Engine::Field("m_scapula_offset_dist", &IK::m_scapula_offset_dist),
    Engine::Field("m_scapula_offset_amount", &IK::m_scapula_offset_amount),
    Engine::Field("m_scapula_y_dist", &IK::m_scapula_y_dist), Engine::Field("m_scapula_y_amount", &IK::m_scapula_y_amount),
    Engine::Field("m_twist_bone_send_amount", &IK::m_twist_bone_send_amount));

namespace Zorvik {

namespace {

// This edition has no high-detail mode.
constexpr bool kHighDetail = false;

// Spine limit goals: loose while hands are tracked, tight otherwise.
constexpr float kSpineSwingActive = 25.0f, kSpineTwistActive = 25.0f, kSpineToleranceActive = 0.01f;
// The tolerance is tighter here than in the active case because the goal itself is ten times
// smaller for swing.
constexpr float kSpineSwingIdle = 2.5f, kSpineTwistIdle = 10.0f, kSpineToleranceIdle = 0.001f;
// A share of the remaining gap closed on each solve, not a rate per second.
constexpr float kSpineEasePerFrame = 0.05f;

// A change of weight from 0 to 1 takes a third of a second.
constexpr float kChestWeightRate_per_s = 3.0f;
// Fixed downward part of the chest's aim direction; see updateChestAimPosition.
constexpr float kChestDrop_m = 0.06f;
constexpr float kChestReach_m = 0.5f;
constexpr float kNeckChainWeight = 0.33f;

float Dt() { return static_cast<float>(Engine::Time::deltaTime()); }

// Returns null for a missing chain as well as for an index past its end, so callers need only one
// check.
Engine::Transform* ChainBone(const Engine::IKChainSolver* chain, std::size_t i) {
    return chain && i < chain->bones.size() ? chain->bones[i].get() : nullptr;
}

}  // namespace

// Turns the axes of a camera or head source into those of the skeleton's head bone. It is
// multiplied on the right of the source rotation, so it acts in the source's own frame.
const Engine::Quaternion AvatarIK::c_head_to_skeleton = Engine::Quaternion::Euler(0.0f, -90.0f, -90.0f);

// Both switches live in a service of the running Runtime, so they are shared by all its avatars
// rather than kept per avatar. The returned reference can be assigned to.
bool& AvatarIK::s_apply_wrist_limiter() { return Engine::Runtime::Get().Service<State>().s_apply_wrist_limiter; }
bool& AvatarIK::s_limit_tracked_ik() { return Engine::Runtime::Get().Service<State>().s_limit_tracked_ik; }

AvatarIK::~AvatarIK() = default;

// --- Properties ---

void AvatarIK::SetMode(HandMode mode) {
    // Setting the same mode again must not touch the limits, since other code may have changed
    // them since.
    if (mode == _m_mode) return;
    _m_mode = mode;
    // Other modes are recorded but leave the chains' rotation limits and the wrist flags as they
    // were.
    if (mode != HandMode::Animated && mode != HandMode::Tracked) return;
    if (auto* chain = m_l_arm_chain.get()) chain->useRotationLimits = false;
    if (auto* chain = m_r_arm_chain.get()) chain->useRotationLimits = false;
    m_limit_left_wrist = m_limit_right_wrist = mode == HandMode::Tracked;
}

// The limiter's weight follows the mapping weight, so the head's limit fades together with the
// mapping instead of bending a head that animation controls.
void AvatarIK::SetHeadMappingWeight(float weight) {
    _m_head_mapping_weight = weight;
    if (Engine::RotationLimit* limit = m_head_limiter.get()) limit->weight = weight;
}

void AvatarIK::SetIKHandsActive(bool active) {
    if (active == _m_hands_active) return;
    _m_hands_active = active;
    SetMode(active ? HandMode::Tracked : HandMode::Animated);
    // Only a remote copy takes its gesture mode from the hands here; the local avatar's is left
    // alone.
    if (Remote())
        if (AvatarGestures* g = m_gestures.get())
            g->SetGesturesMode(active ? AvatarGestures::Mode::Tracked : AvatarGestures::Mode::Animated);
    // In both directions the spine ends up on the head source, replacing the target that Awake
    // gave it.
    if (auto* spine = m_spine_chain.get()) spine->target = Remote() ? m_remote_head_source : m_local_head_target;
}

// The flag is stored first because updateColliderState reads Remote() to choose the layer and the
// active state.
void AvatarIK::SetRemote(bool remote) {
    _m_is_remote = remote;
    updateColliderState(remote);
}

bool AvatarIK::NonLive() const { return ZorvikDynamicReality::isAR() || _m_is_non_live; }

// A difference of world positions, not rotated into the body's frame. Without a body it is the
// head's world position, and without a head bone the world origin stands in for the head.
Engine::Vector3 AvatarIK::HeadLocalToRemote() const {
    const Engine::Transform* body = Head::exists() ? Head::instance()->Body() : nullptr;
    const Engine::Vector3 head = m_head ? m_head->position() : Engine::Vector3::zero;
    return body ? head - body->position() : head;
}

// Repeats the search if the head bone is not known yet, so it can be called before Awake has run.
Engine::Transform* AvatarIK::NeckChainHead() {
    if (!m_head && m_neck_chain) m_head = TransformExt::FindRecursive(m_neck_chain->transform(), c_head_bone);
    return m_head.get();
}

// --- Waking and the frame ---

void AvatarIK::Awake() {
    // Emptying the list first keeps a second wake from running the twist bones twice a frame; it
    // also drops callbacks added before the wake. The entry's key is this object, so
    // RemovePostSolve(this) would remove it.
    m_on_post_solve.clear();
    m_on_post_solve.push_back({this, [](AvatarIK& ik) { ik.updateTwistBones(); }});
    SyncHeadRotation = true;
    _m_hands_active = false;

    m_owner = Engine::Ref<ZorvikAvatar>(gameObject()->GetComponentInParent<ZorvikAvatar>(true));
    if (ZorvikAvatar* owner = m_owner.get()) {
        m_animator = Engine::Ref<Engine::Animator>(owner->GetAnimator());
        // Stays empty if the owner's gesture component is of another type; later uses check for
        // that.
        m_gestures = Engine::Ref<AvatarGestures>(dynamic_cast<AvatarGestures*>(owner->GetAvatarGestures()));
    }

    // The solve methods use these without checks, so one missing reference stops the component.
    // Returning here leaves m_woken_ok false, and OnEnable then adds no hook even if the component
    // is enabled again.
    if (!m_spine_chain || !m_l_arm_chain || !m_r_arm_chain || !m_neck_chain || !m_chest_hint || !m_l_arm_limb ||
        !m_r_arm_limb || !m_r_wrist_aim || !m_l_wrist_aim) {
        Engine::Debug::LogError("AvatarIK: solver references are missing, AvatarIK disables itself on " +
                                QualifiedName());
        SetEnabled(false);
        return;
    }

    // Switched off so that they do not solve by themselves: masterIKSolve calls each at its place
    // in the order.
    m_spine_chain->SetEnabled(false);
    m_l_arm_chain->SetEnabled(false);
    m_r_arm_chain->SetEnabled(false);
    m_neck_chain->SetEnabled(false);
    m_chest_hint->SetEnabled(false);

    m_head = Engine::Ref<Engine::Transform>(TransformExt::FindRecursive(m_neck_chain->transform(), c_head_bone));
    if (Engine::Transform* head = m_head.get()) {
        m_head_limiter = Engine::Ref<Engine::RotationLimit>(head->gameObject()->GetComponent<Engine::RotationLimit>());
        // Applied by hand in updateHeadRotation, directly after the head has been turned.
        if (Engine::RotationLimit* limit = m_head_limiter.get()) limit->SetEnabled(false);
    }
    if (Engine::Transform* chestTarget = m_chest_hint->target.get())
        m_chest_limiter = Engine::Ref<LocalPositionLimit>(chestTarget->gameObject()->GetComponent<LocalPositionLimit>());

    // The neck and spine reach for the first child of m_head_target, not for the target itself.
    // updateNeckTarget only rotates the parent, and that swings the child to its new position.
    // Without a child both targets are empty.
    Engine::Transform* reach = m_head_target && m_head_target->childCount() > 0 ? m_head_target->GetChild(0) : nullptr;
    m_neck_chain->target = Engine::Ref<Engine::Transform>(reach);
    m_neck_chain->IKPositionWeight = kNeckChainWeight;
    m_spine_chain->target = Engine::Ref<Engine::Transform>(reach);
    m_spine_chain->IKPositionWeight = 1.0f;

    resetChestAimIKTargets();
    // The hands are matched to the wrists one frame later, once the first pose exists.
    StartCoroutine(frameDelayedHandsCheck());

    if (Engine::RotationLimit* limit = m_head_IK_target_limiter.get()) limit->SetEnabled(false);
    if (Engine::Animator* animator = m_animator.get()) m_talk_layer_index = animator->GetLayerIndex(c_talk_layer);

    // Rebuilds of the avatar's parts re-fit the body colliders.
    if (const NetAvatarSources::Assembly* a = NetAvatarSources::assembly(); a && a->subscribeRejig && m_owner) {
        // The callback holds a reference it can test rather than a bare this, so a rebuild
        // reported after the avatar is gone does nothing. OnDestroy also drops the link.
        Engine::Ref<AvatarIK> self(this);
        m_rejig_link = a->subscribeRejig(m_owner->gameObject(), [self](float size, float build, float bust) {
            if (AvatarIK* ik = self.get()) ik->m_colliders.onRejig(IKCollisionSet::Body{size, build, bust});
        });
    }
    // Set last, so OnEnable hooks the solve only after a complete wake.
    m_woken_ok = true;
}

void AvatarIK::OnEnable() {
    // The hook test keeps a second enable from solving the avatar twice a frame.
    if (!m_woken_ok || m_hook > 0) return;
    Engine::Ref<AvatarIK> self(this);
    m_hook = Engine::Runtime::Get().Service<Engine::FrameLoop>().AddHook(
        Engine::FramePhase::LateUpdate, AvatarFrameOrder::kIKSolve, [self] {
            // The frame loop calls the hook whatever the component's state, so the state is tested
            // here.
            if (AvatarIK* ik = self.get(); ik && ik->isActiveAndEnabled()) ik->LateSolve();
        });
}

void AvatarIK::OnDisable() {
    // Uses the lookups that may return null, because disabling can happen while the runtime is
    // going away; then there is no loop to remove the hook from.
    Engine::Runtime* rt = Engine::Runtime::Current();
    if (Engine::FrameLoop* loop = rt ? rt->FindService<Engine::FrameLoop>() : nullptr; loop && m_hook > 0)
        loop->RemoveHook(m_hook);
    // Lets the next OnEnable add a new hook.
    m_hook = -1;
}

// Detaches the hand controllers before the object goes, then ends the rebuild subscription.
void AvatarIK::OnDestroy() {
    setHands(nullptr, nullptr);
    m_rejig_link.reset();
}

Engine::Coroutine AvatarIK::frameDelayedHandsCheck() {
    co_await Engine::NextFrame();
    reSyncHandTargetsToWrists();
}

void AvatarIK::LateSolve() {
    // No more poses are computed once shutdown has begun.
    if (SQLite::ShuttingDown()) return;
    preIKSolve();
    if (networkMode == NetworkMode::Master)
        masterIKSolve();
    else
        slaveIKSolve();
    postIKSolve();
}

void AvatarIK::preIKSolve() {
    // Comes before the callbacks and the solve, so this frame's spine solve already uses the eased
    // limits.
    updateSpineLimitsBasedOnMode();
    RunCallbacks(m_on_pre_solve);
}

// The twist bones registered by Awake run here, because they need the finished arm pose.
void AvatarIK::postIKSolve() { RunCallbacks(m_on_post_solve); }

void AvatarIK::RunCallbacks(const std::vector<IKSolveCallback>& list) {
    // By index, each callback held while it runs: a callback may add or
    // remove callbacks, and a frame's run allocates nothing.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::function<void(AvatarIK&)> fn = list[i].fn;
        if (fn) fn(*this);
    }
}

void AvatarIK::AddPreSolve(IKSolveCallback callback) { m_on_pre_solve.push_back(std::move(callback)); }
void AvatarIK::AddPostSolve(IKSolveCallback callback) { m_on_post_solve.push_back(std::move(callback)); }

// Removes every callback registered under the key, so an owner that added several drops them all
// with one call. Like RemovePostSolve, it does nothing if the key is not found.
void AvatarIK::RemovePreSolve(const void* key) {
    std::erase_if(m_on_pre_solve, [key](const IKSolveCallback& c) { return c.key == key; });
}

void AvatarIK::RemovePostSolve(const void* key) {
    std::erase_if(m_on_post_solve, [key](const IKSolveCallback& c) { return c.key == key; });
}

void AvatarIK::firstFrameInitialize() {
    Engine::Transform* t = transform();
    const Engine::Quaternion rotation = t->rotation();
    // The limb solvers take up their starting pose at a fixed heading of 90 degrees, so the result
    // does not depend on where the avatar faces at its first solve. The real rotation is restored
    // directly afterwards.
    t->SetRotation(Engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
    m_l_arm_limb->Initiate(t);
    m_r_arm_limb->Initiate(t);
    t->SetRotation(rotation);
    m_first_frame = false;
}

void AvatarIK::masterIKSolve() {
    if (m_first_frame) firstFrameInitialize();
    // Done before the body solve because the neck target's turn moves the point that the neck, and
    // at first the spine, reaches for.
    if (SyncHeadRotation) {
        updateHeadRotation();
        updateNeckTarget();
    }
    updateChestAimPosition();
    // From the root outwards: each solver moves the bones that the next one starts from.
    m_spine_chain->Solve();
    m_chest_hint->Solve();
    m_neck_chain->Solve();
    // Waits until the body is solved, so the hand targets are matched to wrists that hang from
    // this frame's shoulders.
    if (m_resync_to_wrists) {
        reSyncHandTargetsToWrists();
        m_resync_to_wrists = false;
    }
    // The solves above moved the head's parents and so turned the head with them. This sets its
    // rotation again and moves the head's IK targets to the solved position.
    if (SyncHeadRotation) updateHeadRotation();
    updateTrackedHandWeights();
    updateHandTargets();
    updateDefaultHandState();
    solveArms();
    syncHandRotation();
    // Needs the solved arms, so it comes last; only the limb solvers of Tracked mode use bend
    // normals.
    if (Mode() == HandMode::Tracked) updateBendNormals();
}

void AvatarIK::solveArms() {
    // Outside Tracked mode the chains pose the arms. Bone 3 of a chain is the hand; with a shorter
    // chain the last known wrist position is kept.
    if (Mode() != HandMode::Tracked) {
        m_l_arm_chain->Solve();
        m_r_arm_chain->Solve();
        if (Engine::Transform* hand = ChainBone(m_l_arm_chain.get(), 3)) m_wrist_pos[0] = hand->position();
        if (Engine::Transform* hand = ChainBone(m_r_arm_chain.get(), 3)) m_wrist_pos[1] = hand->position();
        return;
    }
    updateScapulaHinting();
    Engine::IKLimbSolver* limbs[2] = {m_l_arm_limb.get(), m_r_arm_limb.get()};
    LocalPositionLimitSphere* reach[2] = {m_left_reach_limiter.get(), m_right_reach_limiter.get()};
    LocalPositionLimit* tracking[2] = {m_left_arm_limiter.get(), m_right_arm_limiter.get()};
    TrackedController* controllers[2] = {m_left_controller.get(), m_right_controller.get()};
    // The reach limit comes first and the tracking limit second, so where they disagree the
    // tracking limit has the last word. A side without a limiter keeps its position.
    if (s_apply_wrist_limiter())
        for (int side = 0; side < 2; ++side) {
            Engine::Vector3 p = limbs[side]->IKPosition;
            if (reach[side]) p = reach[side]->GetLimitedPosition(p);
            if (tracking[side]) p = tracking[side]->GetLimitedPosition(p);
            limbs[side]->IKPosition = p;
        }
    for (int side = 0; side < 2; ++side) limbs[side]->Solve();
    // Recorded before the collision pass, so m_wrist_pos holds the first solve's wrist even when
    // the arm is solved again below.
    for (int side = 0; side < 2; ++side)
        if (limbs[side]->bone3) m_wrist_pos[static_cast<std::size_t>(side)] = limbs[side]->bone3->position();
    // A hand touching something is solved a second time towards the controller's desired position.
    // The tracking limit applies here whatever s_apply_wrist_limiter says; the reach limit does
    // not.
    for (int side = 0; side < 2; ++side) {
        TrackedController* c = controllers[side];
        if (!c || !c->Colliding()) continue;
        const Engine::Vector3 desired = c->DesiredHandPosition();
        limbs[side]->IKPosition = tracking[side] ? tracking[side]->GetLimitedPosition(desired) : desired;
        limbs[side]->Solve();
    }
}

// --- Head, neck, chest, spine ---

Engine::Transform* AvatarIK::eyeTransform() const {
    // Null without a head or a left eye; callers then leave the pose as it is.
    if (!Head::exists()) return nullptr;
    Engine::Camera* eye = Head::instance()->LeftEye();
    return eye ? eye->transform() : nullptr;
}

Engine::Transform* AvatarIK::HeadSource() const {
    // Fixed by the device profile: in this edition the active rig in the
    // magic window, the left eye otherwise.
    const Head* head = Head::exists() ? Head::instance() : nullptr;
    if constexpr (DetectedDevice::isEditor) {
        if (ZorvikDynamicReality::isMagicWindow() || !DetectedDevice::RotatesCameraNotHead)
            return head ? head->transform() : nullptr;
        return eyeTransform();
    }
    if (ZorvikDynamicReality::isMagicWindow()) {
        const CameraRig* rig = head ? head->CameraRig.get() : nullptr;
        return rig ? rig->ActiveRig() : nullptr;
    }
    return eyeTransform();
}

Engine::Quaternion AvatarIK::NonLiveRotation(const Engine::Transform* source) const {
    // Reorders the source's local angles for the head bone and applies them in the frame of the
    // bone's parent, so the head follows its body. Angles (10, 20, 5) with mirrormul 1 give
    // Euler(-20, 5, -10). With mirrormul -1 they give (20, -5, -10): turn and tilt are mirrored,
    // the nod is not.
    const Engine::Vector3 e = source->localEulerAngles();
    const Engine::Transform* parent = m_head ? m_head->parent() : nullptr;
    const Engine::Quaternion base = parent ? parent->rotation() : Engine::Quaternion::identity;
    return base * Engine::Quaternion::Euler(-e.y * mirrormul, e.z * mirrormul, -e.x);
}

void AvatarIK::updateHeadRotation() {
    Engine::Transform* head = m_head.get();
    if (!head) return;
    Engine::Transform* source = HeadSource();
    Engine::Quaternion r;
    if (NonLive()) {
        // In the magic window a non-live avatar copies the stored head target instead of the live
        // source.
        if (ZorvikDynamicReality::isMagicWindow()) source = m_local_head_target.get();
        if (!source) return;
        r = NonLiveRotation(source);
    } else if (Remote()) {
        // Until a remote source is known, the head keeps its current rotation and the limit and IK
        // targets are left alone too.
        if (!m_remote_head_source) return;
        r = m_remote_head_source->rotation() * c_head_to_skeleton;
    } else {
        if (!source) return;
        r = source->rotation() * c_head_to_skeleton;
        // Publishes the live head pose. Non-live avatars read it from the local avatar in
        // updateNeckTarget, so it must be written even when the mapping weight is below 1.
        if (Engine::Transform* target = m_local_head_target.get())
            target->SetPositionAndRotation(source->position(), source->rotation());
    }
    // Blends from the rotation the bone has now: at weight 0 it stays as it is, at 0.25 it goes a
    // quarter of the way.
    if (HeadMappingWeight() != 1.0f) r = Engine::Quaternion::Lerp(head->rotation(), r, HeadMappingWeight());
    head->SetRotation(r);
    if (Engine::RotationLimit* limit = m_head_limiter.get()) limit->Apply();
    // Copied after the limit has been applied, so the targets follow the limited head and not the
    // raw source.
    if (Engine::Transform* targets = m_head_IK_targets.get()) {
        targets->SetPositionAndRotation(head->position(), head->rotation());
        if (Engine::RotationLimit* limit = m_head_IK_target_limiter.get()) limit->Apply();
    }
}

void AvatarIK::updateNeckTarget() {
    Engine::Transform* target = m_head_target.get();
    if (!target) return;
    // A non-live avatar has no tracked head of its own, so outside the magic window it borrows the
    // local avatar's head target. Without a source the neck target keeps its last rotation.
    if (NonLive()) {
        const Engine::Transform* source = nullptr;
        if (ZorvikDynamicReality::isMagicWindow()) {
            source = m_local_head_target.get();
        } else if (ZorvikAvatar* local = ZorvikAvatar::LocalInstance()) {
            if (AvatarIK* ik = local->GetAvatarIK()) source = ik->m_local_head_target.get();
        }
        if (source) target->SetRotation(NonLiveRotation(source));
        return;
    }
    const Engine::Transform* source = Remote() ? m_remote_head_source.get() : eyeTransform();
    if (source) target->SetRotation(source->rotation() * c_head_to_skeleton);
}

void AvatarIK::resetChestAimIKTargets() {
    // The default target stays in the list beside the hands, so it keeps pulling the average
    // towards the resting direction. One tracked hand is enough to select the tracked weight.
    m_chest_pos_list.clear();
    m_chest_pos_list.push_back(m_default_chest_target);
    if (TrackedController* c = m_left_controller.get()) m_chest_pos_list.emplace_back(c->Collider());
    if (TrackedController* c = m_right_controller.get()) m_chest_pos_list.emplace_back(c->Collider());
    m_target_chest_weight = m_left_controller || m_right_controller ? m_tracked_chest_weight : m_default_chest_weight;
}

void AvatarIK::updateChestAimPosition() {
    Engine::IKAimSolver* aim = m_chest_hint.get();
    if (!aim) return;
    const float w = aim->IKPositionWeight;
    // At 60 frames per second the weight moves by 3 / 60 = 0.05 a frame. MoveTowards stops at the
    // goal, so the weight ends exactly there.
    if (m_target_chest_weight - w != 0.0f)
        aim->IKPositionWeight = Engine::Mathf::MoveTowards(w, m_target_chest_weight, kChestWeightRate_per_s * Dt());
    if (m_chest_pos_list.empty()) return;
    const Engine::Vector3 p = aim->transform()->position();
    Engine::Vector3 sum;
    for (const auto& t : m_chest_pos_list)
        if (t) sum = sum + t->position();
    const Engine::Vector3 a = sum / static_cast<float>(m_chest_pos_list.size());
    // Only the horizontal direction of the average counts; its height is replaced by the fixed
    // drop, so raised hands do not tip the chest upwards. An average 0.3 m ahead gives a slope of
    // 0.06 / 0.3 = 0.2, while one only 0.06 m ahead points 45 degrees down.
    m_chest_ray = Engine::Ray(p, Engine::Vector3(a.x - p.x, -kChestDrop_m, a.z - p.z));
    if (Engine::Transform* target = aim->target.get()) {
        // The limiter runs after the move, because it has to correct the new position.
        target->SetPosition(m_chest_ray.GetPoint(kChestReach_m));
        if (LocalPositionLimit* limit = m_chest_limiter.get()) limit->Apply();
    }
}

void AvatarIK::updateSpineLimitsBasedOnMode() {
    // Only the first spine limit is eased, and only if it is an angle limit.
    auto* limit = m_spine_limits.empty() ? nullptr : dynamic_cast<Engine::RotationLimitAngle*>(m_spine_limits[0].get());
    if (!limit) return;
    const bool active = IKHandsActive();
    const float swing = active ? kSpineSwingActive : kSpineSwingIdle;
    const float twist = active ? kSpineTwistActive : kSpineTwistIdle;
    const float tolerance = active ? kSpineToleranceActive : kSpineToleranceIdle;
    // Swing alone tells whether the ease is finished. That works because the end of the ease sets
    // it to exactly the goal value.
    if (limit->limit == swing) return;
    // From idle to active the swing goes from 2.5 to 2.5 + 0.05 * 22.5 = 3.625 on the first solve
    // and is within tolerance after about 150.
    limit->limit = Engine::Mathf::Lerp(limit->limit, swing, kSpineEasePerFrame);
    limit->twistLimit = Engine::Mathf::Lerp(limit->twistLimit, twist, kSpineEasePerFrame);
    // An ease by shares never quite arrives, so the last bit is set directly. The twist's gap of
    // 15 degrees starts smaller than the swing's 22.5 and shrinks at the same pace, so it is also
    // close enough by then.
    if (std::abs(limit->limit - swing) < tolerance) {
        limit->limit = swing;
        limit->twistLimit = twist;
    }
}

void AvatarIK::updateColliderState(bool active) {
    auto setActive = [this](bool on) {
        for (const auto& c : m_hd_colliders)
            if (c) c->gameObject()->SetActive(on);
    };
    if (kHighDetail && !Remote()) {
        setActive(true);
        return;
    }
    // A remote avatar's elbows and shoulders go on the environment layer, the local avatar's on
    // the avatar layer. A negative number means that the layer does not exist, and the objects
    // then keep theirs.
    const int layer = Remote() ? TrackedController::EnvironmentLayer() : TrackedController::AvatarLayer();
    if (layer >= 0)
        for (Engine::Component* c : {static_cast<Engine::Component*>(m_colliders.m_l_elbow.get()),
                                     static_cast<Engine::Component*>(m_colliders.m_r_elbow.get()),
                                     static_cast<Engine::Component*>(m_colliders.m_l_shoulder.get()),
                                     static_cast<Engine::Component*>(m_colliders.m_r_shoulder.get())})
            if (c) c->gameObject()->SetLayer(layer);
    // SetRemote passes the same flag it has just stored, so these colliders are on for remote
    // copies and off for the local avatar.
    setActive(Remote() && active);
}

// --- Replicated bones ---

void AvatarIK::GetNetworkSyncList(std::vector<Engine::Ref<Engine::Transform>>& list) {
    // A slave has no solution of its own to send, so the caller gets an empty list instead of
    // stale bones.
    if (networkMode == NetworkMode::Slave) {
        Engine::Debug::LogError("Trying to read IK solution but not NetworkMode.Master");
        list.clear();
        return;
    }
    const AvatarGestures* g = m_gestures.get();
    const bool fingers = g && g->GesturesMode() == AvatarGestures::Mode::TrackedFingers;
    // The arms are sent only when something other than plain animation steers them; otherwise the
    // receiver's own animation poses them.
    const bool arms = fingers || Mode() == HandMode::Tracked || (g && g->IsPlayingDynamicGesture());
    // The writes below need 4 entries when idle, 4 + 2 * 4 = 12 with arms and 12 + 30 = 42 with
    // fingers. The constants must match these counts.
    const std::size_t n = fingers ? c_sync_fingers : (arms ? c_sync_arms : c_sync_idle);
    // Rebuilt only when the count changes, so a steady mode reuses the caller's storage.
    if (list.size() != n) {
        list.clear();
        list.reserve(n);
        list.resize(n);
    }
    // Writes without a range check, relying on the size set above. A missing bone becomes an empty
    // entry, so the bones after it keep their places.
    auto set = [&list](std::size_t i, Engine::Transform* t) { list[i] = Engine::Ref<Engine::Transform>(t); };
    set(0, ChainBone(m_spine_chain.get(), 0));
    set(1, ChainBone(m_spine_chain.get(), 1));
    set(2, ChainBone(m_neck_chain.get(), 0));
    set(3, ChainBone(m_neck_chain.get(), 1));
    if (!arms) return;
    std::size_t i = 4;
    // Left arm, then right: the limb's own transform, then its three bones, four entries each.
    for (const Engine::IKLimbSolver* limb : {m_l_arm_limb.get(), m_r_arm_limb.get()}) {
        set(i++, limb ? limb->transform() : nullptr);
        set(i++, limb ? limb->bone1.get() : nullptr);
        set(i++, limb ? limb->bone2.get() : nullptr);
        set(i++, limb ? limb->bone3.get() : nullptr);
    }
    if (!fingers) return;
    // Hands in the order of m_hands and fingers from thumb to pinky. The position in the list is
    // all that identifies a bone, so a change of order here has to be made for the receiver too.
    for (const AvatarGestures::Hand& hand : g->m_hands)
        for (const auto* finger : {&hand.m_thumb, &hand.m_index, &hand.m_middle, &hand.m_ring, &hand.m_pinky})
            for (const auto& bone : *finger) set(i++, bone.get());
}

}  // namespace Zorvik
