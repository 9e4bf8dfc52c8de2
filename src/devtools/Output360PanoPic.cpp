/*
 * Registers the component with the engine under its quoted name.
 */
#include "devtools/Output360PanoPic.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Output360PanoPic, "Zorvik.Output360PanoPic");
