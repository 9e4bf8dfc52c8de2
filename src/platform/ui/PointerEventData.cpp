/*
 * Finds the cameras of the pointer's current hit and of its press by going through the raycaster
 * kept in each cast result.
 */
#include "platform/ui/PointerEventData.h"

#include "platform/ui/BaseRaycaster.h"

namespace Engine {

Camera* PointerEventData::enterEventCamera() const {
    BaseRaycaster* r = pointerCurrentRaycast.module.get();
    return r ? r->eventCamera() : nullptr;
}

Camera* PointerEventData::pressEventCamera() const {
    BaseRaycaster* r = pointerPressRaycast.module.get();
    return r ? r->eventCamera() : nullptr;
}

void PointerEventData::Reset() { BaseEventData::Reset(); }

}  // namespace Engine
