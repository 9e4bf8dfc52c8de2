#include "ar/ARRecordingDebugMenu.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ARRecordingDebugMenu, "Zorvik.ARRecordingDebugMenu");
