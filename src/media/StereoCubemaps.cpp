#include "media/StereoCubemaps.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::StereoCubemaps, "Zorvik.StereoCubemaps",
                          Engine::Field("bothLeftAndRight", &Zorvik::StereoCubemaps::bothLeftAndRight));
