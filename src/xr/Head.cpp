/*
 * Finds the body transform and the demo camera from the head's own object on each call; neither
 * answer is cached.
 */
#include "xr/Head.h"

#include "platform/engine/ComponentRegistry.h"
#include "xr/DemoCamera.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Head, "Zorvik.Head");

namespace Zorvik {

Engine::Transform* Head::Body() const {
    Engine::Transform* own = transform();
    return own->parent() ? own->parent() : own;
}

Zorvik::DemoCamera* Head::DemoCamera() const { return GetComponent<Zorvik::DemoCamera>(); }

}  // namespace Zorvik
