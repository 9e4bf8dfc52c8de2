/*
 * Registers a component that switches its own object off on waking and, in builds without NDEBUG,
 * logs the object's name.
 */
#include "xr/view/CullForCardboard.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::CullForCardboard, "Zorvik.CullForCardboard");

namespace Zorvik {

void CullForCardboard::Awake() {
    gameObject()->SetActive(false);
#ifndef NDEBUG
    Engine::Debug::Log("#### disabling for cardboard performance:" + gameObject()->name());
#endif
}

}  // namespace Zorvik
