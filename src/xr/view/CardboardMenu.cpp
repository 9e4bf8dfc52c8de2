/*
 * Makes the component known to the registry as Zorvik.CardboardMenu.
 */
#include "xr/view/CardboardMenu.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::CardboardMenu, "Zorvik.CardboardMenu");
