#pragma once
// The AR platform adapter, the app's only IARPlatform: starts and stops the
// AR session and the camera image behind the scene (a new session component,
// with the old configuration, each time AR goes off), makes the camera rig
// follow the session, checks that the AR service is available and leads the
// user through installing or updating it, feeds new surfaces and the point
// cloud to ARSupport and serves the light estimate.
//
// A singleton on the object of "Platforms/GoogleAR/ZorvikGoogleAR", which
// boot places; on its first frame it creates ARSupport with itself as the
// platform. The availability check, the install flow and the session
// re-creation run as tasks of the reality switch, so they outlive this
// object's inactivity (it is inactive whenever AR is off); the start task is
// this object's and ends with its deactivation, and the wait for the
// session's configuration (for automatic focus) runs only while it is active.
//
// Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "ar/GoogleARAmbient.h"
#include "ar/GoogleARPlaneManager.h"
#include "ar/GoogleARPointCloud.h"
#include "ar/IARPlatform.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/Singleton.h"
#include "platform/ar/ARCoreBackgroundRenderer.h"
#include "platform/ar/ARCoreSession.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/render/Material.h"

namespace Zorvik {

class GoogleARSupport : public Singleton<GoogleARSupport>, public IARPlatform {
public:
    static constexpr double kAvailabilityLimit_s = 5.0;
    static constexpr const char* kCameraConfigFilterResource = "ARCoreCameraConfigFilter";

    // Scene data.
    Engine::Ref<GoogleARPointCloud> m_cloud_visualiser;
    Engine::Ref<GoogleARPlaneManager> m_ar_plane_manager;
    Engine::Ref<GoogleARAmbient> m_ambient;
    Engine::Ref<Engine::ARCoreSession> m_ar_session;
    std::shared_ptr<Engine::Material> BackgroundRendererMaterial;
    Engine::Ref<Engine::ARCoreBackgroundRenderer> m_ar_background_renderer;
    bool m_create_background_renderer = true;

    // --- IARPlatform ---
    std::string PlatformName() const override { return "Google ARCore"; }
    bool enablePlatform() override;
    void disablePlatform() override;
    bool isPlatformEnabled() const override { return m_platform_enabled; }
    float getAmbientLightEstimate() const override;
    void checkIfARSupported(std::function<void()> SupportedCallback,
                            std::function<void()> NotSupportedCallback) override;

    void showPointCloud(bool show);
    bool autoFocus() const { return autoFocusSet; }
    bool checkRunning() const { return static_cast<bool>(m_check_compatibility); }
    bool installRunning() const { return static_cast<bool>(m_handle_install); }

    void Start() override;
    void LateUpdate() override;

protected:
    void Wake() override;

private:
    using Callback = std::function<void()>;
    // After the updates of each frame while this object is active, until the
    // session's configuration exists: then automatic focus, once for the run.
    void WaitForCofig();
    Engine::Coroutine DoStart();
    Engine::Coroutine ReCreateSession();
    Engine::Coroutine CheckARCompatibility(Callback SupportedCallback, Callback NotSupportedCallback);
    Engine::Coroutine HandleInstall(Callback SupportedCallback, Callback NotSupportedCallback,
                                    LocalizedStrings DialogString);
    Engine::Coroutine DisplayUnknown(Callback callback);
    Engine::Coroutine DisplayNotSupported(Callback callback);
    Engine::Coroutine DisplayMessage(LocalizedStrings message, Callback callback);
    void StartInstall(Callback SupportedCallback, Callback NotSupportedCallback, LocalizedStrings DialogString);

    // A task that must outlive this object's inactivity: on the reality
    // switch (the owner is kept so that a newer request can stop it).
    struct LongTask {
        Engine::Ref<Engine::Behaviour> owner;
        Engine::CoroutineHandle handle;
        explicit operator bool() const { return owner && handle.IsRunning(); }
        void Stop();
    };
    LongTask RunOnRealitySwitch(Engine::Coroutine task, const char* what);

    bool m_broken = false;
    bool m_platform_enabled = false;
    bool connected = false;
    bool autoFocusSet = false;
    Engine::Ref<Engine::Transform> m_camera_rig;
    bool m_camera_rig_looked_up = false;
    LongTask m_check_compatibility;
    LongTask m_handle_install;
};

}  // namespace Zorvik
