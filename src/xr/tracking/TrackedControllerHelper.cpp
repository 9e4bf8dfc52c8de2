/*
 * Every contact goes to the controller's addCollision or removeCollision, tagged with the source
 * given to Init, and a Hand contact then goes on to the wrist handlers as well. Until Init has set
 * the owner, contacts are dropped.
 */
#include "xr/tracking/TrackedControllerHelper.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "xr/tracking/TrackedController.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::TrackedControllerHelper, "Zorvik.TrackedControllerHelper");

namespace Zorvik {

TrackedControllerHelper::~TrackedControllerHelper() = default;

void TrackedControllerHelper::Init(TrackedController* owner, TrackedCollisionSource source) {
    m_owner = Engine::Ref<TrackedController>(owner);
    m_source = source;
    if (source == TrackedCollisionSource::Elbow) {
        // The capsule must already sit on this same object. Without one, Init returns before it
        // records a layer, so m_pre_init_layer stays -1 and OnDestroy leaves the layer alone.
        m_collider = Engine::Ref<Engine::CapsuleCollider>(GetComponent<Engine::CapsuleCollider>());
        if (!m_collider) {
            Engine::Debug::LogError("Can't find collider for helper! stopping...");
            SetEnabled(false);
            return;
        }
        auto* body = gameObject()->AddComponent<Engine::Rigidbody>();
        body->isKinematic = true;
        m_body = Engine::Ref<Engine::Rigidbody>(body);
    }
    // Read before SetLayer, or OnDestroy would put back the controller layer instead of the
    // original one. An unnamed controller layer (-1) leaves the object where it is.
    m_pre_init_layer = gameObject()->layer();
    if (TrackedController::ControllerLayer() >= 0) gameObject()->SetLayer(TrackedController::ControllerLayer());
}

void TrackedControllerHelper::OnTriggerEnter(Engine::Collider* other) {
    TrackedController* owner = m_owner.get();
    if (!owner || !other) return;
    owner->addCollision(other, m_source);
    // Tests m_owner afresh, because addCollision has run controller code since the first check.
    if (m_source == TrackedCollisionSource::Hand && m_owner) m_owner->OnWristContactEnter(other);
}

void TrackedControllerHelper::OnTriggerExit(Engine::Collider* other) {
    TrackedController* owner = m_owner.get();
    if (!owner || !other) return;
    owner->removeCollision(other, m_source);
    if (m_source == TrackedCollisionSource::Hand && m_owner) m_owner->OnWristContactExit(other);
}

void TrackedControllerHelper::OnDestroy() {
    // The capsule belongs to the avatar's body and stays; only what Init
    // changed goes back.
    if (m_pre_init_layer >= 0 && gameObject()) gameObject()->SetLayer(m_pre_init_layer);
    // Set for an elbow only, so a wrist's rigid body isn't destroyed here.
    if (m_body) Engine::Object::Destroy(m_body.get());
}

}  // namespace Zorvik
