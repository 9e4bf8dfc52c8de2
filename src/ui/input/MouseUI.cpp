/*
 * Registers the marker component with the engine, without any fields.
 */
#include "ui/input/MouseUI.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MouseUI, "Zorvik.MouseUI");
