#include "ar/ARSupport.h"

#include "foundation/DetectedDevice.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ARSupport, "Zorvik.ARSupport",
                          Engine::Field("sceneController", &Zorvik::ARSupport::sceneController));

namespace Zorvik {

void ARSupport::Wake() {
    Singleton<ARSupport>::Wake();
    if (instance() != this || !DetectedDevice::isDynamicReality) return;
    m_registered = true;
    ZorvikDynamicReality::setARToggler(this);
    ZorvikDynamicReality::sides().parkARScene.Set(this, [] {
        if (!ARSupport::exists()) return;
        ARSupport* ar = ARSupport::instance();
        ar->showARPlanes(false);
        if (ar->sceneController) ar->sceneController->forceFadeOutDestination();
    });
}

void ARSupport::Teardown() {
    if (m_registered) {
        ZorvikDynamicReality::clearARToggler(this);
        ZorvikDynamicReality::sides().parkARScene.Remove(this);
    }
    Singleton<ARSupport>::Teardown();
}

Engine::Coroutine ARSupport::enableAR(bool) {
    if (NetBehaviourAvatar* avatar = NetBehaviourAvatar::localInstance()) avatar->SnapToCorrectSeat();
    // Nothing to enable without an AR platform.
    Engine::Debug::LogError("ARSupport: no AR platform in this build; AR stays off.");
    co_return;
}

Engine::Coroutine ARSupport::disableAR() {
    m_arEnabled = false;
    m_setupComplete = false;
    if (sceneController) sceneController->ResetScene();
    co_await Engine::NextFrame();
}

void ARSupport::checkARCompatible(std::function<void()>, std::function<void()> NotSupportedCallback) {
    // No AR platform is set: not supported, at once.
    if (NotSupportedCallback) NotSupportedCallback();
}

}  // namespace Zorvik
