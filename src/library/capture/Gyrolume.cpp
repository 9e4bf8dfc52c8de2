/*
 * Renders the scene from a rig of views around one point and reprojects them into an
 * equirectangular picture, either from six cube faces or from a ring of views that gives each eye
 * its own image. A capture runs as one coroutine: it builds the rig if needed, renders each view
 * into a shared render texture, copies that texture into a slot of a compute buffer, converts the
 * slots on the GPU or CPU, and hands the finished texture to the selfie camera. The sizes, kernel
 * ids and fields of view computed when the rig is built are shared by rendering and conversion, so
 * the two must agree on image order and slot layout. Temporary changes to the avatar's head, the
 * quality level and the screen overlays belong to a state object that undoes them on any exit.
 */
#include "library/capture/Gyrolume.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/definition/RejigMask.h"
#include "avatar/live/ZorvikAvatar.h"
#include "library/capture/ImageEffectCopyCamera.h"
#include "library/capture/ScreenFadeControl.h"
#include "library/capture/SelfieCam.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Rect.h"
#include "platform/render/Camera.h"
#include "platform/render/ComputeBuffer.h"
#include "platform/render/ComputeShader.h"
#include "platform/render/Material.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderCapture.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Gyrolume, "Zorvik.Gyrolume",
                          Engine::Field("qualitySetting", &Zorvik::Gyrolume::qualitySetting),
                          Engine::Field("captureStereoscopic", &Zorvik::Gyrolume::captureStereoscopic),
                          Engine::Field("interpupillaryDistance", &Zorvik::Gyrolume::interpupillaryDistance),
                          Engine::Field("numCirclePoints", &Zorvik::Gyrolume::numCirclePoints),
                          Engine::Field("panoramaWidth", &Zorvik::Gyrolume::panoramaWidth),
                          Engine::Field("ssaaFactor", &Zorvik::Gyrolume::ssaaFactor),
                          Engine::Field("useDefaultOrientation", &Zorvik::Gyrolume::useDefaultOrientation),
                          Engine::Field("useGpuTransform", &Zorvik::Gyrolume::useGpuTransform),
                          Engine::Field("cpuMillisecondsPerFrame", &Zorvik::Gyrolume::cpuMillisecondsPerFrame),
                          Engine::Field("fadeDuringCapture", &Zorvik::Gyrolume::fadeDuringCapture),
                          Engine::Field("fadeTime", &Zorvik::Gyrolume::fadeTime),
                          Engine::Field("fadeColor", &Zorvik::Gyrolume::fadeColor),
                          Engine::Field("fadeMaterial", &Zorvik::Gyrolume::fadeMaterial),
                          Engine::Field("convertPanoramaShader", &Zorvik::Gyrolume::convertPanoramaShader),
                          Engine::Field("convertPanoramaStereoShader", &Zorvik::Gyrolume::convertPanoramaStereoShader),
                          Engine::Field("textureToBufferShader", &Zorvik::Gyrolume::textureToBufferShader),
                          Engine::Field("enableDebugging", &Zorvik::Gyrolume::enableDebugging));

namespace Zorvik {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// Holds the current instance as a service of the runtime instead of in a plain static. The
// constructor takes the runtime because that is the form the service is declared with; it keeps
// nothing from it.
struct Registration {
    explicit Registration(Engine::Runtime&) {}
    Engine::Ref<Gyrolume> instance;
};

Registration& Reg() { return Engine::Runtime::Get().Service<Registration>(); }

// Gives null when there is no local avatar, and also when its clothes object is not a
// ChangeClothes, so callers test the result once for both cases.
ChangeClothes* LocalClothes() {
    ZorvikAvatar* avatar = ZorvikAvatar::LocalInstance();
    return avatar ? dynamic_cast<ChangeClothes*>(avatar->GetChangeClothes()) : nullptr;
}

// The engine's camera copy: the source's settings and its world pose.
void CopyCamera(Engine::Camera& to, const Engine::Camera& from) {
    to.cullingMask = from.cullingMask;
    to.depth = from.depth;
    to.backgroundColor = from.backgroundColor;
    to.clearFlags = from.clearFlags;
    to.nearClipPlane = from.nearClipPlane;
    to.farClipPlane = from.farClipPlane;
    to.fieldOfView = from.fieldOfView;
    to.allowHDR = from.allowHDR;
    to.depthTextureMode = from.depthTextureMode;
    to.stereoTargetEye = from.stereoTargetEye;
    to.rect = from.rect;
    // The target texture and the field of view are copied like the rest, but the capture loop
    // overwrites both on the rig camera after this call.
    to.targetTexture = from.targetTexture;
    to.useOcclusionCulling = from.useOcclusionCulling;
    to.renderingPath = from.renderingPath;
    // A matrix is set just for a source that has its own; otherwise the projection is left to
    // follow from the field of view and aspect.
    if (from.hasCustomProjection()) to.SetProjectionMatrix(from.projectionMatrix());
    to.transform()->SetPositionAndRotation(from.transform()->position(), from.transform()->rotation());
}

// The path a camera renders with; the player setting is forward.
bool Deferred(const Engine::Camera& camera) {
    return camera.renderingPath == Engine::RenderingPath::DeferredLighting ||
           camera.renderingPath == Engine::RenderingPath::DeferredShading;
}

// Clamping t means this does not extrapolate: a weight slightly below 0 or above 1 from a sample
// at an image edge yields one of the two end values.
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// Blends the four channels in float and truncates back to a byte, so going from 10 to 20 at t =
// 0.55 gives 15.5 and is stored as 15.
Engine::Color32 LerpColor32(Engine::Color32 a, Engine::Color32 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const auto ch = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t);
    };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

}  // namespace

Gyrolume* Gyrolume::instance() { return Reg().instance.get(); }

// The first instance to wake takes the registration. A second one logs an error and stays
// unregistered, leaving the first in place.
void Gyrolume::Awake() {
    if (Reg().instance && Reg().instance.get() != this) {
        Engine::Debug::LogError("More than one Gyrolume instance detected.");
        return;
    }
    Reg().instance = Engine::Ref<Gyrolume>(this);
    m_registered = true;
}

// Takes the rig down first, then clears the registration if it still points here. The double test
// keeps the destruction of a duplicate from unregistering the live instance.
void Gyrolume::OnDestroy() {
    Cleanup();
    if (m_registered && Reg().instance.get() == this) Reg().instance = nullptr;
}

void Gyrolume::Log(const std::string& s) const {
    if (enableDebugging) Engine::Debug::Log(s);
}

void Gyrolume::ReportOutOfGraphicsMemory() { throw std::runtime_error(kOutOfGraphicsMemory); }

// Scales eye separation by latitude, where 0 is the horizon and 1 or -1 a pole. The constants pin
// the ends: at 0 the result is 1.5819767 - 0.5819767 = 1, at 1 it falls to about 0, and at 0.5 it
// is about 0.65. Stereo depth therefore fades out towards the poles, where left and right lose
// their meaning.
float Gyrolume::IpdScaleFunction(float latitudeNormalized) {
    return std::exp(-latitudeNormalized * latitudeNormalized) * 1.5819767f - 0.5819767f;
}

// Looks for a camera on this same object. Without one the list is empty, which the capture answers
// with a warning and an early end.
std::vector<Engine::Camera*> Gyrolume::GetCaptureCameras() {
    std::vector<Engine::Camera*> cameras;
    if (auto* camera = GetComponent<Engine::Camera>()) cameras.push_back(camera);
    return cameras;
}

// Skips overlays whose objects have been destroyed in the meantime, for example along with the
// camera that carried them.
void Gyrolume::SetFadersEnabled(const std::vector<Engine::Ref<ScreenFadeControl>>& fadeControls, bool value) {
    for (const auto& f : fadeControls)
        if (f) f->SetEnabled(value);
}

// Raises the overlay's alpha from 0 to 1 over fadeTime seconds, so with fadeTime 0.5 it stands at
// 0.5 after a quarter of a second. The overlays stay enabled on return and FadeIn or their
// destruction ends them. The list is taken by value because the coroutine outlives the call that
// starts it.
Engine::Coroutine Gyrolume::FadeOut(std::vector<Engine::Ref<ScreenFadeControl>> fadeControls) {
    Log("Doing fade out");
    double elapsed = 0;
    Engine::Color c = fadeColor;
    c.a = 0;
    if (fadeMaterial) fadeMaterial->SetColor(c);
    SetFadersEnabled(fadeControls, true);
    while (elapsed < fadeTime) {
        co_await Engine::WaitForEndOfFrame();
        elapsed += Engine::Time::deltaTime();
        c.a = std::clamp(static_cast<float>(elapsed / fadeTime), 0.0f, 1.0f);
        if (fadeMaterial) fadeMaterial->SetColor(c);
    }
}

