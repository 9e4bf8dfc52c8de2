#include "xr/Head.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Head, "Zorvik.Head");
