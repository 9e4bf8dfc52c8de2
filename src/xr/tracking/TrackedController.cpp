/*
 * Holds one tracked hand's pose and decides where the avatar's hand goes when tracking and the
 * environment disagree. Poses enter through updateLocalTrackedInfo, which also judges validity and
 * idleness; Update applies them, puts the wrist sphere on the avatar's wrist and resolves
 * contacts. Contacts come in through addCollision and removeCollision and drive m_collision_state,
 * which DesiredHandPosition and DesiredHandRotation read. Touching wrist spheres pair their
 * controllers as social partners. Awake prepares the sphere before Init binds the controller to an
 * avatar and a hand, and setHelpers needs the elbow collider that Init finds.
 */
#include "xr/tracking/TrackedController.h"

#include <algorithm>
#include <string>

#include "avatar/live/AvatarGestures.h"
#include "avatar/live/AvatarHandHaptics.h"
#include "avatar/live/AvatarIK.h"
#include "avatar/live/ZorvikAvatar.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/ik/IKChainSolver.h"
#include "platform/math/Mathf.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "xr/tracking/PositionalTrackingSupport.h"
#include "xr/tracking/TrackedControllerHelper.h"

// m_wrist_collider has to be filled in before Awake runs, because Awake disables the component
// without it.
ZORVIK_REGISTER_COMPONENT(Zorvik::TrackedController, "Zorvik.TrackedController",
                          Engine::Field("CheckForIdle", &Zorvik::TrackedController::CheckForIdle),
                          Engine::Field("m_type", &Zorvik::TrackedController::m_type),
                          Engine::Field("TrackedNode", &Zorvik::TrackedController::TrackedNode),
                          Engine::Field("_m_interaction_transform", &Zorvik::TrackedController::_m_interaction_transform),
                          Engine::Field("_m_l_hand_offset", &Zorvik::TrackedController::_m_l_hand_offset),
                          Engine::Field("_m_r_hand_offset", &Zorvik::TrackedController::_m_r_hand_offset),
                          Engine::Field("m_wrist_collider", &Zorvik::TrackedController::m_wrist_collider),
                          Engine::Field("_m_rigid_body", &Zorvik::TrackedController::_m_rigid_body));