// Mirrors FadeOut, taking alpha from 1 down to 0 and then disabling the overlays. The end test
// comes after the wait, so at least one frame passes before they go.
Engine::Coroutine Gyrolume::FadeIn(std::vector<Engine::Ref<ScreenFadeControl>> fadeControls) {
    Log("Fading back in");
    double elapsed = 0;
    Engine::Color c = fadeColor;
    if (fadeMaterial) fadeMaterial->SetColor(c);
    for (;;) {
        co_await Engine::WaitForEndOfFrame();
        elapsed += Engine::Time::deltaTime();
        c.a = 1 - std::clamp(static_cast<float>(elapsed / fadeTime), 0.0f, 1.0f);
        if (fadeMaterial) fadeMaterial->SetColor(c);
        if (elapsed >= fadeTime) break;
    }
    SetFadersEnabled(fadeControls, false);
}

// --- The rig ---

void Gyrolume::Cleanup() {
    // The script and the camera sit on the last rig object, so they go before it does.
    if (copyCameraScript) Engine::Object::DestroyImmediate(copyCameraScript.get());
    if (cam) Engine::Object::DestroyImmediate(cam.get());
    // Each rig object is the parent of the next, so walking backwards destroys children before
    // their parents.
    for (auto it = camGos.rbegin(); it != camGos.rend(); ++it)
        if (*it) Engine::Object::DestroyImmediate(it->get());
    copyCameraScript = nullptr;
    cam = nullptr;
    camGos.clear();
    cubemapRenderTexture.reset();
    convertPanoramaKernelIdxs.clear();
    // Swapping with an empty vector gives the memory back at once, whereas clear() would keep the
    // capacity, and these arrays can hold many full camera images.
    std::vector<std::uint32_t>().swap(cameraPixels);
    std::vector<std::uint32_t>().swap(resultPixels);
    numCameras = -1;
    hFov = vFov = -1;
    // Resetting the ids keeps a kernel index from an earlier build from being used after the
    // shaders or settings have changed.
    textureToBufferIdx = renderStereoIdx = convertPanoramaKernelIdx = -1;
    convertPanoramaYPositiveKernelIdx = convertPanoramaYNegativeKernelIdx = -1;
    // RenderView reads a single pixel into this texture, so one pixel is enough. It is made here
    // because each build runs Cleanup first and thus starts with a fresh one.
    forceWaitTexture = std::make_shared<Engine::Texture2D>(1, 1, Engine::TextureFormat::ARGB32, false);
}

// Makes the build all or nothing: when a step throws, the partly built rig is removed before the
// error goes on to the caller.
void Gyrolume::Reinitialize() {
    try {
        ReinitializeBody();
    } catch (...) {
        Cleanup();
        throw;
    }
}

void Gyrolume::ReinitializeBody() {
    Log("Settings changed, calling Reinitialize()");
    // This test stands before Cleanup and returns without throwing, so an unsupported device
    // leaves the state as it was. The capture notices by testing rigBuilt() afterwards.
    if (!Engine::ComputeShader::SupportedOnDevice()) {
        Engine::Debug::LogWarning(
            "Gyrolume requires compute shaders. Your system does not support them. On PC, compute shaders require "
            "DirectX 11, Windows Vista or later, and a GPU capable of Shader Model 5.0.");
        return;
    }
    Cleanup();
    // Integer division gives the 2:1 shape of an equirectangular picture: a width of 4096 gives a
    // height of 2048. A width below 2 would give a height of 0, hence the check that follows.
    panoramaHeight = panoramaWidth / 2;
    if (panoramaWidth < 2) throw std::invalid_argument("Panorama Width must be at least 2");
    // Builds a chain of three objects, each the child of the one before. During a capture the
    // first carries the source camera's pose, the second the offset and turn of the current view,
    // and the third the camera itself, so the final pose is the product of the three.
    for (int i = 0; i < 3; ++i) {
        Engine::GameObject* go = Engine::GameObject::Create("PanoramaCaptureCamera" + std::to_string(i));
        if (i > 0)
            go->transform()->SetParent(camGos.back()->transform(), false);
        else
            Engine::Object::DontDestroyOnLoad(go);  // the rig outlives scene loads, as its owner does
        camGos.emplace_back(go);
    }
    Engine::GameObject* camObject = camGos[2].get();
    cam = Engine::Ref<Engine::Camera>(camObject->AddComponent<Engine::Camera>());
    // The camera stays disabled because the capture calls Render() on it directly. Enabled, it
    // would also draw as part of the normal frame.
    cam->SetEnabled(false);
    copyCameraScript = Engine::Ref<ImageEffectCopyCamera>(camObject->AddComponent<ImageEffectCopyCamera>());
    copyCameraScript->SetEnabled(false);

    // The mono layout: six square views of 90 degrees, which together close a cube.
    hFov = vFov = 90;
    numCameras = 6;
    if (captureStereoscopic) {
        if (numCirclePoints < 1) throw std::invalid_argument("Num Circle Points must be at least 1");
        // Each circle point has two sideways views that meet at its outward direction, so one view
        // must span 90 degrees plus the step to the next point. With 128 points that is 360 / 128
        // + 90 = 92.8125, plus the small margin of 0.001. The second term comes to about 81
        // degrees, so the first one decides.
        hFov = std::max(360.0f / static_cast<float>(numCirclePoints) + 90.0f,
                        (1.5707964f - std::acos(IpdScaleFunction(0.5f))) * 2 * 360 / kTwoPi) +
               0.001f;
        vFov = 90;
        // The views are taken from a circle whose diameter is the eye distance, so each eye can
        // find a camera position where its own rays leave the circle.
        circleRadius = interpupillaryDistance * 0.5f;
        // The extra two are the pole views, which take image numbers 0 and 1. The image arithmetic
        // of the stereo conversion counts four views per circle point: two sideways and two
        // tilted.
        numCameras = CamerasPerCirclePoint * numCirclePoints + 2;
        // Turning a view by half its own width puts its edge on the outward direction, so the left
        // and right views of a point touch there.
        hFovAdjustDegrees = hFov * 0.5f;
        vFovAdjustDegrees = 45;
    }
    // Picks a view size that matches the panorama's density at the view's centre. Ninety degrees
    // cover a quarter of the panorama's width, so a width of 4096 at ssaaFactor 1 gives about
    // 1024. Because of the ceil a tiny rounding excess can add a pixel, so later code should use
    // cameraWidth and not a quarter of panoramaWidth.
    const auto side = [this](float fov) {
        const float halfAngle = fov * kTwoPi / 360.0f * 0.5f;
        return static_cast<int>(std::ceil(static_cast<double>(panoramaWidth) * 90.0 / 360.0 *
                                          std::tan(static_cast<double>(halfAngle)) * ssaaFactor));
    };
    cameraWidth = side(hFov);
    cameraHeight = side(vFov);
    Log("Number of cameras: " + std::to_string(numCameras));
    Log("Camera dimensions: " + std::to_string(cameraWidth) + "x" + std::to_string(cameraHeight));

    // A stereo pair also needs the ring's kernel for the GPU path.
    const bool stereoKernel = convertPanoramaStereoShader && convertPanoramaStereoShader->HasKernel("RenderStereo");
    // Falls back to the CPU without a message when a needed shader is absent. The choice is made
    // once per build because array sizes here and buffer sizes in the capture depend on it.
    usingGpuTransform = useGpuTransform && convertPanoramaShader != nullptr && (!captureStereoscopic || stereoKernel);

    // One texture serves all views in turn; RenderView copies it out before the next view is
    // drawn.
    cubemapRenderTexture = std::make_shared<Engine::RenderTexture>(cameraWidth, cameraHeight, 24);
    cubemapRenderTexture->format = Engine::RenderTextureFormat::ARGB32;
    cubemapRenderTexture->antiAliasing = static_cast<int>(antiAliasing);

    if (usingGpuTransform) {
        convertPanoramaKernelIdx = convertPanoramaShader->FindKernel("CubeMapToEquirectangular");
        convertPanoramaYPositiveKernelIdx = convertPanoramaShader->FindKernel("CubeMapToEquirectangularPositiveY");
        convertPanoramaYNegativeKernelIdx = convertPanoramaShader->FindKernel("CubeMapToEquirectangularNegativeY");
        convertPanoramaKernelIdxs = {convertPanoramaKernelIdx, convertPanoramaYPositiveKernelIdx,
                                     convertPanoramaYNegativeKernelIdx};
        convertPanoramaShader->SetInt("equirectangularWidth", panoramaWidth);
        convertPanoramaShader->SetInt("equirectangularHeight", panoramaHeight);
        convertPanoramaShader->SetInt("ssaaFactor", ssaaFactor);
        convertPanoramaShader->SetInt("cameraWidth", cameraWidth);
        convertPanoramaShader->SetInt("cameraHeight", cameraHeight);
        // Stereo holds both eyes in full, mono just one slice of an eighth of the height, rounded
        // up. For 4096x2048 the slice is 4096 * 256 = 1048576 words. The additional word at the
        // end is the sentinel that CubemapToEquirectangular checks after reading back.
        resultPixels.assign(captureStereoscopic
                                ? static_cast<std::size_t>(panoramaWidth) * panoramaHeight * 2 + 1
                                : static_cast<std::size_t>(panoramaWidth) * ((panoramaHeight + 7) / 8) + 1,
                            0u);
    }
    // Required on the CPU path too, since this shader is what moves each rendered view into the
    // camera buffer.
    if (!textureToBufferShader) throw std::runtime_error("Gyrolume: no TextureToBuffer shader assigned");
    textureToBufferIdx = textureToBufferShader->FindKernel("TextureToBuffer");
    textureToBufferShader->SetInt("width", cameraWidth);
    textureToBufferShader->SetInt("height", cameraHeight);
    textureToBufferShader->SetFloat("gamma", 1.0f);  // this build renders in gamma colour space
    if (convertPanoramaStereoShader && convertPanoramaStereoShader->HasKernel("RenderStereo"))
        renderStereoIdx = convertPanoramaStereoShader->FindKernel("RenderStereo");
    // The CPU conversion needs all the views at once. The length must equal that of the capture's
    // camera buffer, where slots is numCameras on this path and one more word follows the images.
    if (!usingGpuTransform)
        cameraPixels.assign(static_cast<std::size_t>(numCameras) * cameraWidth * cameraHeight + 1, 0u);
    // Dividing a direction's sideways or upward ratio by these tangents brings it to -1..1 across
    // a camera image.
    tanHalfHFov = std::tan(hFov * kTwoPi / 360.0f * 0.5f);
    tanHalfVFov = std::tan(vFov * kTwoPi / 360.0f * 0.5f);
    hFovAdjust = hFovAdjustDegrees * kTwoPi / 360.0f;
    vFovAdjust = vFovAdjustDegrees * kTwoPi / 360.0f;
    // These values are sent once per build, so they hold for later captures until the next
    // Reinitialize. The values that vary per capture or per batch are set elsewhere.
    if (captureStereoscopic && usingGpuTransform) {
        Engine::ComputeShader& stereo = *convertPanoramaStereoShader;
        stereo.SetFloat("tanHalfHFov", tanHalfHFov);
        stereo.SetFloat("tanHalfVFov", tanHalfVFov);
        stereo.SetFloat("hFovAdjust", hFovAdjust);
        stereo.SetFloat("vFovAdjust", vFovAdjust);
        stereo.SetFloat("interpupillaryDistance", interpupillaryDistance);
        stereo.SetFloat("circleRadius", circleRadius);
        stereo.SetInt("numCirclePoints", numCirclePoints);
        stereo.SetInt("equirectangularWidth", panoramaWidth);
        stereo.SetInt("equirectangularHeight", panoramaHeight);
        stereo.SetInt("cameraWidth", cameraWidth);
        stereo.SetInt("cameraHeight", cameraHeight);
        stereo.SetInt("ssaaFactor", ssaaFactor);
    }
}

