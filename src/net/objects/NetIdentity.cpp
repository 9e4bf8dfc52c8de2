#include "net/objects/NetIdentity.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::NetIdentity, "Zorvik.NetIdentity");
