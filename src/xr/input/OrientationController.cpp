#include "xr/input/OrientationController.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Screen.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransformUtility.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::OrientationController, "Zorvik.OrientationController",
                          Engine::Field("pivot", &Zorvik::OrientationController::pivot),
                          Engine::Field("reticule", &Zorvik::OrientationController::reticule));

namespace Zorvik {

bool OrientationController::IsActive() {
    if (!exists()) return false;
    Engine::GameObject* p = instance()->pivot.get();
    return p && p->activeInHierarchy() && !ZorvikDynamicReality::isMagicWindow();
}

Engine::Vector3 OrientationController::GetReticuleScreenPosition() const {
    const Engine::Vector3 centre(Engine::Screen::width() * 0.5f, Engine::Screen::height() * 0.5f, 0.0f);
    Engine::Transform* mark = reticule.get();
    Engine::Transform* eye = Head::exists() ? Head::instance()->ActiveCameraTransform() : nullptr;
    Engine::Camera* camera = eye ? eye->gameObject()->GetComponent<Engine::Camera>() : nullptr;
    if (!mark || !camera) return centre;
    return Engine::RectTransformUtility::WorldToScreenPoint(camera, mark->position());
}

}  // namespace Zorvik
