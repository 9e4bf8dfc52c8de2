/*
 * Registers the RemoveFromStubScenes component by name, which lets scene data refer to it.
 */
#include "experiences/scene/RemoveFromStubScenes.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::RemoveFromStubScenes, "Zorvik.RemoveFromStubScenes");
