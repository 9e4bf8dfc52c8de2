#pragma once
// The AR side of the reality switch. It registers itself as the switch's AR
// toggle when it wakes on a device profile with dynamic reality.
//
// This build has no AR platform (no ARCore binding): the compatibility check
// answers "not supported" at once and AR is never enabled, so no switch to
// AR can start from the reality menu.

#include <functional>

#include "ar/ARSceneController.h"
#include "foundation/Singleton.h"
#include "platform/engine/Ref.h"
#include "xr/reality/IARToggle.h"

namespace Zorvik {

class ARSupport : public Singleton<ARSupport>, public IARToggle {
public:
    // Scene data: the controller that places the experience on a plane.
    Engine::Ref<ARSceneController> sceneController;

    bool isAREnabled() const override { return m_arEnabled; }
    bool isARSetupComplete() const override { return m_setupComplete; }
    Engine::Coroutine enableAR(bool skip_setup) override;
    Engine::Coroutine disableAR() override;
    void checkARCompatible(std::function<void()> SupportedCallback,
                           std::function<void()> NotSupportedCallback) override;
    bool isSyncedToPlane() const override { return sceneController && sceneController->syncedToPlane; }

    // Shows or hides the detected-plane visuals and the point cloud.
    void showARPlanes(bool show) { m_showPlanes = show; }
    bool planesShown() const { return m_showPlanes; }

protected:
    void Wake() override;
    void Teardown() override;

private:
    bool m_arEnabled = false;
    bool m_setupComplete = false;
    bool m_showPlanes = false;
    bool m_registered = false;
};

}  // namespace Zorvik
