/*
 * Switches the head's cameras between mono, stereo and AR set-ups and dresses them with the look
 * of each loaded experience. View mode and environment events lead to UpdateCameras, which decides
 * from the current mode which rigs, listeners and tags are on. A loaded experience leads through
 * PostLoad to CopyCamera, or to ResetCameras when it brings no model camera. Both of these depend
 * on the snapshots taken in Start. The AR listener is made by a coroutine that waits for the local
 * avatar, with creatingARListener keeping it to one wait at a time.
 */
#include "xr/head/CameraRig.h"

#include <algorithm>

#include "avatar/live/AvatarIK.h"
#include "avatar/live/ZorvikAvatar.h"
#include "foundation/DetectedDevice.h"
#include "foundation/EventHandlers.h"
#include "foundation/TransformExt.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/render/FlareLayer.h"
#include "platform/render/RenderSettings.h"
#include "platform/xr/TrackedPoseDriver.h"
#include "xr/DemoCamera.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/head/Head.h"
#include "xr/reality/DynamicEnvironmentChanged.h"
#include "xr/reality/ViewModeChanged.h"
#include "xr/view/VRPostReprojection.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::CameraRig, "Zorvik.CameraRig", Engine::Field("MonoRig", &Zorvik::CameraRig::MonoRig),
                          Engine::Field("StereoRig", &Zorvik::CameraRig::StereoRig),
                          Engine::Field("Reticule", &Zorvik::CameraRig::Reticule),
                          Engine::Field("MonoCamera", &Zorvik::CameraRig::MonoCamera),
                          Engine::Field("MonoCameraListener", &Zorvik::CameraRig::MonoCameraListener),
                          Engine::Field("StereoCameraListener", &Zorvik::CameraRig::StereoCameraListener),
                          Engine::Field("SelfieCam", &Zorvik::CameraRig::SelfieCam),
                          Engine::Field("leftEye", &Zorvik::CameraRig::leftEye),
                          Engine::Field("rightEye", &Zorvik::CameraRig::rightEye),
                          Engine::Field("leftEyeSkybox", &Zorvik::CameraRig::leftEyeSkybox),
                          Engine::Field("rightEyeSkybox", &Zorvik::CameraRig::rightEyeSkybox),
                          Engine::Field("panoramaCapture", &Zorvik::CameraRig::panoramaCapture),
                          Engine::Field("DemoCamera", &Zorvik::CameraRig::DemoCamera),
                          Engine::Field("postReprojection", &Zorvik::CameraRig::postReprojection),
                          Engine::Field("overrideMono", &Zorvik::CameraRig::overrideMono),
                          Engine::Field("overrideStereo", &Zorvik::CameraRig::overrideStereo));

