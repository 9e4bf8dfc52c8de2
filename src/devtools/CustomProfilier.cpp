/*
 * Registers the component, whose start writes one log line and does nothing else; it keeps no
 * state.
 */
#include "devtools/CustomProfilier.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::CustomProfilier, "Zorvik.CustomProfilier");

namespace Zorvik {

void CustomProfilier::Start() { Engine::Debug::Log("This script does not work outside of the Editor"); }

}  // namespace Zorvik
