/*
 * Registers the mask component, which adds nothing to its UIContainer base.
 */
#include "ui/json/UIMaskContainer.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::UIMaskContainer, "Zorvik.UIMaskContainer");
