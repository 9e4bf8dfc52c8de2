#pragma once
// One tracked hand controller. Controllers exist only where positional
// tracking assigns them (never in the phone-viewer edition); here is what the
// avatar's IK reads of one: its hand, the interaction and hand offsets, the
// wrist collider, whether its position is valid, its collision state and the
// hand pose it wants, and the layer numbers, which work without a controller.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/SphereCollider.h"
#include "xr/tracking/IKNode.h"

namespace Zorvik {

class TrackedController : public Engine::Behaviour {
public:
    enum class CollisionState : int { Default = 0, Frozen = 1, Colliding = 2, Seeking = 3, Syncing = 4 };

    static constexpr const char* c_controller_layer_name = "TrackedController";
    static constexpr const char* c_environment_layer_name = "Environment";
    static constexpr const char* c_avatar_layer_name = "AvatarSpec";

    ~TrackedController() override;

    IKNode TrackedNode = IKNode::None;
    Engine::Ref<Engine::Transform> _m_interaction_transform;
    Engine::Ref<Engine::Transform> _m_l_hand_offset;
    Engine::Ref<Engine::Transform> _m_r_hand_offset;
    Engine::Ref<Engine::SphereCollider> m_wrist_collider;
    bool m_tracked_position_IsValid = false;
    CollisionState m_collision_state = CollisionState::Default;
    Engine::Vector3 m_collisionOverride_position;
    Engine::Quaternion m_collisionOverride_rotation;
    Engine::Vector3 m_frozen_position;
    Engine::Quaternion m_frozen_rotation;
    float m_freeze_resync = 0;

    // Layer numbers by name, looked up once per run; -1 for an unnamed layer.
    static int ControllerLayer();
    static int EnvironmentLayer();
    static int AvatarLayer();

    Engine::Transform* InteractionOffset() const { return _m_interaction_transform.get(); }
    Engine::Transform* LeftHandOffset() const { return _m_l_hand_offset.get(); }
    Engine::Transform* RightHandOffset() const { return _m_r_hand_offset.get(); }
    // The left-hand offset for the left hand, else the right one.
    Engine::Transform* UsedHandOffset() const;
    // The wrist sphere's transform, or null.
    Engine::Transform* Collider() const;
    bool position_IsValid() const { return m_tracked_position_IsValid; }
    bool Colliding() const { return m_collision_state == CollisionState::Colliding; }
    // The hand pose the IK should take, by collision state.
    Engine::Vector3 DesiredHandPosition() const;
    Engine::Quaternion DesiredHandRotation() const;
};

}  // namespace Zorvik