// --- The capture ---

void Gyrolume::CaptureScreenshotSync(const std::string& filenameBase) {
    Engine::Coroutine task = CaptureScreenshotAsyncHelper(filenameBase, false);
    while (task.Advance()) {
    }
}

void Gyrolume::CaptureScreenshotAsync(const std::string& filenameBase) {
    StartCoroutine(CaptureScreenshotAsyncHelper(filenameBase, true));
}

namespace {

// What a capture has changed and not yet put back; the destructor puts back
// whatever is left, so an error or a stopped task leaves nothing behind.
struct CaptureState {
    Gyrolume* owner = nullptr;
    bool headChanged = false;
    bool wasVisible = true;
    // Below zero means there is no level to put back.
    int restoreQualityLevel = -1;
    std::vector<Engine::Ref<ScreenFadeControl>> fadeControls;
    std::unique_ptr<Engine::ComputeBuffer> cameraPixelsBuffer, convertPanoramaResultBuffer,
        forceWaitResultTextureToBufferBuffer, forceWaitResultConvertPanoramaStereoBuffer;

    void RestoreHead() {
        if (!headChanged) return;
        headChanged = false;
        // The clothes are looked up afresh because the avatar may have gone or been replaced while
        // the capture was suspended.
        if (ChangeClothes* clothes = LocalClothes()) clothes->setHeadVisible(wasVisible);
    }
    void RestoreQuality() {
        if (restoreQualityLevel < 0) return;
        Engine::QualitySettings::SetQualityLevel(restoreQualityLevel, false);
        restoreQualityLevel = -1;
    }
    void ReleaseBuffers() {
        for (auto* b : {&cameraPixelsBuffer, &convertPanoramaResultBuffer, &forceWaitResultTextureToBufferBuffer,
                        &forceWaitResultConvertPanoramaStereoBuffer})
            if (*b) {
                (*b)->Release();
                b->reset();
            }
    }
    void DestroyOverlays() {
        for (auto& f : fadeControls)
            if (f) Engine::Object::DestroyImmediate(f.get());
        fadeControls.clear();
    }
    ~CaptureState() {
        Engine::Debug::Guard([&] {
            RestoreHead();
            RestoreQuality();
            ReleaseBuffers();
            DestroyOverlays();
            Engine::RenderTexture::SetActive(nullptr);
        });
        // Cleared last, so a capture waiting on the flag starts after the head, quality level,
        // buffers and overlays have been put back.
        if (owner) owner->Capturing = false;
    }
};

}  // namespace

