/*
 * Casts a general event record to the pointer or axis kind a handler takes; a mismatch throws, and
 * Execute catches and logs it per handler.
 */
#include "platform/ui/ExecuteEvents.h"

#include <stdexcept>

namespace Engine {

PointerEventData& ExecuteEvents::Pointer(BaseEventData& d) {
    auto* p = dynamic_cast<PointerEventData*>(&d);
    if (!p) throw std::invalid_argument("A pointer event was sent without a pointer record");
    return *p;
}

AxisEventData& ExecuteEvents::Axis(BaseEventData& d) {
    auto* a = dynamic_cast<AxisEventData*>(&d);
    if (!a) throw std::invalid_argument("A move event was sent without an axis record");
    return *a;
}

}  // namespace Engine
