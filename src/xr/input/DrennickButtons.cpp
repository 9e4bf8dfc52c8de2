/*
 * Every add function here logs a DISABLED line and drops the unnamed callback it receives, so no
 * handler is stored and none is called back later.
 */
#include "xr/input/DrennickButtons.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::DrennickButtons, "Zorvik.DrennickButtons");

namespace Zorvik {

void DrennickButtons::AddConfirmHandler(Callback) { Engine::Debug::Log("DISABLED: AddConfirmHandler"); }

void DrennickButtons::AddBackHandler(Callback) { Engine::Debug::Log("DISABLED: AddBackHandler"); }

void DrennickButtons::AddLongBackHandler(Callback) { Engine::Debug::Log("DISABLED: AddLongBackHandler"); }

}  // namespace Zorvik