Engine::Coroutine Gyrolume::CaptureScreenshotAsyncHelper(std::string filenameBase, bool async) {
    (void)filenameBase;
    // The wait comes before the state object exists. If it came after, ending this coroutine while
    // it waits would clear the flag that belongs to the running capture.
    if (async)
        while (Capturing) co_await Engine::NextFrame();
    CaptureState state;
    state.owner = this;
    Capturing = true;
    // The objects are tested one by one because they can be destroyed from outside between
    // captures. A rig with a missing part is rebuilt as a whole.
    const bool rigAlive = rigBuilt() && camGos.size() == 3 && camGos[0] && camGos[1] && camGos[2] && cam;
    if (!rigAlive) Reinitialize();
    if (!rigBuilt()) co_return;  // no compute support: the build warned

    std::vector<Engine::Camera*> cameras = GetCaptureCameras();
    // All sources draw into the same texture, so lower depths go first and higher ones draw over
    // them. The stable sort keeps equal depths in their listed order.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Engine::Camera* a, const Engine::Camera* b) { return a->depth < b->depth; });
    if (cameras.empty()) {
        Engine::Debug::LogWarning("No cameras found to capture");
        co_return;
    }
    // Multisampling does not combine with deferred rendering. The rig has to be rebuilt because
    // the render texture took its sample count during the build, and one deferred camera settles
    // the matter, hence the break. The field keeps the new value for later captures.
    if (antiAliasing != AntiAliasing::_1) {
        for (Engine::Camera* c : cameras) {
            if (Deferred(*c)) {
                Engine::Debug::LogWarning(
                    "Gyrolume: Setting Anti Aliasing=1 because at least one camera in deferred mode. Use SSAA setting "
                    "or Antialiasing image effect if needed.");
                antiAliasing = AntiAliasing::_1;
                Reinitialize();
                break;
            }
        }
    }
    Log("Starting panorama capture");

    // Head: shown for the capture; without a local avatar there is none.
    if (ChangeClothes* clothes = LocalClothes()) {
        // The old visibility is stored before headChanged is set, so from then on the state can
        // restore the right value whatever happens next.
        state.wasVisible = clothes->isHeadVisible();
        state.headChanged = true;
        clothes->setHeadVisible(true);
        if (NetBehaviourAvatar* local = NetBehaviourAvatar::localInstance())
            for (ChangeClothes* c : local->gameObject()->GetComponentsInChildren<ChangeClothes>(true)) {
                c->DoRejig(RejigMask::All);
                break;
            }
    }

    // Puts an overlay on each active, enabled camera that draws to the screen; cameras with a
    // target texture are left out. Each is recorded at once, so an error further on still removes
    // it.
    for (Engine::Camera* c : Engine::Camera::allCameras()) {
        if (!c->gameObject()->activeInHierarchy() || !c->enabled() || c->targetTexture) continue;
        auto* fade = c->gameObject()->AddComponent<ScreenFadeControl>();
        fade->fadeMaterial = fadeMaterial;
        state.fadeControls.emplace_back(fade);
    }
    // New overlays start switched off. FadeOut turns them on, so a capture without a fade does not
    // show them.
    SetFadersEnabled(state.fadeControls, false);
    if (fadeDuringCapture && async) co_await FadeOut(state.fadeControls);
    co_await Engine::WaitForEndOfFrame();
    co_await Engine::WaitForEndOfFrame();

    // Buffers.
    const bool gpuStereo = captureStereoscopic && usingGpuTransform;
    // Stereo on the GPU blends neighbouring circle points, so consecutive batches must share one
    // point, or two when supersampling. The other paths keep all the images and need no overlap.
    overlapTextures = gpuStereo ? (ssaaFactor == 1 ? 1 : 2) : 0;
    // The ring's circular buffer, in circle points, and the images the camera buffer holds.
    const int ringPoints = gpuStereo ? overlapTextures + 1 : 0;
    // The ring path reuses slots instead of storing each image. With 128 points and ssaaFactor 1,
    // ringPoints is 2 and slots is 2 * 2 + 2 = 6: two for the poles and two for each buffered
    // point. On the other paths the slot number equals the view number.
    const int slots = gpuStereo ? std::min(numCameras, 2 * ringPoints + 2) : numCameras;
    const std::size_t imageWords = static_cast<std::size_t>(cameraWidth) * cameraHeight;
    if (gpuStereo) {
        state.convertPanoramaResultBuffer =
            std::make_unique<Engine::ComputeBuffer>(static_cast<std::size_t>(panoramaWidth) * panoramaHeight * 2 + 1);
        convertPanoramaStereoShader->SetBuffer(renderStereoIdx, "result", state.convertPanoramaResultBuffer.get());
        // A one-word buffer into which the kernel writes an expected number. Reading it back makes
        // the CPU wait until the dispatch is done.
        state.forceWaitResultConvertPanoramaStereoBuffer = std::make_unique<Engine::ComputeBuffer>(1);
        convertPanoramaStereoShader->SetBuffer(renderStereoIdx, "forceWaitResultBuffer",
                                               state.forceWaitResultConvertPanoramaStereoBuffer.get());
    } else if (usingGpuTransform) {
        state.convertPanoramaResultBuffer = std::make_unique<Engine::ComputeBuffer>(
            static_cast<std::size_t>(panoramaWidth) * ((panoramaHeight + 7) / 8) + 1);
        for (int k : convertPanoramaKernelIdxs)
            convertPanoramaShader->SetBuffer(k, "result", state.convertPanoramaResultBuffer.get());
    }
    // The word after the last image is the sentinel, and its index goes to the kernels below. On
    // the CPU path this buffer is read whole into cameraPixels.
    state.cameraPixelsBuffer = std::make_unique<Engine::ComputeBuffer>(static_cast<std::size_t>(slots) * imageWords + 1);
    const int cameraPixelsLast = static_cast<int>(state.cameraPixelsBuffer->count() - 1);
    textureToBufferShader->SetBuffer(textureToBufferIdx, "result", state.cameraPixelsBuffer.get());
    textureToBufferShader->SetInt("sentinelIdx", cameraPixelsLast);
    if (gpuStereo) {
        convertPanoramaStereoShader->SetInt("cameraPixelsSentinelIdx", cameraPixelsLast);
        convertPanoramaStereoShader->SetBuffer(renderStereoIdx, "cameraPixels", state.cameraPixelsBuffer.get());
    } else if (usingGpuTransform) {
        convertPanoramaShader->SetInt("cameraPixelsSentinelIdx", cameraPixelsLast);
        convertPanoramaShader->SetInt("sentinelIdx", static_cast<int>(state.convertPanoramaResultBuffer->count() - 1));
        for (int k : convertPanoramaKernelIdxs)
            convertPanoramaShader->SetBuffer(k, "cameraPixels", state.cameraPixelsBuffer.get());
    }
    state.forceWaitResultTextureToBufferBuffer = std::make_unique<Engine::ComputeBuffer>(1);
    textureToBufferShader->SetBuffer(textureToBufferIdx, "forceWaitResultBuffer",
                                     state.forceWaitResultTextureToBufferBuffer.get());

    const double startTime = Engine::Time::realtimeSinceStartup();
    Log("Rendering camera views");
    for (Engine::Camera* c : cameras) Log("Camera name: " + c->gameObject()->name());
    // Kept in the same order as cameras, so both are read with the same index in the view loop.
    std::vector<std::vector<ImageEffectCopyCamera::InstanceMethodPair>> effects;
    for (Engine::Camera* c : cameras) effects.push_back(ImageEffectCopyCamera::GenerateMethodList(c));
    if (convertPanoramaStereoShader) convertPanoramaStereoShader->SetInt("circlePointCircularBufferSize", ringPoints);

    Log("Changing quality level");
    {
        const auto& names = Engine::QualitySettings::names();
        const int current = Engine::QualitySettings::GetQualityLevel();
        // The range test protects the lookup from a level number outside the list. When the level
        // already has the wanted name there is nothing to change or restore.
        const bool same = current >= 0 && current < static_cast<int>(names.size()) &&
                          names[static_cast<std::size_t>(current)] == qualitySetting;
        if (!same) {
            bool matched = false;
            for (int i = 0; i < static_cast<int>(names.size()); ++i)
                if (names[static_cast<std::size_t>(i)] == qualitySetting) {
                    // The level is recorded before it is changed, so the state can restore it even
                    // if a later step throws.
                    if (!matched) state.restoreQualityLevel = current;
                    matched = true;
                    Engine::QualitySettings::SetQualityLevel(i, false);
                }
            // When no name matches, the current level stays. An empty setting that matches nothing
            // is accepted silently and reads as no wish.
            if (!matched && !qualitySetting.empty())
                Engine::Debug::LogError("Quality setting specified for Gyrolume is invalid, ignoring.");
        }
    }
    Engine::RenderTexture::SetActive(nullptr);

    // The views.
    int slot = 0;
    // Each of the two passes renders the first overlapTextures points again at its end to close
    // the circle, and two views per point in two passes make four. With 128 points and an overlap
    // of 1 there are 514 + 4 = 518 views, and half is 258.
    const int views = numCameras + 4 * overlapTextures;
    const int half = (views - 2) / 2;  // views per pass of the ring
    // captured counts the finished circle points of the current pass, ringStart is the first point
    // of the next batch, and ringBufferStart is that point's place in the circular buffer.
    int captured = 0, ringStart = 0, ringBufferStart = 0;
    for (int j = 0; j < views; ++j) {
        Engine::Transform* t1 = camGos[1]->transform();
        if (!captureStereoscopic) {
            // The position in this table is the image number that the face cases of the CPU
            // conversion use, so reordering it means changing them too.
            static const Engine::Vector3 kMono[6] = {{0, 90, 0}, {0, -90, 0}, {90, 0, 0}, {-90, 0, 0}, {0, 0, 0}, {0, 180, 0}};
            t1->SetLocalPosition(Engine::Vector3(0, 0, 0));
            t1->SetLocalRotation(Engine::Quaternion::Euler(kMono[j]));
        } else if (j < 2) {
            t1->SetLocalPosition(Engine::Vector3(0, 0, 0));
            t1->SetLocalRotation(Engine::Quaternion::Euler(j == 0 ? 90.0f : -90.0f, 0, 0));
        } else {
            // The first pass takes the sideways views and the second the tilted ones. With 128
            // points and half at 258, j = 7 gives k = 5, so circle point 2, second view, at 2 *
            // 360 / 128 = 5.625 degrees. The modulo sends k = 256 back to point 0, which is how
            // the repeated points come about.
            const bool firstPass = j < half + 2;
            const int k = firstPass ? j - 2 : j - 2 - half;
            const int c = (k / 2) % numCirclePoints, s = k % 2;
            const float a = static_cast<float>(c) * 360.0f / static_cast<float>(numCirclePoints);
            t1->SetLocalPosition(Engine::Quaternion::Euler(0, a, 0) * Engine::Vector3(0, 0, circleRadius));
            if (firstPass)
                t1->SetLocalRotation(Engine::Quaternion::Euler(0, s == 0 ? a - hFovAdjustDegrees : a + hFovAdjustDegrees, 0));
            else
                t1->SetLocalRotation(Engine::Quaternion::Euler(s == 0 ? -vFovAdjustDegrees : vFovAdjustDegrees, a, 0));
            // A point counts as captured once its second view is set up, and that view is rendered
            // before the batch test below reads the count.
            if (s == 1) ++captured;
        }
        for (std::size_t ci = 0; ci < cameras.size(); ++ci) {
            Engine::Camera* source = cameras[ci];
            Engine::Transform* t2 = camGos[2]->transform();
            // With the parent removed, local and world pose are the same, so after CopyCamera the
            // local values are the source's world pose and can move to the rig's root. Reattaching
            // with a zero offset then leaves the view's own turn as the sole addition.
            t2->SetParent(nullptr, true);
            CopyCamera(*cam, *source);
            camGos[0]->transform()->SetLocalPosition(t2->localPosition());
            camGos[0]->transform()->SetLocalRotation(t2->localRotation());
            t2->SetParent(t1, true);
            t2->SetLocalPosition(Engine::Vector3(0, 0, 0));
            t2->SetLocalRotation(Engine::Quaternion::identity);
            copyCameraScript->SetEnabled(!effects[ci].empty());
            copyCameraScript->onRenderImageMethods = effects[ci];
            cam->fieldOfView = vFov;
            // Drops the source's rotation but keeps its position, so the panorama faces the
            // world's default direction.
            if (useDefaultOrientation) camGos[0]->transform()->SetLocalRotation(Engine::Quaternion::identity);
            cam->targetTexture = cubemapRenderTexture;
            // Must follow the assignment of the target texture, from whose width and height the
            // aspect is derived. Together with the vertical angle set above this yields the wider
            // horizontal angle hFov in stereo.
            cam->ResetAspect();
            // The source takes the pose and angle of the view while the copy renders, so image
            // effects that read the source camera see matching values. Both the normal path and
            // the catch block put it back, because it is a live camera of the scene.
            const Engine::Vector3 oldPosition = source->transform()->position();
            const Engine::Quaternion oldRotation = source->transform()->rotation();
            const float oldFov = source->fieldOfView;
            const auto oldTarget = source->targetTexture;
            source->transform()->SetPositionAndRotation(t2->position(), t2->rotation());
            source->fieldOfView = cam->fieldOfView;
            try {
                cam->Render();
            } catch (...) {
                source->transform()->SetPositionAndRotation(oldPosition, oldRotation);
                source->fieldOfView = oldFov;
                source->targetTexture = oldTarget;
                throw;
            }
            source->transform()->SetPositionAndRotation(oldPosition, oldRotation);
            source->fieldOfView = oldFov;
            source->targetTexture = oldTarget;
        }
        // Runs after the last source has drawn, so the slot receives the combined image.
        RenderView(j, slot, cameras, state.cameraPixelsBuffer.get(), state.forceWaitResultTextureToBufferBuffer.get());
        // Wraps to 2 and not 0 because slots 0 and 1 hold the poles, which each later batch still
        // needs. With six slots the order is 0, 1, 2, 3, 4, 5, 2, 3 and so on.
        slot = slot + 1 >= slots ? 2 : slot + 1;
        // A batch goes out after the second view of a point, once the ring is full or the pass
        // ends. With ringPoints 2 the first goes out at j = 5 for points 0 and 1, the next at j =
        // 7 for points 1 and 2.
        if (gpuStereo && j >= 2 && j % 2 == 1 &&
            (captured - ringStart >= ringPoints || j + 1 == half + 2 || j + 1 == views)) {
            RenderStereoBatch(j, j < half + 2, ringStart, captured + (slots >= numCameras ? 1 : 0), ringBufferStart,
                              state.forceWaitResultConvertPanoramaStereoBuffer.get());
            // The point counters restart for the tilted pass, but ringBufferStart stays. The last
            // batch filled the whole ring, so the next view lands in the very place where that
            // batch began.
            if (j == half + 1) {
                captured = ringStart = 0;
            } else {
                // Steps back by the overlap so the next batch starts with the points this one
                // ended on. As ringPoints is the overlap plus one, each batch advances by one
                // point.
                ringStart = captured - overlapTextures;
                ringBufferStart = (ringBufferStart + ringPoints - overlapTextures) % ringPoints;
            }
        }
        Engine::RenderTexture::SetActive(nullptr);
    }

    Log("Resetting quality level");
    // Only the rendering of the views depends on the quality level, so it goes back before the
    // conversion.
    state.RestoreQuality();
    Engine::RenderTexture::SetActive(nullptr);
    co_await Engine::WaitForEndOfFrame();
    co_await Engine::WaitForEndOfFrame();
    // The CPU conversion spreads over frames and no longer needs the scene, so the screen returns
    // first. On the GPU path the fade comes after the conversion.
    if (async && fadeDuringCapture && !usingGpuTransform) co_await FadeIn(state.fadeControls);

    const int eyes = captureStereoscopic ? 2 : 1;
    // Four bytes per pixel, with room for two stacked images in stereo. The zero fill matters: the
    // success test below reads an alpha of 0 as nothing written. The conversion holds a span on
    // this vector, so it must not be resized until that has finished.
    std::vector<std::uint8_t> pixelValues(static_cast<std::size_t>(eyes) * panoramaHeight * panoramaWidth * 4, 0);
    const int stride = panoramaWidth * 4;
    co_await CubemapToEquirectangular(state.cameraPixelsBuffer.get(), state.convertPanoramaResultBuffer.get(),
                                      pixelValues, stride, async);
    // Each conversion writes alpha 255 to the pixels it fills, so the first pixel's alpha tells
    // whether a picture was produced.
    const bool producedImageSuccess = pixelValues.size() > 3 && pixelValues[3] == 255;
    co_await Engine::NextFrame();
    Log("Time to take panorama screenshot: " + std::to_string(Engine::Time::realtimeSinceStartup() - startTime) +
        " sec");

    if (producedImageSuccess) {
        // The BGRA rows go in as they are: the first row is the texture's bottom row.
        auto texture = std::make_shared<Engine::Texture2D>(panoramaWidth, panoramaHeight, Engine::TextureFormat::RGBA32,
                                                           false);
        // Sized for one image, so in stereo the first panoramaHeight rows of the buffer go into
        // the texture. The loop swaps blue and red back into the order of Color32.
        std::vector<Engine::Color32> colours(static_cast<std::size_t>(panoramaWidth) * panoramaHeight);
        for (std::size_t i = 0; i < colours.size(); ++i)
            colours[i] = Engine::Color32(pixelValues[4 * i + 2], pixelValues[4 * i + 1], pixelValues[4 * i],
                                         pixelValues[4 * i + 3]);
        texture->SetPixels32(colours);
        texture->Apply(false);
        // Without a head, or with another type of selfie camera, the picture has no taker and is
        // dropped at the end of the block.
        SelfieCam* selfie = Head::exists() ? dynamic_cast<SelfieCam*>(Head::instance()->SelfieCam()) : nullptr;
        // The previous picture goes with the field unless someone else holds it.
        if (selfie) selfie->tilemap = std::move(texture);
    }
    std::vector<std::uint8_t>().swap(pixelValues);
    // Done by hand rather than left to the destructor, so the head is back to normal and the
    // memory is free before the screen fades in on the GPU path.
    state.RestoreHead();
    state.ReleaseBuffers();
    if (async && usingGpuTransform && fadeDuringCapture) co_await FadeIn(state.fadeControls);
    state.DestroyOverlays();
}

