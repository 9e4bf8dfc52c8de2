/*
 * Registers Zorvik::GraphInfo as a component under the name "Zorvik.GraphInfo".
 */
#include "devtools/GraphInfo.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::GraphInfo, "Zorvik.GraphInfo");
