/*
 * Registers the marker component under the name "Zorvik.AutoJoinLeave".
 */
#include "net/sessions/AutoJoinLeave.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AutoJoinLeave, "Zorvik.AutoJoinLeave");