// Adds circle points start up to, but not including, end to both eye images, using the camera
// slots filled so far. It blocks until the GPU has finished, which matters because the next views
// overwrite the oldest slots.
void Gyrolume::RenderStereoBatch(int j, bool sidewaysPass, int start, int end, int bufferStart,
                                 Engine::ComputeBuffer* forceWaitBuffer) {
    Engine::ComputeShader& stereo = *convertPanoramaStereoShader;
    // Differs for each view and from the range RenderView uses, so a value left over from another
    // dispatch is not mistaken for this one.
    const int expected = j + 2000000;
    stereo.SetInt("forceWaitValue", expected);
    stereo.SetInt("leftRightPass", sidewaysPass ? 1 : 0);
    stereo.SetInt("circlePointStart", start);
    stereo.SetInt("circlePointEnd", end);
    stereo.SetInt("circlePointCircularBufferStart", bufferStart);
    // Rounds the number of thread groups up so the last partial group still runs: with 32 threads
    // per group, 100 pixels need (32 + 99) / 32 = 4 groups.
    stereo.Dispatch(renderStereoIdx, (threadsX + panoramaWidth - 1) / threadsX, (threadsY + panoramaHeight - 1) / threadsY,
                    2);
    std::uint32_t word[1] = {0};
    if (forceWaitBuffer) forceWaitBuffer->GetData(word);
    // A mismatch is logged and the capture goes on; a result that never arrived is caught by the
    // sentinel test in the conversion.
    if (word[0] != static_cast<std::uint32_t>(expected))
        Engine::Debug::LogError("ConvertPanoramaStereoShader: Unexpected forceWaitResult value " +
                                std::to_string(word[0]) + ", should be " + std::to_string(expected));
}