namespace Zorvik {

namespace {

// Per runtime: each has its own layer table.
struct Layers {
    // A layer name the table doesn't know gives a negative number, so code that uses one of these
    // layers tests for that first.
    explicit Layers(Engine::Runtime&)
        : controller(Engine::LayerMask::NameToLayer(TrackedController::c_controller_layer_name)),
          environment(Engine::LayerMask::NameToLayer(TrackedController::c_environment_layer_name)),
          avatar(Engine::LayerMask::NameToLayer(TrackedController::c_avatar_layer_name)) {}
    int controller, environment, avatar;
};
const Layers& LayersOf() { return Engine::Runtime::Get().Service<Layers>(); }

// Layer 8, for example, gives 1 << 8 = 256. A missing layer gives the empty mask 0, because
// shifting by a negative count is undefined; the unsigned 1u keeps layer 31 within range.
int EnvironmentMask() {
    const int layer = TrackedController::EnvironmentLayer();
    return layer >= 0 ? static_cast<int>(1u << layer) : 0;
}

const char* NodeName(IKNode node) {
    switch (node) {
        case IKNode::Left_Hand: return "Left_Hand";
        case IKNode::Right_Hand: return "Right_Hand";
        case IKNode::None: break;
    }
    return "None";
}

// Compares without tolerance, so 0.0001 on one axis already counts as non-zero. Exact zero serves
// as a marker twice here: for a hand position that isn't tracked, and for a sweep hit without a
// surface point.
bool IsExactlyZero(const Engine::Vector3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

// The controller whose wrist sphere the collider is, or null.
TrackedController* WristOwnerOf(const Engine::Collider* collider) {
    if (!collider || !collider->gameObject()) return nullptr;
    // One object can carry several helpers, so the source and the owner's own sphere are both
    // checked. An elbow helper, or a helper on the same object as some other collider, doesn't
    // make that collider a wrist.
    for (TrackedControllerHelper* helper : collider->gameObject()->GetComponents<TrackedControllerHelper>())
        if (helper->m_source == TrackedCollisionSource::Hand && helper->m_owner &&
            helper->m_owner->m_wrist_collider.get() == collider)
            return helper->m_owner.get();
    return nullptr;
}

}  // namespace

TrackedController::~TrackedController() = default;

int TrackedController::ControllerLayer() { return LayersOf().controller; }
int TrackedController::EnvironmentLayer() { return LayersOf().environment; }
int TrackedController::AvatarLayer() { return LayersOf().avatar; }

// Any node other than Left_Hand gets the right offset. The result can be null, and the pose
// functions then use the controller's own transform.
Engine::Transform* TrackedController::UsedHandOffset() const {
    return TrackedNode == IKNode::Left_Hand ? LeftHandOffset() : RightHandOffset();
}

Engine::Transform* TrackedController::Collider() const {
    return m_wrist_collider ? m_wrist_collider->transform() : nullptr;
}

// Picks the target by collision state: the swept position while colliding, the stored one while
// frozen or seeking, and a blend back to the tracked hand while syncing. The blend is eased: at
// m_freeze_resync 0.25 SmoothStep gives 0.25 * 0.25 * (3 - 0.5), so about 0.16 of the way.
Engine::Vector3 TrackedController::DesiredHandPosition() const {
    const Engine::Transform* hand = UsedHandOffset();
    const Engine::Vector3 tracked = hand ? hand->position() : transform()->position();
    switch (m_collision_state) {
        case CollisionState::Colliding: return m_collisionOverride_position;
        case CollisionState::Frozen:
        case CollisionState::Seeking: return m_frozen_position;
        case CollisionState::Syncing:
            return Engine::Vector3::Lerp(m_frozen_position, tracked, Engine::Mathf::SmoothStep(0, 1, m_freeze_resync));
        case CollisionState::Default: break;
    }
    return tracked;
}

// Must treat the states as DesiredHandPosition does. Both blend on the same m_freeze_resync, so
// position and rotation reach the tracked pose together.
Engine::Quaternion TrackedController::DesiredHandRotation() const {
    const Engine::Transform* hand = UsedHandOffset();
    const Engine::Quaternion tracked = hand ? hand->rotation() : transform()->rotation();
    switch (m_collision_state) {
        case CollisionState::Colliding: return m_collisionOverride_rotation;
        case CollisionState::Frozen:
        case CollisionState::Seeking: return m_frozen_rotation;
        case CollisionState::Syncing:
            return Engine::Quaternion::Lerp(m_frozen_rotation, tracked, Engine::Mathf::SmoothStep(0, 1, m_freeze_resync));
        case CollisionState::Default: break;
    }
    return tracked;
}

// Null before Init, after DeInit and when the owner is gone or has no IK, so callers test the
// result on each use.
AvatarIK* TrackedController::OwnerIK() const {
    const ZorvikAvatar* owner = _m_owner.get();
    return owner ? owner->GetAvatarIK() : nullptr;
}

// --- Life ---

void TrackedController::Awake() {
    m_this_transform = Engine::Ref<Engine::Transform>(transform());
    Engine::SphereCollider* wrist = m_wrist_collider.get();
    if (!wrist) {
        Engine::Debug::LogError("Wrist collider missing...");
        SetEnabled(false);
        return;
    }
    m_wrist_transform = Engine::Ref<Engine::Transform>(wrist->transform());
    if (ControllerLayer() >= 0) wrist->gameObject()->SetLayer(ControllerLayer());
    // The helper ties the sphere to this controller as a Hand source, which is also what
    // WristOwnerOf looks for when another hand touches it.
    auto* helper = wrist->gameObject()->AddComponent<TrackedControllerHelper>();
    helper->Init(this, CollisionSource::Hand);
    m_wrist_helper = Engine::Ref<TrackedControllerHelper>(helper);
    wrist->enabled = true;
    // As a trigger the sphere reports overlaps without being pushed out of what it touches; the
    // response is worked out in sweepCollisions instead.
    wrist->isTrigger = true;
    if (Engine::Rigidbody* body = _m_rigid_body.get()) {
        // Kinematic, so the poses written in Update move the body and physics forces do not.
        body->isKinematic = true;
        body->detectCollisions = true;
    }
}

// Binds the controller to an avatar and a hand. TrackedNode and the owner are set first because
// OwnerIK and the steps after it depend on them.
void TrackedController::Init(ZorvikAvatar* owner, IKNode hand) {
    SetEnabled(true);
    if (m_wrist_helper) m_wrist_helper->SetEnabled(true);
    TrackedNode = hand;
    _m_owner = Engine::Ref<ZorvikAvatar>(owner);
    const AvatarIK* ik = OwnerIK();
    // The elbow collider is looked up for a local avatar with IK. For a remote one it isn't, and
    // Update doesn't resolve environment contacts for that avatar either.
    if (ik && !ik->Remote()) {
        const Engine::IKChainSolver* arm = (hand == IKNode::Left_Hand ? ik->m_l_arm_chain : ik->m_r_arm_chain).get();
        // The elbow capsule sits on (or right under) the forearm, the chain's third bone.
        Engine::Transform* forearm = arm && arm->bones.size() > 2 ? arm->bones[2].get() : nullptr;
        // The search includes inactive objects. A chain with fewer than three bones leaves the
        // reference null, and setHelpers then adds no elbow helper.
        m_my_elbow_collider =
            Engine::Ref<Engine::Collider>(forearm ? forearm->GetComponentInChildren<Engine::CapsuleCollider>(true) : nullptr);
    }
    // A repeated Init keeps the haptics component it already has instead of adding a second one.
    if (!m_haptics) {
        auto* haptics = gameObject()->AddComponent<AvatarHandHaptics>();
        haptics->hand = hand == IKNode::Left_Hand ? AvatarHandHaptics::Hand::Left : AvatarHandHaptics::Hand::Right;
        m_haptics = Engine::Ref<AvatarHandHaptics>(haptics);
    }
    if (Engine::Transform* wrist = m_wrist_transform.get()) {
        // The sphere goes on the avatar's wrist each frame, not with the controller.
        wrist->SetParent(m_this_transform ? m_this_transform->parent() : nullptr, true);
        wrist->gameObject()->SetName(wrist->gameObject()->name() + " " + NodeName(hand));
    }
}

// With the owner cleared, OwnerIK returns null, so Update no longer moves the wrist sphere or
// resolves contacts. The controller's own transform still follows the tracked pose.
void TrackedController::DeInit() {
    Engine::Debug::Log("TrackedController.De-Init() - nulls owner and tracking stops - why would you do that?");
    if (m_wrist_helper) m_wrist_helper->SetEnabled(false);
    _m_owner = Engine::Ref<ZorvikAvatar>();
    m_my_elbow_collider = Engine::Ref<Engine::Collider>();
}

void TrackedController::OnDestroy() {
    nukeHelpers();
    // Init moved the sphere out from under this object, so it would outlive the controller if it
    // weren't destroyed here.
    if (m_wrist_transform) Engine::Object::Destroy(m_wrist_transform->gameObject());
}

void TrackedController::Update() {
    const float dt = static_cast<float>(Engine::Time::deltaTime());
    // The cooldown is set when an interaction begins but runs down only outside one, so its full
    // length follows the release.
    if (!m_socially_interacting) _m_interaction_cooldown = std::max(0.0f, _m_interaction_cooldown - dt);
    AvatarIK* ik = OwnerIK();
    Engine::Transform* self = transform();
    // For a remote avatar the stored pose is applied in world space, while the local path below
    // applies it relative to the parent. The wrist sphere and collision handling are skipped.
    if (ik && ik->Remote()) {
        self->SetPositionAndRotation(m_tracked_position, m_tracked_rotation);
        return;
    }
    // Out of bounds or with tracking lost the hand holds where it was.
    const bool hold = PositionalTrackingSupport::exists() && PositionalTrackingSupport::instance()->isOutofBoundsOrLost();
    if (!hold) self->SetLocalPosition(m_tracked_position);
    // Rotation is applied even while the position is held, so a hand out of bounds can still turn
    // in place.
    self->SetLocalRotation(m_tracked_rotation);
    if (ik && m_wrist_transform)
        m_wrist_transform->SetPositionAndRotation(ik->getLastWristPos(TrackedNode), ik->getLastWristRot(TrackedNode));
    // Runs last, because the sweep measures from the sphere's centre, which the step above has
    // just moved to the avatar's wrist.
    if (_m_owner) resolveCollisionState();
}

// --- Tracking and idleness ---

void TrackedController::updateLocalTrackedInfo(const Engine::Vector3& position, const Engine::Quaternion& rotation) {
    // The old validity is kept because both the refresh and the idle check depend on the change.
    // The refresh comes after the new pose and flag are stored.
    const bool wasValid = m_tracked_position_IsValid;
    m_tracked_position = position;
    m_tracked_rotation = rotation;
    m_tracked_position_IsValid = !IsExactlyZero(position);
    if (wasValid != m_tracked_position_IsValid) refreshTrackedControllers();
    // The first valid sample after an invalid one stops here, so it neither adds to the idle timer
    // nor moves the reference pose.
    if (!wasValid || !CheckForIdle || !m_tracked_position_IsValid) return;

    const float movement = Engine::Vector3::Distance(m_Prevpos, position);
    const float turn = Engine::Quaternion::Angle(m_PrevRot, rotation);
    // Both movement and turn must stay under their thresholds for time to count as idle; turning
    // the hand on the spot is enough to stop the count from growing.
    if (movement < IdleMovePosThreshold && turn < IdleMoveRotThreshold) {
        idleTimer += static_cast<float>(Engine::Time::deltaTime());
        if (idleTimer > IdleTimeThreshold && !isIdle) SetIdle();
    } else if (movement > 0 && isIdle) {
        SetNotIdle();
    }
    // While idle the reference stays where it became idle, so waking takes a
    // real movement away from that pose.
    if (!isIdle) {
        m_Prevpos = position;
        m_PrevRot = rotation;
    }
}

// Clears just the flag and keeps the last pose. The next non-zero position then counts as a change
// to valid and refreshes the support.
void TrackedController::InvalidateLocalTrackedInfo() {
    m_tracked_position_IsValid = false;
    Engine::Debug::Log(std::string("TrackedController.InvalidateLocalTrackedInfo() - ") + NodeName(TrackedNode));
}

void TrackedController::SetIdle() {
    const bool was = isIdle;
    isIdle = true;
    // Refreshes after the flag has changed and only on a real change, so repeated calls don't make
    // the support work out its active hands again.
    if (!was) refreshTrackedControllers();
    stopHaptics();
}

void TrackedController::SetNotIdle() {
    const bool was = isIdle;
    isIdle = false;
    if (was) refreshTrackedControllers();
    idleTimer = 0;
}

void TrackedController::refreshTrackedControllers() {
    // The support may not exist, so exists() is asked before its instance is used.
    if (PositionalTrackingSupport::exists()) PositionalTrackingSupport::instance()->refreshTrackedControllers();
}

// --- Environment contacts ---

void TrackedController::lastWristPose(Engine::Vector3& position, Engine::Quaternion& rotation) const {
    // Prefers the IK's last wrist pose and falls back to the wrist sphere. With neither, the
    // arguments keep the values they came in with.
    if (const AvatarIK* ik = OwnerIK()) {
        position = ik->getLastWristPos(TrackedNode);
        rotation = ik->getLastWristRot(TrackedNode);
    } else if (const Engine::Transform* wrist = m_wrist_transform.get()) {
        position = wrist->position();
        rotation = wrist->rotation();
    }
}

void TrackedController::freeze() {
    lastWristPose(m_frozen_position, m_frozen_rotation);
    m_collision_state = CollisionState::Frozen;
}

// Fills the override pose at once, so the hand has a valid target before the first sweep. The
// frozen pose gets the same values.
void TrackedController::StartColliding() {
    lastWristPose(m_collisionOverride_position, m_collisionOverride_rotation);
    m_frozen_position = m_collisionOverride_position;
    m_frozen_rotation = m_collisionOverride_rotation;
    m_collision_state = CollisionState::Colliding;
}

// The pointer refers into m_env_collisions, so it must not be used after an entry is added or
// erased.
TrackedCollision* TrackedController::recordOf(const Engine::Collider* collider) {
    for (TrackedCollision& record : m_env_collisions)
        if (record.m_collider.get() == collider) return &record;
    return nullptr;
}

void TrackedController::addCollision(Engine::Collider* collider, CollisionSource source) {
    // The avatar's own elbow capsule is ignored, or the arm would collide with itself.
    if (!collider || collider == m_my_elbow_collider.get()) return;
    if (EnvironmentLayer() < 0 || collider->gameObject()->layer() != EnvironmentLayer()) return;
    // The state changes on the first contact; further colliders touched while colliding only add
    // records and leave the override pose alone.
    if (!Colliding()) StartColliding();
    if (TrackedCollision* record = recordOf(collider))
        record->m_sources = record->m_sources | source;
    else
        m_env_collisions.push_back({Engine::Ref<Engine::Collider>(collider), source});
}

void TrackedController::removeCollision(Engine::Collider* collider, CollisionSource source) {
    TrackedCollision* record = recordOf(collider);
    if (!record) return;
    // A collider stays recorded until its last source leaves. Touched by hand and elbow it holds 4
    // | 2 = 6; when the hand leaves, 6 & ~4 = 2 keeps it, and when the elbow leaves too, 0 removes
    // it.
    record->m_sources = record->m_sources & ~source;
    if (record->m_sources == CollisionSource::None)
        std::erase_if(m_env_collisions, [collider](const TrackedCollision& r) { return r.m_collider.get() == collider; });
    if (!m_env_collisions.empty()) return;
    // Reached when no touched collider remains. The hand goes straight back to the tracked pose,
    // without the Syncing blend.
    m_collision_state = CollisionState::Default;
    _m_env_penetration_amount = 0;
    stopHaptics();
}

// Advances the collision state by one frame. Default and Frozen need no work here, so a frozen
// hand stays frozen until something outside this function changes the state.
void TrackedController::resolveCollisionState() {
    if (m_haptics) m_haptics->SetContinuous(0);
    // A collider destroyed while touched is touched no longer.
    if (std::erase_if(m_env_collisions, [](const TrackedCollision& r) { return !r.m_collider; }) > 0 &&
        m_env_collisions.empty() && Colliding()) {
        m_collision_state = CollisionState::Default;
        _m_env_penetration_amount = 0;
        stopHaptics();
    }
    const float dt = static_cast<float>(Engine::Time::deltaTime());
    switch (m_collision_state) {
        case CollisionState::Syncing:
            // Grows by c_resync_rate per second, so the blend takes 1 / c_resync_rate seconds
            // whatever the frame rate.
            m_freeze_resync = Engine::Mathf::Clamp01(m_freeze_resync + c_resync_rate * dt);
            if (m_freeze_resync >= 1) {
                m_collision_state = CollisionState::Default;
                stopHaptics();
            }
            break;
        case CollisionState::Seeking: {
            const Engine::Vector3 wrist = m_wrist_collider ? m_wrist_collider->worldCenter() : m_frozen_position;
            m_seeking_ray = Engine::Ray(m_frozen_position, wrist - m_frozen_position);
            m_ray_distance = Engine::Vector3::Distance(m_frozen_position, wrist);
            Engine::RaycastHit hit;
            // The hand is released only when nothing in the environment lies between the held
            // position and the wrist, so it isn't pulled through a wall. Progress restarts at 0,
            // which makes the blend begin exactly at the held pose.
            if (!Engine::Physics::Raycast(m_seeking_ray, hit, m_ray_distance, EnvironmentMask())) {
                m_collision_state = CollisionState::Syncing;
                m_freeze_resync = 0;
            }
            break;
        }
        case CollisionState::Colliding:
            if (AvatarIK* ik = OwnerIK()) sweepCollisions(*ik);
            break;
        case CollisionState::Default:
        case CollisionState::Frozen: break;
    }
}

// Finds where the wrist sphere would rest against the touched colliders by sweeping a sphere of
// its size from near the neck through the wrist, then shifts the tracked hand by the difference.
void TrackedController::sweepCollisions(AvatarIK& ik) {
    Engine::SphereCollider* sphere = m_wrist_collider.get();
    const Engine::IKChainSolver* neck = ik.m_neck_chain.get();
    Engine::Transform* neckBone = neck && !neck->bones.empty() ? neck->bones[0].get() : nullptr;
    // Without a sphere or neck bone the override keeps its last value, at first the pose from
    // StartColliding.
    if (!sphere || !neckBone) return;
    const Engine::Vector3 w = sphere->worldCenter();
    const float radius = sphere->worldRadius();
    const Engine::Vector3 o = neckBone->TransformPoint(c_sweep_origin);
    const Engine::Vector3 direction = (w - o).normalized();
    // Starts at the far end of the sweep, so a resting place nearer to the origin replaces it.
    Engine::Vector3 best = o + direction * c_sweep_length;
    const int mask = EnvironmentMask();

    bool found = false;
    bool reversed = false;
    std::vector<Engine::RaycastHit> reverse;
    for (const Engine::RaycastHit& forward : Engine::Physics::SphereCastAll(Engine::Ray(o, direction), radius, c_sweep_length, mask)) {
        // The sweep also meets environment colliders the arm isn't touching; those must not hold
        // the hand back.
        if (!recordOf(forward.collider)) continue;
        Engine::RaycastHit hit = forward;
        if (IsExactlyZero(hit.point)) {
            // The sweep started inside this collider: its surface comes from a
            // sweep back from the far end, made once a frame.
            if (!reversed) {
                reverse = Engine::Physics::SphereCastAll(Engine::Ray(o + direction * c_sweep_length, -direction), radius,
                                                         c_sweep_length, mask);
                reversed = true;
            }
            const auto same = std::find_if(reverse.begin(), reverse.end(),
                                           [&hit](const Engine::RaycastHit& r) { return r.collider == hit.collider; });
            // The backward sweep meets the side facing the far end, so the hand comes to rest
            // beyond a collider that encloses the origin.
            if (same != reverse.end()) hit = *same;
            // Without a surface point there is no place to rest against.
            if (IsExactlyZero(hit.point)) continue;
        }
        // Moves from the surface along its normal to the sphere's centre. With the origin at 0, a
        // wall at 0.5 and a radius of 0.05, the centre rests at 0.45. A wrist at 0.6 then gives an
        // offset of -0.15 and a penetration of 0.15.
        const Engine::Vector3 candidate = hit.point + hit.normal.normalized() * radius;
        if (Engine::Vector3::Distance(candidate, o) < Engine::Vector3::Distance(best, o)) best = candidate;
        found = true;
    }

    const Engine::Transform* hand = UsedHandOffset();
    // Set from the tracked hand again each frame, so offsets don't add up. If no usable hit is
    // found, the hand simply follows tracking although the state is still Colliding.
    m_collisionOverride_position = hand ? hand->position() : transform()->position();
    if (found) {
        const Engine::Vector3 offset = best - w;
        _m_env_penetration_amount = offset.magnitude();
        m_collisionOverride_position += offset;
        // This runs every frame of a contact, so the running check keeps a second pulse loop from
        // starting beside the first. An idle hand gets no pulses.
        if (m_haptics && !isIdle && !HapticsRunning()) startHaptics();
    } else {
        _m_env_penetration_amount = 0;
    }
    m_collisionOverride_rotation = hand ? hand->rotation() : transform()->rotation();
}

// --- Haptics ---

void TrackedController::startHaptics() { m_haptics_task = StartCoroutine(HapticsTask()); }

// Can be called with no task running, as SetIdle and removeCollision may do.
void TrackedController::stopHaptics() {
    if (m_haptics_task.IsRunning()) StopCoroutine(m_haptics_task);
    m_haptics_task = Engine::CoroutineHandle();
}

Engine::Coroutine TrackedController::HapticsTask() {
    if (!m_haptics) co_return;
    // Has no end of its own; stopHaptics ends it. The component is fetched again each round
    // because it may be destroyed during the wait.
    while (true) {
        if (AvatarHandHaptics* haptics = m_haptics.get()) haptics->Impulse(m_tick_strength, m_tick_time);
        co_await Engine::WaitForSeconds(m_tick_spacing);
    }
}

// --- Helpers ---

void TrackedController::setHelpers() {
    // Removing the old helper first means a repeated call doesn't leave two of them reporting the
    // same elbow contact.
    nukeHelpers();
    Engine::Collider* elbow = m_my_elbow_collider.get();
    if (!elbow) return;
    auto* helper = elbow->gameObject()->AddComponent<TrackedControllerHelper>();
    helper->Init(this, CollisionSource::Elbow);
    m_elbow_helper = Engine::Ref<TrackedControllerHelper>(helper);
}

void TrackedController::nukeHelpers() {
    if (m_elbow_helper) Engine::Object::Destroy(m_elbow_helper.get());
    m_elbow_helper = Engine::Ref<TrackedControllerHelper>();
}

// --- Social touches ---

void TrackedController::setSocialInteractee(TrackedController* partner) {
    const bool was = m_socially_interacting;
    m_interactee = Engine::Ref<TrackedController>(partner);
    m_socially_interacting = partner != nullptr;
    // Changing from one partner directly to another doesn't restart the cooldown.
    if (!was && m_socially_interacting) _m_interaction_cooldown = c_interaction_cooldown;
    m_state = partner ? ControllerState::Snapping : ControllerState::Freeing;
}

void TrackedController::OnWristContactEnter(Engine::Collider* other) {
    TrackedController* touched = WristOwnerOf(other);
    // Both hands can report the same touch. Once the left hand has handled it, the right hand
    // finds the left in m_last_collided and stops here.
    if (!touched || touched == this || touched == m_last_collided.get()) return;
    if (touched->_m_owner.get() == _m_owner.get()) {
        // The user's two hands.
        if (TrackedController* previous = m_interactee.get()) {
            // The earlier partner is released before the new pair is made, or it would go on
            // pointing at this hand.
            previous->setSocialInteractee(nullptr);
            setSocialInteractee(nullptr);
        }
        Engine::Debug::Log("Local interaction!");
        setSocialInteractee(touched);
        touched->setSocialInteractee(this);
    } else {
        const ZorvikAvatar* mine = _m_owner.get();
        const ZorvikAvatar* theirs = touched->_m_owner.get();
        const auto* myGestures = mine ? dynamic_cast<const AvatarGestures*>(mine->GetAvatarGestures()) : nullptr;
        const auto* theirGestures = theirs ? dynamic_cast<const AvatarGestures*>(theirs->GetAvatarGestures()) : nullptr;
        // Hands of two avatars pair only when both make the same tracked gesture. The casts give
        // null for any other gesture type, and then nothing starts.
        if (myGestures && theirGestures &&
            myGestures->getTrackedGestureFor(TrackedNode) == theirGestures->getTrackedGestureFor(touched->TrackedNode)) {
            Engine::Debug::Log("Remote interaction!");
            m_socially_interacting = true;
            m_interactee = Engine::Ref<TrackedController>(touched);
        }
    }
    // Remembered on both sides, so the other hand does not handle the same contact again.
    m_last_collided = Engine::Ref<TrackedController>(touched);
    touched->m_last_collided = Engine::Ref<TrackedController>(this);
}

void TrackedController::OnWristContactExit(Engine::Collider* other) {
    if (!m_socially_interacting || !other) return;
    if (TrackedController* last = m_last_collided.get(); last && other == last->m_wrist_collider.get()) {
        // Forgetting the contact on both sides lets the next touch between these two hands be
        // handled as a new one.
        last->m_last_collided = Engine::Ref<TrackedController>();
        m_last_collided = Engine::Ref<TrackedController>();
    }
    if (TrackedController* partner = m_interactee.get(); partner && other == partner->m_wrist_collider.get()) {
        Engine::Debug::Log("Stop interacting with Interactee!");
        // Both sides are released, so each hand's cooldown starts running down in its own Update.
        partner->setSocialInteractee(nullptr);
        setSocialInteractee(nullptr);
    }
}

}  // namespace Zorvik
