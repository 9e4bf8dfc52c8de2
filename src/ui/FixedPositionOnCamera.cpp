/*
 * Recomputes the object's world position from the head's pose in every LateUpdate, so it needs no
 * parent link to the head.
 */
#include "ui/FixedPositionOnCamera.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::FixedPositionOnCamera, "Zorvik.FixedPositionOnCamera",
                          Engine::Field("offset", &Zorvik::FixedPositionOnCamera::offset),
                          Engine::Field("shouldFaceHead", &Zorvik::FixedPositionOnCamera::shouldFaceHead),
                          Engine::Field("useFilteredPositioning", &Zorvik::FixedPositionOnCamera::useFilteredPositioning));

namespace Zorvik {

void FixedPositionOnCamera::LateUpdate() {
    if (ZorvikDynamicReality::isMagicWindow() || !Head::exists()) return;
    Engine::Transform* head = Head::instance()->transform();
    Engine::Quaternion rotation = head->rotation();
    if (useFilteredPositioning) {
        const Engine::Vector3 e = rotation.eulerAngles();
        // Keeps yaw and roll but drops pitch, so with the default offset of (0, 0, 2) the object
        // stays level with the head when the user looks up or down.
        rotation = Engine::Quaternion::Euler(0, e.y, e.z);
    }
    transform()->SetPosition(head->position() + rotation * offset);
    // Must follow the move, since the direction to the head depends on the new position. Without
    // shouldFaceHead the object's rotation is left alone.
    if (shouldFaceHead) transform()->LookAt(head->position());
}

}  // namespace Zorvik
