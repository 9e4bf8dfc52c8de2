/*
 * Registers the gaze module as a component with no data fields.
 */
#include "ui/GazeInputModule.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::GazeInputModule, "Zorvik.GazeInputModule");