// Copies the shared render texture into one slot of the camera buffer as packed words and waits
// for the copy, so the texture can be reused for the next view.
void Gyrolume::RenderView(int j, int slot, const std::vector<Engine::Camera*>&, Engine::ComputeBuffer*,
                          Engine::ComputeBuffer* forceWaitBuffer) {
    Engine::RenderTexture::SetActive(cubemapRenderTexture);
    // Reading the last pixel forces the GPU to finish drawing the view before the copy starts. It
    // reads from the active render texture, so SetActive has to come first.
    Engine::RenderCapture::ReadPixels(*forceWaitTexture,
                                      Engine::Rect(static_cast<float>(cameraWidth - 1),
                                                   static_cast<float>(cameraHeight - 1), 1, 1),
                                      0, 0);
    const int expected = j + 1000000;
    textureToBufferShader->SetInt("forceWaitValue", expected);
    // Slots lie one after another without padding, the same layout that GetCameraPixelBilinear
    // uses to find an image.
    textureToBufferShader->SetInt("startIdx", slot * cameraWidth * cameraHeight);
    textureToBufferShader->SetTexture(textureToBufferIdx, "source", cubemapRenderTexture);
    textureToBufferShader->Dispatch(textureToBufferIdx, (threadsX + cameraWidth - 1) / threadsX,
                                    (threadsY + cameraHeight - 1) / threadsY, 1);
    std::uint32_t word[1] = {0};
    forceWaitBuffer->GetData(word);
    if (word[0] != static_cast<std::uint32_t>(expected))
        Engine::Debug::LogError("TextureToBufferShader: Unexpected forceWaitResult value " + std::to_string(word[0]) +
                                ", should be " + std::to_string(expected));
}

// --- The conversion ---

Engine::Color32 Gyrolume::To8(float r, float g, float b, float a) {
    const auto c = [](float x) { return static_cast<std::uint8_t>(std::nearbyint(std::clamp(x, 0.0f, 1.0f) * 255.0f)); };
    return {c(r), c(g), c(b), c(a)};
}

// Blends the four pixels around a point of one camera image, with u and v running from 0 to 1
// across it. With a width of 4, u = 0.6 gives xf = 2.4, so columns 2 and 3 are mixed with a weight
// of 0.4. At the right and top edges both neighbours are the same pixel. The result has alpha 255,
// which callers use as a sign that a sample was taken.
Engine::Color32 Gyrolume::GetCameraPixelBilinear(std::span<const std::uint32_t> pixels, int cameraNum, float u,
                                                 float v) const {
    const float xf = static_cast<float>(cameraWidth) * u, yf = static_cast<float>(cameraHeight) * v;
    const int x0 = std::clamp(static_cast<int>(std::floor(xf)), 0, cameraWidth - 1);
    const int y0 = std::clamp(static_cast<int>(std::floor(yf)), 0, cameraHeight - 1);
    const int x1 = std::min(cameraWidth - 1, x0 + 1), y1 = std::min(cameraHeight - 1, y0 + 1);
    const std::size_t base = static_cast<std::size_t>(cameraNum) * cameraWidth * cameraHeight;
    const auto at = [&](int y, int x) -> std::uint32_t {
        const std::size_t i = base + static_cast<std::size_t>(y) * cameraWidth + x;
        // An index past the end of the buffer reads as black instead of touching foreign memory.
        return i < pixels.size() ? pixels[i] : 0u;
    };
    const std::uint32_t a = at(y0, x0), b = at(y1, x0), c = at(y0, x1), d = at(y1, x1);
    const float ty = yf - static_cast<float>(y0), tx = xf - static_cast<float>(x0);
    float out[3];
    for (int k = 0; k < 3; ++k) {
        // The words hold red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so k = 0, 1, 2
        // shifts by 16, 8 and 0.
        const int shift = 16 - 8 * k;
        const auto ch = [shift](std::uint32_t w) { return static_cast<float>((w >> shift) & 0xFFu); };
        out[k] = Lerp(Lerp(ch(a), ch(b), ty), Lerp(ch(c), ch(d), ty), tx);
    }
    return To8(out[0] / 255.0f, out[1] / 255.0f, out[2] / 255.0f, 1.0f);
}

// Unpacks resultPixels into the output, turning the picture upside down on the way: with outHeight
// 2048, a slice starting at yStart 256 begins in row 2048 - 1 - 256 = 1791. Words are counted from
// the start of the slice, while rows refer to the whole picture. A last slice that reaches past
// outHeight is cut off.
void Gyrolume::writeOutputPixels(std::span<std::uint8_t> pixelValues, int stride, int bitmapWidth, int inHeight,
                                 int outHeight, int yStart) const {
    std::size_t word = 0;
    for (int i = yStart; i < yStart + inHeight && i < outHeight; ++i) {
        const std::size_t row = static_cast<std::size_t>(outHeight - 1 - i) * static_cast<std::size_t>(stride);
        for (int x = 0; x < bitmapWidth && word < resultPixels.size(); ++x, ++word) {
            const std::size_t at = row + static_cast<std::size_t>(x) * 4;
            if (at + 4 > pixelValues.size()) return;
            const std::uint32_t w = resultPixels[word];
            // Blue comes first, the order the capture expects when it builds the texture.
            pixelValues[at] = static_cast<std::uint8_t>(w & 0xFF);
            pixelValues[at + 1] = static_cast<std::uint8_t>((w >> 8) & 0xFF);
            pixelValues[at + 2] = static_cast<std::uint8_t>((w >> 16) & 0xFF);
            pixelValues[at + 3] = 255;
        }
    }
}

// Fills pixelValues along one of four paths: CPU or GPU, mono or stereo. The camera buffer must
// hold the finished views on entry. A GPU result without its sentinel ends the capture with an
// exception.
Engine::Coroutine Gyrolume::CubemapToEquirectangular(Engine::ComputeBuffer* cameraPixelsBuffer,
                                                     Engine::ComputeBuffer* convertPanoramaResultBuffer,
                                                     std::span<std::uint8_t> pixelValues, int stride, bool async) {
    if (!usingGpuTransform) {
        if (cameraPixelsBuffer) cameraPixelsBuffer->GetData(cameraPixels);
        if (captureStereoscopic) {
            co_await CubemapToEquirectangularStereoCpu(pixelValues, stride);
            co_return;
        }
        co_await CubemapToEquirectangularCpu(pixelValues, stride, async);
        co_return;
    }
    if (captureStereoscopic) {
        // The ring's kernel filled the result while the views rendered.
        resultPixels.resize(convertPanoramaResultBuffer ? convertPanoramaResultBuffer->count() : 0);
        if (convertPanoramaResultBuffer) convertPanoramaResultBuffer->GetData(resultPixels);
        // The kernel writes the sentinel into the last word. If it is absent the buffer was not
        // really backed by memory or not filled, and the pixels before it mean nothing.
        if (resultPixels.empty() || resultPixels.back() != BufferSentinelValue) ReportOutOfGraphicsMemory();
        // Both eyes are handled as one picture of double height, so the flip runs across the whole
        // stack and also swaps the order of the two images.
        writeOutputPixels(pixelValues, stride, panoramaWidth, 2 * panoramaHeight, 2 * panoramaHeight, 0);
        co_return;
    }
    Log("Invoking GPU shader for equirectangular reprojection");
    // Mono is converted in slices so the result buffer stays small. The 8 has to agree with
    // ResultBufferSlices, or the slices would not cover the height.
    const int s = (panoramaHeight + 7) / 8;
    const int lower = static_cast<int>(std::floor(static_cast<float>(panoramaHeight) * 0.25f));
    const int upper = static_cast<int>(std::ceil(static_cast<float>(panoramaHeight) * 0.75f));
    for (int n = 0; n < ResultBufferSlices; ++n) {
        const int startY = n * s, endY = std::min(startY + s, panoramaHeight);
        convertPanoramaShader->SetInt("startY", startY);
        // Rounding up can leave nothing for the last slices: a height of 20 gives slices of 3
        // rows, and slice 7 would start at 21 and end at 20. The clamp turns that into 0 rows.
        convertPanoramaShader->SetInt("sliceHeight", std::max(0, endY - startY));
        const int gx = (threadsX + panoramaWidth - 1) / threadsX;
        // At 45 degrees or more from the horizon the vertical axis dominates for all longitudes,
        // so a slice wholly inside that quarter can use a kernel for one face. With a height of
        // 2048 and eight slices, slices 0 and 1 take this branch, 6 and 7 the next, and the middle
        // four the general kernel.
        if (endY <= lower)
            convertPanoramaShader->Dispatch(convertPanoramaYNegativeKernelIdx, gx, (s - 1 + threadsY) / threadsY, 1);
        else if (startY >= upper)
            convertPanoramaShader->Dispatch(convertPanoramaYPositiveKernelIdx, gx, (s - 1 + threadsY) / threadsY, 1);
        else
            convertPanoramaShader->Dispatch(convertPanoramaKernelIdx, gx, (threadsY + panoramaHeight - 1) / threadsY, 1);
        // Read back within the loop because the next dispatch writes its slice over this one.
        resultPixels.resize(convertPanoramaResultBuffer ? convertPanoramaResultBuffer->count() : 0);
        if (convertPanoramaResultBuffer) convertPanoramaResultBuffer->GetData(resultPixels);
        if (resultPixels.empty() || resultPixels.back() != BufferSentinelValue) ReportOutOfGraphicsMemory();
        writeOutputPixels(pixelValues, stride, panoramaWidth, s, panoramaHeight, startY);
    }
}

