#include "ui/input/Reticule.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Reticule, "Zorvik.Reticule", Engine::Field("cursor", &Zorvik::Reticule::cursor));
