#include "library/capture/Gyrolume.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Gyrolume, "Zorvik.Gyrolume");
