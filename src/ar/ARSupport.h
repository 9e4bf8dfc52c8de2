#pragma once
// The AR side of the reality switch (its IARToggle) and the hub through which
// the AR parts reach the AR platform and the four AR components on its own
// object: the scene placement, the plane registry, the ray caster and the
// point-cloud view.
//
// One per run: the platform adapter makes it with Load from the resource
// "ARSupport" and hands itself over as the platform. Its object is inactive
// while AR is off, so the four components only run in AR. Enabling AR
// snapshots the mono camera (once per way in) and gives it the AR field of
// view; disabling restores the latest snapshot. After an experience load in
// AR the mono camera clears depth only, so the camera image behind the scene
// stays visible.
//
// Main thread only.

#include <functional>
#include <memory>
#include <optional>

#include "ar/ARPlaneManager.h"
#include "ar/ARPointCloudVisualizer.h"
#include "ar/ARRaycaster.h"
#include "ar/ARSceneController.h"
#include "ar/IARPlatform.h"
#include "foundation/Singleton.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Camera.h"
#include "xr/head/CameraParameters.h"
#include "xr/reality/IARToggle.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class ARSupport : public Singleton<ARSupport>, public IARToggle {
public:
    static constexpr const char* c_ambient_light_property_name = "_GlobalLightEstimation";
    static constexpr const char* kResource = "ARSupport";
    static constexpr const char* kStartupMenuResource = "ARStartupMenu";
    static constexpr float kARFieldOfView = 60.0f;
    // Seconds the start-up menu stays after the user has finished.
    static constexpr double kStartupMenuLinger_s = 2.0;

    // The source of manual plane ids ("1", "2", ...), for the whole run.
    struct Counter {
        explicit Counter(Engine::Runtime&) {}
        int counter = 1;
    };

    // Scene data of the resource.
    Engine::Ref<ARSceneController> m_scene_controller;
    Engine::Ref<Zorvik::ARRaycaster> m_ar_raycaster;
    Engine::Ref<ARPointCloudVisualizer> m_ar_visualiser;
    Engine::Ref<ARPlaneManager> m_ar_plane_manager;

    ARSceneController* SceneController() const { return m_scene_controller.get(); }
    Zorvik::ARRaycaster* ARRaycaster() const { return m_ar_raycaster.get(); }
    ARPointCloudVisualizer* PointCloudVisualiser() const { return m_ar_visualiser.get(); }
    ARPlaneManager* PlaneManager() const { return m_ar_plane_manager.get(); }
    // The platform, or none (never set, or its component is gone).
    IARPlatform* ARPlatform() const;

    // Loads the resource, keeps it across scene loads, gives it the platform
    // and then the enabled state.
    static void Load(IARPlatform* platform, bool enable_AR);
    // Set once; a second call is refused with an error.
    void setPlatform(IARPlatform* platform);
    void setAREnabled(bool enabled);
    void showARPlanes(bool show);
    // The platform's estimate with values below 1 lifted halfway to 1.
    float getAmbientLightEstimate() const;
    // A manual plane 1 m in front of the camera; with alignment it is cast
    // at a quarter second later.
    void SpawnARPlane(bool shouldAlignDiarama);
    Engine::Coroutine WaitThenCastRay(double time_s);
    static bool ARExistsAndEnabled();

    // The last component check.
    bool verifiedOk() const { return m_ar_verified_ok; }
    // The snapshot of the mono camera taken on the latest way into AR.
    const std::optional<CameraParameters>& vrCameraParameters() const { return m_vr_cam_params; }

    // --- IARToggle ---
    bool isAREnabled() const override { return m_ar_enabled; }
    bool isARSetupComplete() const override { return m_ar_setup_complete; }
    Engine::Coroutine enableAR(bool skip_setup) override;
    Engine::Coroutine disableAR() override;
    void checkARCompatible(std::function<void()> SupportedCallback,
                           std::function<void()> NotSupportedCallback) override;
    bool isSyncedToPlane() const override { return m_scene_controller && m_scene_controller->isSynced(); }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void Wake() override;
    void Teardown() override;

private:
    // Fills unset references from this object; false (and this component
    // disabled) when one is missing.
    bool verifyARComponents();
    void OnPostLoadExperience(const void* sender, ExperienceCatalogue::Loaded& e);

    bool m_ar_verified_ok = false;
    bool m_ar_enabled = false;
    bool m_ar_setup_complete = false;
    IARPlatform* m_ar_platform = nullptr;
    // The platform's component when it is one: the platform counts as gone with it.
    Engine::Ref<Engine::Component> m_ar_platform_owner;
    bool m_platform_is_component = false;
    std::optional<CameraParameters> m_vr_cam_params;
    std::optional<Engine::CameraClearFlags> m_original_camera_clear_flags;
    bool m_registered = false;
    bool m_listening = false;
};

}  // namespace Zorvik
