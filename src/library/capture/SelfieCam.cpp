#include "library/capture/SelfieCam.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SelfieCam, "Zorvik.SelfieCam");
