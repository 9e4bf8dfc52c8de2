#include "devtools/DemoControlScript.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::DemoControlScript, "Zorvik.DemoControlScript");
