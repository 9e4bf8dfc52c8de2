/*
 * Registers an empty component under its name, with no fields.
 */
#include "audio/KX_Audio_Controller_Controller.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::KX_Audio_Controller_Controller, "Zorvik.KX_Audio_Controller_Controller");
