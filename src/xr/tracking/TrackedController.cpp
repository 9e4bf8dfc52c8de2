#include "xr/tracking/TrackedController.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/Runtime.h"
#include "platform/math/Mathf.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::TrackedController, "Zorvik.TrackedController",
                          Engine::Field("TrackedNode", &Zorvik::TrackedController::TrackedNode),
                          Engine::Field("_m_interaction_transform", &Zorvik::TrackedController::_m_interaction_transform),
                          Engine::Field("_m_l_hand_offset", &Zorvik::TrackedController::_m_l_hand_offset),
                          Engine::Field("_m_r_hand_offset", &Zorvik::TrackedController::_m_r_hand_offset),
                          Engine::Field("m_wrist_collider", &Zorvik::TrackedController::m_wrist_collider));

namespace Zorvik {

namespace {
// Per runtime: each has its own layer table.
struct Layers {
    explicit Layers(Engine::Runtime&)
        : controller(Engine::LayerMask::NameToLayer(TrackedController::c_controller_layer_name)),
          environment(Engine::LayerMask::NameToLayer(TrackedController::c_environment_layer_name)),
          avatar(Engine::LayerMask::NameToLayer(TrackedController::c_avatar_layer_name)) {}
    int controller, environment, avatar;
};
const Layers& LayersOf() { return Engine::Runtime::Get().Service<Layers>(); }
}  // namespace

TrackedController::~TrackedController() = default;

int TrackedController::ControllerLayer() { return LayersOf().controller; }
int TrackedController::EnvironmentLayer() { return LayersOf().environment; }
int TrackedController::AvatarLayer() { return LayersOf().avatar; }

Engine::Transform* TrackedController::UsedHandOffset() const {
    return TrackedNode == IKNode::Left_Hand ? LeftHandOffset() : RightHandOffset();
}

Engine::Transform* TrackedController::Collider() const {
    return m_wrist_collider ? m_wrist_collider->transform() : nullptr;
}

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

}  // namespace Zorvik
