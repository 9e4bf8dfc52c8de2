#pragma once
// The camera rig under the head: two alternative set-ups, the mono rig (one
// camera: magic window, AR, or a mirror of the left eye) and the stereo rig
// (left and right eye cameras with skyboxes, stereo VR). UpdateCameras picks
// the live one on every view-mode or reality change; each loaded
// experience's model camera gives its scene settings to the cameras; in AR
// an audio listener rides on the local avatar's head; listeners run just
// before each eye renders.
//
// The listeners, the reticule, the capture components and a model camera's
// stereo cube maps belong to higher layers: they are held as plain
// components (the cube maps through the StereoCubeMaps interface their
// component implements), and the AR listener is added by its registered
// name. The object the audio system's listener follows is handed to the sink
// the audio system installs (SetListenerTransformSink).
//
// Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "foundation/BaseComponent.h"
#include "foundation/Handler.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Skybox.h"
#include "xr/head/CameraParameters.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class DemoCamera;
class VRPostReprojection;
struct ViewModeChanged;
struct DynamicEnvironmentChanged;

class CameraRig : public BaseComponent {
public:
    static constexpr float NEAR_CLIP_PLANE = 0.05f;
    static constexpr const char* s_postReprojectionLayerName = "VR Post Reprojection";
    static constexpr const char* kListenerType = "Zorvik.ZorvikAudioListener";

    // What the rig reads of a model camera's stereo cube-map component.
    class StereoCubeMaps {
    public:
        virtual ~StereoCubeMaps() = default;
        // The sky material for both eyes; may be none.
        virtual std::shared_ptr<Engine::Material> BothLeftAndRight() const = 0;
    };

    // The transform the audio system's listener is to follow (per runtime):
    // installed by the audio system while it exists.
    struct Sinks {
        explicit Sinks(Engine::Runtime&) {}
        std::function<void(Engine::Transform*)> trackedTransform;
        const void* owner = nullptr;
    };
    static void SetListenerTransformSink(const void* owner, std::function<void(Engine::Transform*)> sink);
    static void RemoveListenerTransformSink(const void* owner);

    // --- Scene data ---
    Engine::Ref<Engine::GameObject> MonoRig;
    Engine::Ref<Engine::GameObject> StereoRig;
    Engine::Ref<BaseComponent> Reticule;
    Engine::Ref<Engine::Camera> MonoCamera;
    Engine::Ref<BaseComponent> MonoCameraListener;
    Engine::Ref<BaseComponent> StereoCameraListener;
    Engine::Ref<BaseComponent> ARListener;  // made at run time
    Engine::Ref<BaseComponent> SelfieCam;
    Engine::Ref<Engine::Camera> leftEye;
    Engine::Ref<Engine::Camera> rightEye;
    Engine::Ref<Engine::Skybox> leftEyeSkybox;
    Engine::Ref<Engine::Skybox> rightEyeSkybox;
    Engine::Ref<BaseComponent> panoramaCapture;
    Engine::Ref<Zorvik::DemoCamera> DemoCamera;
    Engine::Ref<VRPostReprojection> postReprojection;

    // --- State ---
    CameraParameters OriginalMonoCamera;
    CameraParameters OriginalLeftCamera;
    CameraParameters OriginalRightCamera;
    std::vector<Handler<void(bool)>> onStereoPreRender;
    Engine::Ref<BaseComponent> cubeMaps;
    bool overrideMono = false;
    bool overrideStereo = false;
    bool creatingARListener = false;

    // The stereo rig's transform while it is active in the hierarchy, else the mono rig's.
    Engine::Transform* ActiveRig() const;
    // The left eye while the stereo rig is active in the hierarchy, else the mono camera.
    Engine::Camera* ActiveCamera() const;

    void AddOnStereoPreRender(const Handler<void(bool)>& callback);
    // Removes the first callback equal to it (same target and method).
    void RemoveOnStereoPreRender(const Handler<void(bool)>& callback);
    // Every listener in order, with true for the left eye.
    void OnStereoPreRender(bool left);
    void OnStereoPostRender(bool left);

    // Sets overrideMono (whatever `use` is) and makes the mono rig live under
    // the left eye (use) or the rig.
    void UseMonoRigAsMirrorDisplay(bool use);

    // Makes the set-up of the current view mode live (see the .cpp).
    void UpdateCameras();
    // The start snapshots back onto the cameras, eye skyboxes cleared.
    void ResetCameras();
    // The model camera's scene settings onto the rig's cameras.
    void CopyCamera(Engine::Camera* model);
    void OnResetWorldEvent();
    // Waits frame by frame for the local avatar's IK, then puts a disabled
    // listener "ARListener" on its head.
    Engine::Coroutine CreateARListener();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnViewModeChanged(const void* sender, ViewModeChanged& e);
    void OnDynamicEnvironmentChanged(const void* sender, DynamicEnvironmentChanged& e);
    void OnResetWorld(const void* sender, ExperienceCatalogue::ResetWorld& e);
    void OnPostLoadExperience(const void* sender, ExperienceCatalogue::Loaded& e);
    Engine::Coroutine PostLoad(Engine::Ref<Engine::Camera> model);
    void PlaceMonoRig(bool underLeftEye);
    static Sinks& SinksOf();
};

}  // namespace Zorvik
