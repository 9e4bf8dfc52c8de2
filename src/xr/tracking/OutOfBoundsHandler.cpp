#include "xr/tracking/OutOfBoundsHandler.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::OutOfBoundsHandler, "Zorvik.OutOfBoundsHandler");