// Cuts the panorama into rectangles that see a single cube face, where the projection needs no
// choice, and mixed ones where the face is found per sample. The sides meet at eighths of the
// width. The factor 0.30408698 is the latitude of the cube's corners, about 35.26 degrees from the
// horizon; between there and 45 degrees the face changes with longitude.
std::vector<Gyrolume::CpuTask> Gyrolume::CpuTasks() const {
    const int W = panoramaWidth, H = panoramaHeight;
    const float fh = static_cast<float>(H), fw = static_cast<float>(W);
    // Ends are rounded down and starts up, so a pixel on a seam falls outside both pure regions
    // and is left to a mixed task. For 4096x2048 the pure side faces span rows 623 to 1425, and
    // the mixed bands are rows 512 to 623 and 1425 to 1536.
    const int endYPositive = static_cast<int>(std::floor(fh * 0.25f));
    const int endTopMixedRegion = static_cast<int>(std::ceil(fh * 0.30408698f));
    const int startBottomMixedRegion = static_cast<int>(std::floor(fh * 0.695913f));
    const int startYNegative = static_cast<int>(std::ceil(fh * 0.75f));
    const int endZNegative = static_cast<int>(std::floor(fw * 0.125f));
    const int startXNegative = static_cast<int>(std::ceil(fw * 0.125f));
    const int endXNegative = static_cast<int>(std::floor(fw * 3 * 0.125f));
    const int startZPositive = static_cast<int>(std::ceil(fw * 3 * 0.125f));
    const int endZPositive = static_cast<int>(std::floor(fw * 5 * 0.125f));
    const int startXPositive = static_cast<int>(std::ceil(fw * 5 * 0.125f));
    const int endXPositive = static_cast<int>(std::floor(fw * 7 * 0.125f));
    const int startZNegative = static_cast<int>(std::ceil(fw * 7 * 0.125f));
    // Each entry is the face, then start x, start y, end x and end y, with the ends excluded; -1
    // stands for a mixed region. Face 5 appears twice because it lies behind the viewer and is
    // split by the left and right edges of the picture.
    std::vector<CpuTask> tasks{
        {2, 0, 0, W, endYPositive},
        {3, 0, startYNegative, W, H},
        {0, startXPositive, endTopMixedRegion, endXPositive, startBottomMixedRegion},
        {1, startXNegative, endTopMixedRegion, endXNegative, startBottomMixedRegion},
        {4, startZPositive, endTopMixedRegion, endZPositive, startBottomMixedRegion},
        {5, startZNegative, endTopMixedRegion, W, startBottomMixedRegion},
        {5, 0, endTopMixedRegion, endZNegative, startBottomMixedRegion},
        {-1, 0, endYPositive, W, endTopMixedRegion},
        {-1, 0, startBottomMixedRegion, W, startYNegative},
    };
    const std::pair<int, int> seams[4] = {{endZNegative, startXNegative},
                                          {endXNegative, startZPositive},
                                          {endZPositive, startXPositive},
                                          {endXPositive, startZNegative}};
    // Seams appear when the width does not divide by 8: a width of 100 puts the first border at
    // 12.5, so column 12 becomes a mixed strip. For 4096 the pairs are equal and nothing is added.
    for (const auto& [a, b] : seams)
        if (b > a) tasks.push_back({-1, a, endTopMixedRegion, b, startBottomMixedRegion});
    return tasks;
}

Engine::Coroutine Gyrolume::CubemapToEquirectangularCpu(std::span<std::uint8_t> pixelValues, int stride, bool async) {
    (void)async;  // a synchronous drive ignores every wait
    Log("Converting to equirectangular");
    co_await Engine::NextFrame();
    const double startTime = Engine::Time::realtimeSinceStartup();
    const float processingTimePerFrame = cpuMillisecondsPerFrame / 1000.0f;
    for (const CpuTask& task : CpuTasks())
        co_await CubemapToEquirectangularCpuTask(task, pixelValues, stride, startTime, processingTimePerFrame);
    co_await Engine::NextFrame();
}

// Fills one rectangle of the mono panorama. For each pixel it turns a grid of ssaa by ssaa sample
// points into directions, projects each onto a cube face and averages the colours. Its arguments
// other than the span's data are copies, so they survive the waits.
Engine::Coroutine Gyrolume::CubemapToEquirectangularCpuTask(CpuTask task, std::span<std::uint8_t> pixelValues,
                                                            int stride, double startTime,
                                                            float processingTimePerFrame) {
    const int W = panoramaWidth, H = panoramaHeight, ssaa = std::max(1, ssaaFactor);
    const int numPixelsAveraged = ssaa * ssaa;
    // Limits samples in mixed regions so that the position does not pass the last column or row,
    // where a face's border could otherwise be overshot.
    const float maxWidth = 1.0f - 1.0f / static_cast<float>(cameraWidth);
    const float maxHeight = 1.0f - 1.0f / static_cast<float>(cameraHeight);
    const std::span<const std::uint32_t> pixels(cameraPixels);
    const int hs = H * ssaa, ws = W * ssaa;
    for (int y = task.startY; y < task.endY; ++y) {
        for (int x = task.startX; x < task.endX; ++x) {
            int sums[4] = {0, 0, 0, 0};
            for (int i = y * ssaa; i < (y + 1) * ssaa; ++i)
                for (int j = x * ssaa; j < (x + 1) * ssaa; ++j) {
                    // Rows run from -90 to 90 degrees and columns from -180 to 180. A pixel a
                    // quarter of the way down has phi = -45 degrees, and one at five eighths of
                    // the width has lambda = 45 degrees.
                    const float phi = (static_cast<float>(i) / static_cast<float>(hs) - 0.5f) * kPi;
                    const float lambda = (static_cast<float>(j) / static_cast<float>(ws) * 2 - 1) * kPi;
                    const float dx = std::cos(phi) * std::sin(lambda), dy = -std::sin(phi),
                                dz = std::cos(phi) * std::cos(lambda);
                    Engine::Color32 c;
                    // Dividing by the dominant axis puts the direction on the cube face as two
                    // values from -1 to 1, which are then moved to 0..1. At lambda 90 and phi 0
                    // the direction is dx = 1, dz = 0, so face 0 is read at its centre, 0.5 by
                    // 0.5.
                    switch (task.face) {
                        case 0: c = GetCameraPixelBilinear(pixels, 0, (1 - dz / dx) / 2, (1 - dy / dx) / 2); break;
                        case 1: c = GetCameraPixelBilinear(pixels, 1, (1 - dz / dx) / 2, (1 + dy / dx) / 2); break;
                        case 2: c = GetCameraPixelBilinear(pixels, 2, (1 + dx / dy) / 2, (1 + dz / dy) / 2); break;
                        case 3: c = GetCameraPixelBilinear(pixels, 3, (1 - dx / dy) / 2, (1 + dz / dy) / 2); break;
                        case 4: c = GetCameraPixelBilinear(pixels, 4, (1 + dx / dz) / 2, (1 - dy / dz) / 2); break;
                        case 5: c = GetCameraPixelBilinear(pixels, 5, (1 + dx / dz) / 2, (1 + dy / dz) / 2); break;
                        default: {
                            // Tries the vertical faces, then the x faces, then the z faces. A
                            // ratio above 1 means the direction leaves that face, and a zero
                            // divisor gives infinity and fails the same test. The last choice
                            // needs no check, since one of the three axes is the largest.
                            int image = dy > 0 ? 2 : 3;
                            float a = dy > 0 ? dx / dy : -dx / dy, b = dz / dy;
                            if (std::fabs(a) > 1 || std::fabs(b) > 1) {
                                a = -dz / dx;
                                image = dx > 0 ? 0 : 1;
                                b = dx > 0 ? -dy / dx : dy / dx;
                                if (std::fabs(a) > 1 || std::fabs(b) > 1) {
                                    a = dx / dz;
                                    image = dz > 0 ? 4 : 5;
                                    b = dz > 0 ? -dy / dz : dy / dz;
                                }
                            }
                            c = GetCameraPixelBilinear(pixels, image, std::min((a + 1) / 2, maxWidth),
                                                       std::min((b + 1) / 2, maxHeight));
                        }
                    }
                    sums[0] += c.r;
                    sums[1] += c.g;
                    sums[2] += c.b;
                    sums[3] += c.a;
                }
            // Rows are written bottom up, as writeOutputPixels does for the GPU result, so both
            // paths yield the same orientation.
            const std::size_t at = static_cast<std::size_t>(H - 1 - y) * static_cast<std::size_t>(stride) +
                                   static_cast<std::size_t>(x) * 4;
            if (at + 4 <= pixelValues.size()) {
                pixelValues[at] = static_cast<std::uint8_t>(sums[2] / numPixelsAveraged);
                pixelValues[at + 1] = static_cast<std::uint8_t>(sums[1] / numPixelsAveraged);
                pixelValues[at + 2] = static_cast<std::uint8_t>(sums[0] / numPixelsAveraged);
                pixelValues[at + 3] = static_cast<std::uint8_t>(sums[3] / numPixelsAveraged);
            }
            // The clock is read at multiples of 256 columns to keep its cost low. Once the frame's
            // share of time is used up, the work pauses until the next frame and the count
            // restarts.
            if ((x & 0xFF) == 0 && Engine::Time::realtimeSinceStartup() - startTime > processingTimePerFrame) {
                co_await Engine::NextFrame();
                startTime = Engine::Time::realtimeSinceStartup();
            }
        }
    }
}

