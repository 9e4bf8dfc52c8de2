#include "recording/OrbiqAutoLoader.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::OrbiqAutoLoader, "Zorvik.OrbiqAutoLoader");
