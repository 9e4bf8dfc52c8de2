/*
 * Registers the component by name and exposes its colour as a field.
 */
#include "experiences/scene/FlickerLight.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::FlickerLight, "Zorvik.FlickerLight", Engine::Field("rgba", &Zorvik::FlickerLight::rgba));
