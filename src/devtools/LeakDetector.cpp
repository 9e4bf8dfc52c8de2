/*
 * Registers Zorvik::LeakDetector as a component under the name "Zorvik.LeakDetector".
 */
#include "devtools/LeakDetector.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::LeakDetector, "Zorvik.LeakDetector");
