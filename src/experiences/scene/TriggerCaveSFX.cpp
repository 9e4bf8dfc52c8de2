/*
 * Registers the sound hook by name, with no fields exposed.
 */
#include "experiences/scene/TriggerCaveSFX.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::TriggerCaveSFX, "Zorvik.TriggerCaveSFX");
