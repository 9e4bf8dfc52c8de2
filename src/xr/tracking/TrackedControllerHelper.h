#pragma once
// Forwards the trigger contacts of a collider of a tracked arm (the wrist
// sphere, or the elbow capsule) to its controller, while enabled. Added at
// run time: Init moves its object to the controller layer and, for an elbow,
// gives the capsule a kinematic rigid body; destroying the helper puts the
// layer back and removes that body. The wrist's contacts are also the
// controller's social touches.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "xr/tracking/TrackedCollision.h"

namespace Engine {
class CapsuleCollider;
class Collider;
class Rigidbody;
}  // namespace Engine

namespace Zorvik {

class TrackedController;

class TrackedControllerHelper : public Engine::Behaviour {
public:
    ~TrackedControllerHelper() override;

    TrackedCollisionSource m_source = TrackedCollisionSource::None;
    Engine::Ref<Engine::CapsuleCollider> m_collider;  // elbow helpers only
    Engine::Ref<Engine::Rigidbody> m_body;            // the body it added, elbow helpers only
    Engine::Ref<TrackedController> m_owner;
    int m_pre_init_layer = -1;

    void Init(TrackedController* owner, TrackedCollisionSource source);

    void OnTriggerEnter(Engine::Collider* other) override;
    void OnTriggerExit(Engine::Collider* other) override;
    void OnDestroy() override;
};

}  // namespace Zorvik
