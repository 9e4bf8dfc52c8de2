/*
 * Registers the marker component under the name "Zorvik.SpectatorCameraLocator".
 */
#include "net/sessions/SpectatorCameraLocator.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SpectatorCameraLocator, "Zorvik.SpectatorCameraLocator");
