#include "xr/input/OrientationController.h"

#include "platform/engine/ComponentRegistry.h"
#include "xr/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::OrientationController, "Zorvik.OrientationController",
                          Engine::Field("pivot", &Zorvik::OrientationController::pivot));

namespace Zorvik {

bool OrientationController::IsActive() {
    if (!exists()) return false;
    Engine::GameObject* p = instance()->pivot.get();
    return p && p->activeInHierarchy() && !ZorvikDynamicReality::isMagicWindow();
}

}  // namespace Zorvik
