/*
 * Registers the head gesture component by name, with no fields listed.
 */
#include "avatar/live/HeadGestures.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::HeadGestures, "Zorvik.HeadGestures");
