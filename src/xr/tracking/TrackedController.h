#pragma once
// One hand controller of a 6-DoF headset, bound to the local avatar by the
// positional tracking support (which makes one per tracked hand from the
// platform's controller template; never in the phone-viewer edition).
//
// It takes the controller's tracked pose, offers the avatar IK the pose its
// hand should take (DesiredHandPosition/Rotation), keeps that hand out of
// the environment, notices the user's two hands (or another avatar's hand)
// touching, pulses the hand's haptics while a wall holds it back and tells
// when the controller has been still long enough to count as idle.
//
// Environment contacts arrive through TrackedControllerHelper on the wrist
// sphere (and the elbow capsule after setHelpers). On the first contact the
// hand freezes where the IK last put the wrist; then each frame a sphere of
// the wrist's size is swept from inside the upper body towards the wrist,
// and the hand rests where that sphere first touches a touched collider. A
// sweep that starts inside a collider learns its surface from a sweep back
// from the far end. The wrist sphere's own contacts are the controller's
// social touches.
//
// The layer lookups are static and work without a controller.

#include <cstdint>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"
#include "platform/physics/SphereCollider.h"
#include "xr/tracking/IKNode.h"
#include "xr/tracking/TrackedCollision.h"

namespace Engine {
class Collider;
class Rigidbody;
}  // namespace Engine

namespace Zorvik {

class AvatarHandHaptics;
class AvatarIK;
class TrackedControllerHelper;
class ZorvikAvatar;

class TrackedController : public Engine::Behaviour {
public:
    enum class CollisionState : int { Default = 0, Frozen = 1, Colliding = 2, Seeking = 3, Syncing = 4 };
    using CollisionSource = TrackedCollisionSource;
    enum class ControllerState : int { Free = 0, Snapping = 1, Snapped = 2, Freeing = 3 };
    enum class ControllerType : int {
        NONE = 0,
        PS4_DS4 = 1,
        PS4_MOVE = 2,
        OCULUS_TOUCH = 3,
        HTC_VIVE = 4,
        WINDOWS_MR = 5,
        FOCUS = 6
    };

    static constexpr float IdleMovePosThreshold = 0.02f;  // metres between two updates
    static constexpr float IdleMoveRotThreshold = 1.1f;   // degrees between two updates
    static constexpr float IdleTimeThreshold = 2.5f;      // seconds of accumulated stillness
    static constexpr float m_tick_strength = 0.1f;
    static constexpr float m_tick_time = 0.1f;     // seconds a pulse lasts
    static constexpr float m_tick_spacing = 2.0f;  // seconds between pulses
    // How far the sweep reaches, and its origin in the first neck bone's space
    // (a point inside the upper body).
    static constexpr float c_sweep_length = 5.0f;
    static constexpr Engine::Vector3 c_sweep_origin{-0.225f, 0, 0};
    // The blend back from frozen to tracked runs at this rate per second.
    static constexpr float c_resync_rate = 8.0f;
    static constexpr float c_interaction_cooldown = 1.0f;

    static constexpr const char* c_controller_layer_name = "TrackedController";
    static constexpr const char* c_environment_layer_name = "Environment";
    static constexpr const char* c_avatar_layer_name = "AvatarSpec";

    ~TrackedController() override;

    // --- Template data ---
    bool CheckForIdle = false;
    ControllerType m_type = ControllerType::NONE;
    IKNode TrackedNode = IKNode::None;
    Engine::Ref<Engine::Transform> _m_interaction_transform;
    Engine::Ref<Engine::Transform> _m_l_hand_offset;
    Engine::Ref<Engine::Transform> _m_r_hand_offset;
    Engine::Ref<Engine::SphereCollider> m_wrist_collider;
    Engine::Ref<Engine::Rigidbody> _m_rigid_body;