namespace Zorvik {

namespace {

// An unassigned reference is skipped, so callers can pass optional parts without testing them
// first.
void Enable(const Engine::Ref<BaseComponent>& c, bool on) {
    if (BaseComponent* b = c.get()) b->SetEnabled(on);
}

void SetSkyMaterial(const Engine::Ref<Engine::Skybox>& sky, std::shared_ptr<Engine::Material> material) {
    if (Engine::Skybox* s = sky.get()) s->material = std::move(material);
}

// Gives null both when there is no reprojection component and when that component has no camera,
// so callers need a single test.
Engine::Camera* ReprojectionCamera(const Engine::Ref<VRPostReprojection>& post) {
    VRPostReprojection* p = post.get();
    return p ? p->ReprojectionCamera.get() : nullptr;
}

}  // namespace

CameraRig::Sinks& CameraRig::SinksOf() { return Engine::Runtime::Get().Service<Sinks>(); }

// There is one sink per runtime and the last caller wins: a second owner replaces the first
// without any removal.
void CameraRig::SetListenerTransformSink(const void* owner, std::function<void(Engine::Transform*)> sink) {
    Sinks& s = SinksOf();
    s.trackedTransform = std::move(sink);
    s.owner = owner;
}

void CameraRig::RemoveListenerTransformSink(const void* owner) {
    Sinks& s = SinksOf();
    // A former owner that goes away late must not take down the sink its successor has installed
    // since.
    if (s.owner != owner) return;
    s.trackedTransform = nullptr;
    s.owner = nullptr;
}

// Stereo comes first: when both rigs are on, as with overrideMono in stereo VR, this gives the
// stereo rig. The test is activeInHierarchy, so a stereo rig under an inactive parent does not
// count.
Engine::Transform* CameraRig::ActiveRig() const {
    if (StereoRig && StereoRig->activeInHierarchy()) return StereoRig->transform();
    return MonoRig ? MonoRig->transform() : nullptr;
}

// The left eye stands for the stereo pair. The result can be null, also while the stereo rig is
// active but has no left eye; there is no fall back to the mono camera then.
Engine::Camera* CameraRig::ActiveCamera() const {
    if (StereoRig && StereoRig->activeInHierarchy()) return leftEye.get();
    return MonoCamera.get();
}

// Duplicates are kept: a handler added twice is called twice per eye render and needs two
// removals, since each removal erases only the first match.
void CameraRig::AddOnStereoPreRender(const Handler<void(bool)>& callback) { onStereoPreRender.push_back(callback); }

void CameraRig::RemoveOnStereoPreRender(const Handler<void(bool)>& callback) {
    auto it = std::find(onStereoPreRender.begin(), onStereoPreRender.end(), callback);
    if (it != onStereoPreRender.end()) onStereoPreRender.erase(it);
}

// Because a copy is walked, a handler removed by an earlier one still gets this call, and one
// added meanwhile is first called at the next render.
void CameraRig::OnStereoPreRender(bool left) {
    // A listener may remove itself: walk a copy.
    const auto listeners = onStereoPreRender;
    for (const auto& listener : listeners)
        if (listener) listener(left);
}

void CameraRig::OnStereoPostRender(bool) {}

// Without a left eye the rig's own transform becomes the parent, even when the left eye was asked
// for. Local position and rotation are cleared after the move, so the mono rig sits exactly on its
// parent.
void CameraRig::PlaceMonoRig(bool underLeftEye) {
    if (!MonoRig) return;
    Engine::Transform* parent = underLeftEye && leftEye ? leftEye->transform() : transform();
    Engine::Transform* t = MonoRig->transform();
    t->SetParent(parent, false);
    t->SetLocalPosition(Engine::Vector3::zero);
    t->SetLocalRotation(Engine::Quaternion::identity);
}

// Shows the mono rig at once instead of waiting for the next UpdateCameras. Setting overrideMono
// makes that later call keep the rig on in stereo VR.
void CameraRig::UseMonoRigAsMirrorDisplay(bool use) {
    overrideMono = true;
    PlaceMonoRig(use);
    if (MonoRig) MonoRig->SetActive(true);
}

// The live set-up by mode:
//   AR:           mono rig under the rig, the AR listener, tag on the mono rig;
//   magic window: mono rig under the rig (the stereo rig too with
//                 overrideStereo, which moves the tag to the left eye);
//   stereo VR:    the stereo rig, the tag on the left eye (the mono rig too
//                 with overrideMono, under the left eye).
void CameraRig::UpdateCameras() {
    const bool ar = ZorvikDynamicReality::isAR();
    const bool magic = ZorvikDynamicReality::isMagicWindow();
    // The flag matters here because the coroutine can wait many frames for the avatar, and each
    // mode event in that time comes through this line again.
    if (ar && !ARListener && !creatingARListener) StartCoroutine(CreateARListener());

    bool stereo = false;
    bool mono = false;
    // AR is tested first and leaves both flags false. Otherwise, in the magic window with
    // overrideStereo set, both become true; in stereo VR with overrideMono clear, stereo is true
    // and mono false.
    if (!ar) {
        stereo = magic ? overrideStereo : true;
        mono = magic ? true : overrideMono;
    }

    if (ARListener) Enable(ARListener, ar);
    Enable(StereoCameraListener, stereo);
    // In AR the mono listener stays off although the mono rig is shown below, because the AR
    // listener takes its place. Until that one has been created, none of the three is enabled.
    Enable(MonoCameraListener, mono);

    if (StereoRig) StereoRig->SetActive(stereo);
    if (MonoRig) MonoRig->SetActive(ar || mono);

    if (MonoRig && MonoRig->activeSelf()) {
        PlaceMonoRig(overrideMono && !magic);
        // The mono camera may have been used with another parent or screen shape, so its aspect
        // and both matrices are reset after the rig has been placed.
        if (Engine::Camera* camera = MonoCamera.get()) {
            camera->ResetAspect();
            camera->ResetProjectionMatrix();
            camera->ResetWorldToCameraMatrix();
        }
    }

    // The tag follows stereo, not mono: when both rigs are on, the left eye has it and the mono
    // rig is untagged, so the two never carry it together after this call.
    if (leftEye) leftEye->gameObject()->SetTag(stereo ? "MainCamera" : "Untagged");
    if (MonoRig) MonoRig->SetTag(stereo ? "Untagged" : "MainCamera");

    if (BaseComponent* reticule = Reticule.get()) {
        Engine::Transform* parent = stereo ? (leftEye ? leftEye->transform() : nullptr)
                                           : (MonoRig ? MonoRig->transform() : nullptr);
        // When the chosen parent is missing, the reticule stays where it was. Otherwise it moves
        // over and its local rotation is cleared, so that it faces along its new parent.
        if (parent) {
            reticule->transform()->SetParent(parent, true);
            reticule->transform()->SetLocalRotation(Engine::Quaternion::identity);
        }
    }

    if (DetectedDevice::isOculusRift)
        if (Engine::Camera* post = ReprojectionCamera(postReprojection)) post->gameObject()->SetActive(!magic);
}

// Start must have run before this. Until then the snapshots hold the struct's defaults, and those
// would be written onto the cameras.
void CameraRig::ResetCameras() {
    OriginalMonoCamera.CopyTo(MonoCamera.get());
    OriginalLeftCamera.CopyTo(leftEye.get());
    OriginalRightCamera.CopyTo(rightEye.get());
    SetSkyMaterial(leftEyeSkybox, nullptr);
    SetSkyMaterial(rightEyeSkybox, nullptr);
}

// Dresses the eye cameras, the mono camera and the reprojection camera after the model camera. A
// null model changes nothing. The order matters: the whole snapshot goes onto the eyes first, and
// later steps override parts of it, such as the near plane, clear flags and skybox.
void CameraRig::CopyCamera(Engine::Camera* model) {
    if (!model) return;
    Engine::Debug::Log("COPY CAMERA " + model->name());
    const CameraParameters params(model);
    params.CopyTo(leftEye.get());
    params.CopyTo(rightEye.get());

    Engine::Camera* mono = MonoCamera.get();
    if (mono) {
        // The mono camera draws a layer only when both the model and its own start mask allow it.
        // For example, a model mask of 0b1110 with a start mask of 0b0111 gives 0b0110. The start
        // mask is used rather than the current one, so repeated copies do not narrow it further.
        mono->cullingMask = model->cullingMask & OriginalMonoCamera.CullingMask;
        mono->nearClipPlane = NEAR_CLIP_PLANE;
        mono->farClipPlane = model->farClipPlane;
    }
    // Near is the rig's fixed distance and far is the model's. For the eyes this has to follow
    // CopyTo, which has just written the model's own near plane.
    auto clip = [&](Engine::Camera* camera) {
        if (!camera) return;
        camera->nearClipPlane = NEAR_CLIP_PLANE;
        camera->farClipPlane = model->farClipPlane;
    };
    clip(leftEye.get());
    clip(rightEye.get());
    if (leftEye && rightEye) clip(ReprojectionCamera(postReprojection));

    // The mono camera's flare layer takes over the model's on or off state. A model without a
    // flare layer leaves the mono camera's as it is.
    if (Engine::FlareLayer* modelFlare = model->GetComponent<Engine::FlareLayer>()) {
        Engine::FlareLayer* monoFlare = OriginalMonoCamera.FlareLayer.get();
        if (!OriginalMonoCamera.FlareLayer && mono) monoFlare = mono->gameObject()->AddComponent<Engine::FlareLayer>();
        if (monoFlare) monoFlare->SetEnabled(modelFlare->enabled());
    }

    StereoCubeMaps* cubes = model->GetComponent<StereoCubeMaps>();
    // The cast of a null pointer gives null, so a model without cube maps also clears the
    // reference left by the previous one.
    cubeMaps = Engine::Ref<BaseComponent>(dynamic_cast<BaseComponent*>(cubes));
    if (!leftEyeSkybox) Engine::Debug::Log("leftEyeSkybox= is null");
    if (!rightEyeSkybox) Engine::Debug::Log("rightEyeSkybox= is null");
    Engine::Debug::Log("CopyCamera - SingleCam code start ...");

    Engine::Skybox* monoSky = mono ? mono->GetComponent<Engine::Skybox>() : nullptr;
    // Without cube maps the model's ordinary skybox goes to both eyes and the mono camera, and the
    // single-camera set-up below is skipped. A model with no skybox clears all three materials, so
    // none lingers from the experience before.
    if (!cubes) {
        if (Engine::Skybox* modelSky = model->GetComponent<Engine::Skybox>()) {
            SetSkyMaterial(leftEyeSkybox, modelSky->material);
            SetSkyMaterial(rightEyeSkybox, modelSky->material);
            if (monoSky) monoSky->material = modelSky->material;
        } else {
            SetSkyMaterial(leftEyeSkybox, nullptr);
            SetSkyMaterial(rightEyeSkybox, nullptr);
            if (monoSky) monoSky->material = nullptr;
            if (mono) {
                mono->clearFlags = Engine::CameraClearFlags::Skybox;
                mono->backgroundColor = Engine::Color(0, 0, 0, 0);
            }
        }
        return;
    }

    // One camera renders both eyes from the stereo cube maps.
    const std::shared_ptr<Engine::Material> both = cubes->BothLeftAndRight();
    Engine::Camera* left = leftEye.get();
    if (!left) {
        Engine::Debug::Log("CameraRig - CopyCamera lefteye is null");
    } else {
        // This looks for a skybox on the left camera itself, while leftEyeSkybox is a separate
        // reference that may be unassigned. The eye references and the global sky are changed only
        // when there is a material to give them.
        if (Engine::Skybox* leftSky = left->GetComponent<Engine::Skybox>()) {
            leftSky->material = both;
            if (!both) {
                Engine::Debug::Log(
                    "CameraRig - CopyCamera: Set skyboxmaterial  null material: StereoCubemaps.Both needs to be set "
                    "for current scene");
            } else {
                SetSkyMaterial(leftEyeSkybox, both);
                SetSkyMaterial(rightEyeSkybox, both);
                Engine::RenderSettings::SetSkybox(both);
            }
        } else {
            Engine::Debug::Log("CameraRig - CopyCamera: No skybox to get from camera, disabling HDR :" + model->name());
        }
        left->allowHDR = false;
        if (rightEye) rightEye->allowHDR = false;
        // From here the left camera draws for both eyes, so the right one is switched off,
        // component and object alike; left on, it would render as well.
        left->stereoTargetEye = Engine::StereoTargetEyeMask::Both;
        if (Engine::Camera* right = rightEye.get()) {
            right->SetEnabled(false);
            right->gameObject()->SetActive(false);
        }
    }

    if (!mono) {
        Engine::Debug::Log("CameraRig - CopyCamera: MonoCamera is null");
        return;
    }
    if (monoSky) {
        Engine::Debug::Log("CameraRig - CopyCamera: ######## skybox not null - setting leftandright sky material ");
        monoSky->material = both;
    } else {
        Engine::Debug::Log("CameraRig - CopyCamera: ######## skybox IS null - cannot set sky material ");
    }
    // Without a sky material there is nothing to fill the background with, so clearing depth alone
    // keeps the colour already drawn.
    if (!both) {
        if (left) left->clearFlags = Engine::CameraClearFlags::Depth;
        mono->clearFlags = Engine::CameraClearFlags::Depth;
        Engine::Debug::Log(
            "CameraRig - CopyCamera: cubeMaps.bothLeftAndRight = null. No skycube, so Changing camera to Depth-clear "
            "only .");
    } else {
        if (left) left->clearFlags = Engine::CameraClearFlags::Skybox;
        mono->clearFlags = Engine::CameraClearFlags::Skybox;
        Engine::Debug::Log("CameraRig - CopyCamera: cubeMaps.bothLeftAndRight set to " + both->name());
    }
    mono->nearClipPlane = NEAR_CLIP_PLANE;
    mono->farClipPlane = model->farClipPlane;
    mono->allowHDR = false;
    Engine::Debug::Log("CopyCamera - SingleCam code End.");
}

// Takes the last experience's sky off the eyes and turns the head object back to no local
// rotation, if a head exists. Camera settings are left to ResetCameras.
void CameraRig::OnResetWorldEvent() {
    Engine::Debug::Log("setting skybox mat to null");
    SetSkyMaterial(leftEyeSkybox, nullptr);
    SetSkyMaterial(rightEyeSkybox, nullptr);
    if (Head::exists()) Head::instance()->transform()->SetLocalRotation(Engine::Quaternion::identity);
}

// Makes the listener that hangs from the local avatar's head bone. The loop has no time limit: it
// tries again every frame until the avatar has one.
Engine::Coroutine CameraRig::CreateARListener() {
    creatingARListener = true;
    Engine::Transform* headBone = nullptr;
    for (;;) {
        // Any link of this chain can be missing while the avatar loads. The whole chain is looked
        // up afresh after each wait, so no pointer into the avatar is kept across a frame.
        ZorvikAvatar* avatar = ZorvikAvatar::LocalInstance();
        BaseComponent* customisation = avatar ? avatar->GetAvatarCustomisation() : nullptr;
        AvatarIK* ik = customisation ? customisation->GetComponent<AvatarIK>() : nullptr;
        headBone = ik ? ik->NeckChainHead() : nullptr;
        if (headBone) break;
        co_await Engine::NextFrame();
    }

    Engine::GameObject* go = Engine::GameObject::Create("ARListener");
    go->transform()->SetParent(headBone, false);
    go->transform()->SetLocalPosition(Engine::Vector3::zero);
    go->transform()->SetLocalEulerAngles(Engine::Vector3(-90, 0, 90));
    Engine::Component* added = nullptr;
    // The listener type is found by name at run time. If it is not registered, the error is logged
    // and ARListener stays empty, while the new object remains under the head bone.
    if (const Engine::ComponentType* type = Engine::ComponentRegistry::Find(kListenerType)) added = type->add(*go);
    if (!added) Engine::Debug::LogError(std::string("CameraRig: no component type ") + kListenerType);
    ARListener = Engine::Ref<BaseComponent>(dynamic_cast<BaseComponent*>(added));
    // The mode may have changed during the wait, so the listener starts disabled and UpdateCameras
    // enables it only if AR is still on.
    Enable(ARListener, false);

    // The creating flag is still set during this call, so UpdateCameras cannot start a second
    // coroutine even when no listener could be added.
    UpdateCameras();
    creatingARListener = false;
    // The sink is read only now, after the wait, so one installed in the meantime is still told of
    // the new transform.
    if (const Sinks& s = SinksOf(); s.trackedTransform) s.trackedTransform(go->transform());
}

// The model reference is taken by value, so it lives in the coroutine's own frame and does not
// depend on the event that supplied it. There is no wait inside: the work is done in a single
// step.
Engine::Coroutine CameraRig::PostLoad(Engine::Ref<Engine::Camera> model) {
    // The out-of-bounds wait belongs to positional tracking, which this
    // build's device profile leaves out.
    if (!model)
        ResetCameras();
    else
        CopyCamera(model.get());
    co_return;
}

void CameraRig::Awake() {
    // An existing pose driver is reused and one is added only when missing. Either way it is set
    // to the centre pose and to rotation only, so tracking turns the rig without moving it.
    auto* driver = GetComponent<Engine::TrackedPoseDriver>();
    if (!driver) driver = gameObject()->AddComponent<Engine::TrackedPoseDriver>();
    if (driver) {
        driver->SetPoseSource(Engine::TrackedPoseDriver::DeviceType::GenericXRDevice,
                              Engine::TrackedPoseDriver::TrackedPose::Center);
        driver->trackingType = Engine::TrackedPoseDriver::TrackingType::RotationOnly;
    }
}

// These snapshots must be taken before any experience changes the cameras. ResetCameras writes
// them back, and CopyCamera limits the mono mask by the first of them. A missing camera yields the
// defaults.
void CameraRig::Start() {
    OriginalMonoCamera = CameraParameters(MonoCamera.get());
    OriginalLeftCamera = CameraParameters(leftEye.get());
    OriginalRightCamera = CameraParameters(rightEye.get());
    if (DetectedDevice::isOculusRift || DetectedDevice::isGearVR)
        if (VRPostReprojection* post = postReprojection.get()) post->gameObject()->SetActive(true);
}

void CameraRig::OnEnable() {
    EventHandlers::Add(MakeHandler(this, &CameraRig::OnViewModeChanged));
    EventHandlers::Add(MakeHandler(this, &CameraRig::OnResetWorld));
    EventHandlers::Add(MakeHandler(this, &CameraRig::OnPostLoadExperience));
    EventHandlers::Add(MakeHandler(this, &CameraRig::OnDynamicEnvironmentChanged));
    // Mode changes that happened while the rig was disabled were not heard, so the set-up is
    // brought up to date once the handlers are in place.
    UpdateCameras();
}

void CameraRig::OnDisable() {
    EventHandlers::Remove(MakeHandler(this, &CameraRig::OnViewModeChanged));
    EventHandlers::Remove(MakeHandler(this, &CameraRig::OnResetWorld));
    EventHandlers::Remove(MakeHandler(this, &CameraRig::OnPostLoadExperience));
    EventHandlers::Remove(MakeHandler(this, &CameraRig::OnDynamicEnvironmentChanged));
    // With the flag cleared, the UpdateCameras call in the next OnEnable can start the wait for
    // the avatar again if AR is on and there is still no listener.
    creatingARListener = false;
}

void CameraRig::Update() {
    // Covers AR without a listener when no event arrives to trigger UpdateCameras. Once the
    // coroutine has set its flag, this stays quiet for the length of the wait.
    if (!creatingARListener && ZorvikDynamicReality::isAR() && !ARListener) UpdateCameras();
}

void CameraRig::OnViewModeChanged(const void*, ViewModeChanged&) { UpdateCameras(); }
void CameraRig::OnDynamicEnvironmentChanged(const void*, DynamicEnvironmentChanged&) { UpdateCameras(); }
void CameraRig::OnResetWorld(const void*, ExperienceCatalogue::ResetWorld&) { OnResetWorldEvent(); }

// An experience without a model camera is passed on as well, since PostLoad takes the empty
// reference as the signal to restore the start settings.
void CameraRig::OnPostLoadExperience(const void*, ExperienceCatalogue::Loaded& e) {
    StartCoroutine(PostLoad(e.modelCamera));
}

}  // namespace Zorvik
