/*
 * Makes the component known to the registry as Zorvik.EditorLook.
 */
#include "xr/view/EditorLook.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::EditorLook, "Zorvik.EditorLook");
