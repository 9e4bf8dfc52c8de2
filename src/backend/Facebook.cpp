/*
 * Registers the component with the engine and writes one log line when it wakes, keeping no state.
 */
#include "backend/Facebook.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Facebook, "Zorvik.Facebook");

namespace Zorvik {

void Facebook::Awake() { Engine::Debug::Log("Facebook: SDK initialisation (no SDK in this build)"); }

}  // namespace Zorvik
