#include "people/ConnectionScreenUI.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ConnectionScreenUI, "Zorvik.ConnectionScreenUI");
