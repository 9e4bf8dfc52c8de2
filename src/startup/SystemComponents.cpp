/*
 * Registers the component with its one field bound to the data key "eventSystem".
 */
#include "startup/SystemComponents.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SystemComponents, "Zorvik.SystemComponents",
                          Engine::Field("eventSystem", &Zorvik::SystemComponents::eventSystem));