    // --- State ---
    bool isIdle = false;
    float idleTimer = 0;
    Engine::Vector3 m_Prevpos;
    Engine::Quaternion m_PrevRot = Engine::Quaternion::identity;
    CollisionState m_collision_state = CollisionState::Default;
    Engine::CoroutineHandle m_haptics_task;
    ControllerState m_state = ControllerState::Free;
    Engine::Ref<Engine::Transform> m_this_transform;
    Engine::Ref<ZorvikAvatar> _m_owner;
    Engine::Ref<Engine::Transform> m_wrist_transform;
    Engine::Vector3 m_tracked_position;
    Engine::Quaternion m_tracked_rotation = Engine::Quaternion::identity;
    bool m_tracked_position_IsValid = false;
    Engine::Vector3 m_frozen_position;
    Engine::Quaternion m_frozen_rotation = Engine::Quaternion::identity;
    Engine::Vector3 m_collisionOverride_position;
    Engine::Quaternion m_collisionOverride_rotation = Engine::Quaternion::identity;
    float m_freeze_resync = 0;
    Engine::Ref<TrackedController> m_last_collided;
    std::vector<TrackedCollision> m_env_collisions;
    Engine::Ref<TrackedControllerHelper> m_elbow_helper;
    Engine::Ref<TrackedControllerHelper> m_wrist_helper;
    Engine::Ref<Engine::Collider> m_my_elbow_collider;
    float _m_interaction_cooldown = 0;
    Engine::Ref<TrackedController> m_interactee;
    bool m_socially_interacting = false;
    Engine::Ref<AvatarHandHaptics> m_haptics;
    float _m_env_penetration_amount = 0;
    Engine::Ray m_seeking_ray;
    float m_ray_distance = 0;

    // Layer numbers by name, looked up once per run; -1 for an unnamed layer.
    static int ControllerLayer();
    static int EnvironmentLayer();
    static int AvatarLayer();

    // --- Queries ---
    ControllerType Type() const { return m_type; }
    ZorvikAvatar* Owner() const { return _m_owner.get(); }
    bool Initialized() const { return static_cast<bool>(_m_owner); }
    Engine::Transform* InteractionOffset() const { return _m_interaction_transform.get(); }
    Engine::Transform* LeftHandOffset() const { return _m_l_hand_offset.get(); }
    Engine::Transform* RightHandOffset() const { return _m_r_hand_offset.get(); }
    // The left-hand offset for the left hand, else the right one.
    Engine::Transform* UsedHandOffset() const;
    // The hand pose the IK should take, by collision state.
    Engine::Vector3 DesiredHandPosition() const;
    Engine::Quaternion DesiredHandRotation() const;
    // The wrist sphere's transform, or null.
    Engine::Transform* Collider() const;
    Engine::Rigidbody* CollisionBody() const { return _m_rigid_body.get(); }
    const Engine::Vector3& LastTrackedPosition() const { return m_tracked_position; }
    const Engine::Quaternion& LastTrackedRotation() const { return m_tracked_rotation; }
    bool Frozen() const { return m_collision_state != CollisionState::Default; }
    bool position_IsValid() const { return m_tracked_position_IsValid; }
    bool Colliding() const { return m_collision_state == CollisionState::Colliding; }
    float InteractionCooldown() const { return _m_interaction_cooldown; }
    void SetInteractionCooldown(float seconds) { _m_interaction_cooldown = seconds; }
    float EnvPenetrationAmount() const { return _m_env_penetration_amount; }
    void SetEnvPenetrationAmount(float metres) { _m_env_penetration_amount = metres; }
    bool HapticsRunning() const { return m_haptics_task.IsRunning(); }

    // --- Commands ---
    void Init(ZorvikAvatar* owner, IKNode hand);
    void DeInit();
    void updateLocalTrackedInfo(const Engine::Vector3& position, const Engine::Quaternion& rotation);
    void updateLocalTrackedRotation(const Engine::Quaternion& rotation) { m_tracked_rotation = rotation; }
    void InvalidateLocalTrackedInfo();
    void SetIdle();
    void SetNotIdle();
    void freeze();
    void StartColliding();
    void setSocialInteractee(TrackedController* partner);
    void addCollision(Engine::Collider* collider, CollisionSource source);
    void removeCollision(Engine::Collider* collider, CollisionSource source);
    void setHelpers();
    void nukeHelpers();

    // The wrist sphere's trigger contacts (from its helper): social touches.
    void OnWristContactEnter(Engine::Collider* other);
    void OnWristContactExit(Engine::Collider* other);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    AvatarIK* OwnerIK() const;
    void resolveCollisionState();
    void sweepCollisions(AvatarIK& ik);
    TrackedCollision* recordOf(const Engine::Collider* collider);
    void refreshTrackedControllers();
    void startHaptics();
    void stopHaptics();
    Engine::Coroutine HapticsTask();
    // The wrist pose the IK produced last, or the wrist sphere's without one.
    void lastWristPose(Engine::Vector3& position, Engine::Quaternion& rotation) const;
};

}  // namespace Zorvik
