/*
 * Makes the SecurityCameraScript marker available to scene data by its name.
 */
#include "experiences/scene/SecurityCameraScript.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SecurityCameraScript, "Zorvik.SecurityCameraScript");