// Builds both eye images on the CPU from the ring of views. For each pixel and eye it finds the
// two circle points nearest to where the eye's ray leaves the circle, samples a view of each,
// blends them, and mixes in the pole images near the poles. It takes one sample per pixel;
// ssaaFactor acts here through the larger camera images.
Engine::Coroutine Gyrolume::CubemapToEquirectangularStereoCpu(std::span<std::uint8_t> pixelValues, int stride) {
    const int W = panoramaWidth, H = panoramaHeight, P = std::max(1, numCirclePoints);
    double startTime = Engine::Time::realtimeSinceStartup();
    const double budget = cpuMillisecondsPerFrame / 1000.0;
    const std::span<const std::uint32_t> pixels(cameraPixels);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const float phi = (static_cast<float>(y) / static_cast<float>(H) - 0.5f) * kPi;
            const float lambda = (static_cast<float>(x) / static_cast<float>(W) * 2 - 1) * kPi;
            const float g = IpdScaleFunction(phi / 1.5707964f);
            const float e = g * interpupillaryDistance * 0.5f;
            // The weight of the pole image turns positive once g falls below 0.2, about 75.5
            // degrees from the horizon, and reaches 1 at the pole. At g = 0.1 the two sources
            // count half each.
            const float w = 1 - 5 * g;
            Engine::Color32 pole(0, 0, 0, 0);
            if (w > 0) {
                // Here dy has the opposite sign to the mono task, because y is the output row
                // itself and is not flipped on writing.
                const float dx = std::cos(phi) * std::sin(lambda), dy = std::sin(phi), dz = std::cos(phi) * std::cos(lambda);
                const float a = dx / dy, b = dz / dy;
                // Accepts directions inside the 90-degree pole view. Otherwise pole keeps its
                // alpha of 0, which the blend below reads as no sample.
                if (a * a <= 1 && b * b <= 1)
                    pole = dy > 0 ? GetCameraPixelBilinear(pixels, 0, (a + 1) / 2, (b + 1) / 2)
                                  : GetCameraPixelBilinear(pixels, 1, (-a + 1) / 2, (b + 1) / 2);
            }
            for (int eye = 0; eye < 2; ++eye) {
                // Equals the arcsine of g, as circleRadius is half the eye distance. At the
                // horizon it is 90 degrees, so the camera point lies at a right angle to the line
                // of sight, like an eye beside the nose; at a pole it shrinks to 0.
                const float t = 1.5707964f - std::acos(std::clamp(e / circleRadius, -1.0f, 1.0f));
                float thetaC = eye == 0 ? lambda - t : lambda + t;
                // Lambda lies between -180 and 180 degrees and t is at most 90, so one correction
                // brings the angle into a single turn. For lambda 0, eye 0 goes from -90 to 270.
                if (thetaC < 0) thetaC += kTwoPi;
                if (thetaC >= kTwoPi) thetaC -= kTwoPi;
                // The position on the circle counted in points: 270 degrees of 128 points is 96. A
                // value of 96.25 blends points 96 and 97 with a weight of 0.25 for the second, and
                // the modulo joins the last point to the first.
                const float q = thetaC / kTwoPi * static_cast<float>(P);
                const int p0 = static_cast<int>(std::floor(q)) % P;
                const int points[2] = {p0, (p0 + 1) % P};
                const float f = q - std::floor(q);
                Engine::Color32 colours[2];
                for (int n = 0; n < 2; ++n) {
                    const int p = points[n];
                    const float alpha = static_cast<float>(p) * kTwoPi / static_cast<float>(P);
                    const float hx = std::sin(lambda), hz = std::cos(lambda);
                    // This is the sine of lambda - alpha and the argument of the arccosine its
                    // cosine. Together they give the signed angle between the point's outward
                    // direction and the line of sight, already within half a turn.
                    const float side = std::cos(alpha) * hx - std::sin(alpha) * hz;
                    const float theta = (side >= 0 ? 1.0f : -1.0f) *
                                        std::acos(std::clamp(std::cos(alpha) * hz + std::sin(alpha) * hx, -1.0f, 1.0f));
                    // Measures the angle from the axis of the sideways view on the same side,
                    // which was turned by hFovAdjust when it was rendered.
                    const float thetaP = theta >= 0 ? theta - hFovAdjust : theta + hFovAdjust;
                    float nx = std::cos(phi) * std::sin(thetaP), ny = std::sin(phi), nz = std::cos(phi) * std::cos(thetaP);
                    // The value 2 lies outside the accepted range, so a direction parallel to the
                    // image plane fails the test below without a division by zero.
                    float u = nz != 0 ? nx / nz / tanHalfHFov : 2, v = nz != 0 ? -ny / nz / tanHalfVFov : 2;
                    int image;
                    // The limit of 0.9 on v squared leaves the outermost strip at the top and
                    // bottom to the tilted views. The image numbers follow the render order: two
                    // poles, then a left and a right view per point.
                    if (nz > 0 && u * u <= 1 && v * v <= 0.9f) {
                        image = theta < 0 ? 2 + 2 * p : 3 + 2 * p;
                    } else {
                        // Falls back to the view tilted by 45 degrees towards the same side of the
                        // horizon, rotating the direction into its frame. It uses theta and not
                        // thetaP because tilted views face straight outwards. Their images come
                        // after the 2 + 2 * P of the first pass.
                        const float tau = phi >= 0 ? vFovAdjust : -vFovAdjust;
                        nx = std::cos(phi) * std::sin(theta);
                        ny = std::sin(phi) * std::cos(tau) - std::cos(phi) * std::cos(theta) * std::sin(tau);
                        nz = std::cos(phi) * std::cos(theta) * std::cos(tau) + std::sin(phi) * std::sin(tau);
                        u = nx / nz / tanHalfHFov;
                        v = -ny / nz / tanHalfVFov;
                        image = phi < 0 ? 2 + 2 * P + 2 * p : 3 + 2 * P + 2 * p;
                    }
                    colours[n] = GetCameraPixelBilinear(pixels, image, (u + 1) / 2, (v + 1) / 2);
                }
                Engine::Color32 c = LerpColor32(colours[0], colours[1], f);
                if (w > 0 && pole.a > 0) c = LerpColor32(c, pole, w);
                // The second eye's image follows the first in the buffer, offset by H rows.
                const std::size_t at = static_cast<std::size_t>(stride) * static_cast<std::size_t>(y + eye * H) +
                                       static_cast<std::size_t>(x) * 4;
                if (at + 4 <= pixelValues.size()) {
                    pixelValues[at] = c.b;
                    pixelValues[at + 1] = c.g;
                    pixelValues[at + 2] = c.r;
                    pixelValues[at + 3] = 255;
                }
            }
            if ((x & 0xFF) == 0 && Engine::Time::realtimeSinceStartup() - startTime > budget) {
                co_await Engine::NextFrame();
                startTime = Engine::Time::realtimeSinceStartup();
            }
        }
    }
}

}  // namespace Zorvik
