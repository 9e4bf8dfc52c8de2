#include "devtools/DebugMoveSeat.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::DebugMoveSeat, "Zorvik.DebugMoveSeat");
