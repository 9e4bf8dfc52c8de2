#include "ar/ARSceneController.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Transform.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ARSceneController, "Zorvik.ARSceneController");

namespace Zorvik {

void ARSceneController::forceFadeOutDestination() {
    m_target = ParkedTarget();
    m_scale = kParkedScale;
    transform()->SetPosition(m_target);
    transform()->SetLocalScale(Engine::Vector3(m_scale, m_scale, m_scale));
}

void ARSceneController::ResetScene() {
    syncedToPlane = false;
    m_target = Engine::Vector3();
    m_scale = 1;
    transform()->SetPosition(m_target);
    transform()->SetLocalScale(Engine::Vector3(1, 1, 1));
}

void ARSceneController::onDisableAR() {
    AlignPlane.reset();
    ResetScene();
}

}  // namespace Zorvik
