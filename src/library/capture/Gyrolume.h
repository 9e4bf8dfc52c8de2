#pragma once
// The 360 panorama capture. A hidden three-object camera rig renders the
// scene around the source camera (the camera on this component's object):
// six cube views for a mono picture, or a ring of 4 x numCirclePoints + 2
// views for an omnidirectional stereo pair. Each view is copied into a
// graphics buffer by the "TextureToBuffer" kernel and the views are turned
// into one equirectangular BGRA picture, panoramaWidth x panoramaWidth / 2,
// on the GPU (the mono kernels, read back slice by slice with a sentinel in
// the last word) or on the CPU within a per-frame time budget. The picture
// becomes the head's SelfieCam.tilemap; no file is written.
//
// A capture (CaptureScreenshotAsyncHelper), in order: build the rig when it
// is not built; source cameras by depth; head shown; fade overlays added;
// buffers made; views rendered at the capture quality level; conversion;
// texture handed over. Every exit, also by an error (the graphics-memory
// error, a failing rig build or render), puts back what the capture
// changed: head visibility, quality level, buffers, overlays and Capturing.
//
// Words: red in bits 16-23, green 8-15, blue 0-7. The picture's rows run
// from straight up (row 0) to straight down; the texture takes row 0 as its
// bottom row. A stereo picture holds the left eye's rows, then the right's;
// the texture (RGBA, filled from the BGRA bytes) keeps the first eye.
//
// A stereo pair on the GPU keeps only the two pole views and a circular
// buffer of two or three circle points in graphics memory; the ring's
// kernel ("RenderStereo") converts the buffered points while the views
// render. Without that kernel a stereo pair converts on the CPU.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Color32.h"

namespace Engine {
class Camera;
class ComputeBuffer;
class ComputeShader;
class GameObject;
class Material;
class RenderTexture;
class Texture2D;
}  // namespace Engine

namespace Zorvik {

class ImageEffectCopyCamera;
class ScreenFadeControl;

class Gyrolume : public BaseComponent {
public:
    enum class AntiAliasing { _1 = 1, _2 = 2, _4 = 4, _8 = 8 };

    // --- Settings ---
    std::string qualitySetting;
    bool captureStereoscopic = false;
    float interpupillaryDistance = 0.0635f;
    int numCirclePoints = 128;
    int panoramaWidth = 4096;
    AntiAliasing antiAliasing = AntiAliasing::_8;
    int ssaaFactor = 1;
    bool useDefaultOrientation = false;
    bool useGpuTransform = true;
    float cpuMillisecondsPerFrame = 1000.0f / 120.0f;
    bool fadeDuringCapture = true;
    float fadeTime = 0.25f;
    Engine::Color fadeColor{0, 0, 0, 1};
    std::shared_ptr<Engine::Material> fadeMaterial;
    std::shared_ptr<Engine::ComputeShader> convertPanoramaShader;
    std::shared_ptr<Engine::ComputeShader> convertPanoramaStereoShader;
    std::shared_ptr<Engine::ComputeShader> textureToBufferShader;
    bool enableDebugging = false;

    static constexpr int ResultBufferSlices = 8;
    static constexpr int CamerasPerCirclePoint = 4;
    static constexpr std::uint32_t BufferSentinelValue = 0x549B2DF9u;
    static constexpr const char* kOutOfGraphicsMemory =
        "Exhausted graphics memory while capturing panorama. Lower Panorama Width, increase Num Circle Points for "
        "stereoscopic images, disable Anti Aliasing, or disable Stereoscopic Capture.";

    // --- Rig (Reinitialize builds it, Cleanup clears it) ---
    std::vector<Engine::Ref<Engine::GameObject>> camGos;
    Engine::Ref<Engine::Camera> cam;
    Engine::Ref<ImageEffectCopyCamera> copyCameraScript;
    int panoramaHeight = 0;
    int numCameras = -1;
    float hFov = -1, vFov = -1;
    float hFovAdjustDegrees = 0, vFovAdjustDegrees = 0;
    float hFovAdjust = 0, vFovAdjust = 0;
    float circleRadius = 0;
    int cameraWidth = 0, cameraHeight = 0;
    float tanHalfHFov = 0, tanHalfVFov = 0;
    bool usingGpuTransform = false;
    std::shared_ptr<Engine::RenderTexture> cubemapRenderTexture;
    std::shared_ptr<Engine::Texture2D> forceWaitTexture;
    int convertPanoramaKernelIdx = -1, convertPanoramaYPositiveKernelIdx = -1, convertPanoramaYNegativeKernelIdx = -1;
    std::vector<int> convertPanoramaKernelIdxs;
    int textureToBufferIdx = -1, renderStereoIdx = -1;
    static constexpr int threadsX = 16, threadsY = 16;
    std::vector<std::uint32_t> cameraPixels;
    std::vector<std::uint32_t> resultPixels;
    int overlapTextures = 0;

    // Set while a capture runs.
    bool Capturing = false;

    // The registered component (the first live one), or null.
    static Gyrolume* instance();

    // The capture run to its end inside the call; errors reach the caller.
    void CaptureScreenshotSync(const std::string& filenameBase);
    // The capture as a task of this component.
    void CaptureScreenshotAsync(const std::string& filenameBase);
    Engine::Coroutine CaptureScreenshotAsyncHelper(std::string filenameBase, bool async);

    // Builds the rig from the settings; on an error Cleanup runs and the
    // error is passed on.
    void Reinitialize();
    void Cleanup();
    bool rigBuilt() const { return numCameras != -1; }

    // The source cameras: the one on this object.
    virtual std::vector<Engine::Camera*> GetCaptureCameras();

    Engine::Coroutine FadeOut(std::vector<Engine::Ref<ScreenFadeControl>> fadeControls);
    Engine::Coroutine FadeIn(std::vector<Engine::Ref<ScreenFadeControl>> fadeControls);
    static void SetFadersEnabled(const std::vector<Engine::Ref<ScreenFadeControl>>& fadeControls, bool value);
    void Log(const std::string& s) const;
    [[noreturn]] static void ReportOutOfGraphicsMemory();
    static float IpdScaleFunction(float latitudeNormalized);

    // --- Conversion ---
    Engine::Coroutine CubemapToEquirectangular(Engine::ComputeBuffer* cameraPixelsBuffer,
                                               Engine::ComputeBuffer* convertPanoramaResultBuffer,
                                               std::span<std::uint8_t> pixelValues, int stride, bool async);
    void writeOutputPixels(std::span<std::uint8_t> pixelValues, int stride, int bitmapWidth, int inHeight,
                           int outHeight, int yStart) const;
    Engine::Coroutine CubemapToEquirectangularCpu(std::span<std::uint8_t> pixelValues, int stride, bool async);
    // A bilinear sample of camera image cameraNum at (u, v) from its left
    // and bottom edges; every corner is clamped into the image. Alpha 255.
    Engine::Color32 GetCameraPixelBilinear(std::span<const std::uint32_t> pixels, int cameraNum, float u,
                                           float v) const;

    // One rectangle of the mono CPU conversion: face 0..5, or -1 for the
    // general case (which picks the face per sample).
    struct CpuTask {
        int face;
        int startX, startY, endX, endY;
    };
    // The tasks of the mono CPU conversion in their order (empty ranges left out).
    std::vector<CpuTask> CpuTasks() const;
    Engine::Coroutine CubemapToEquirectangularCpuTask(CpuTask task, std::span<std::uint8_t> pixelValues, int stride,
                                                      double startTime, float processingTimePerFrame);
    Engine::Coroutine CubemapToEquirectangularStereoCpu(std::span<std::uint8_t> pixelValues, int stride);

    void Awake() override;
    void OnDestroy() override;

private:
    void ReinitializeBody();
    void RenderStereoBatch(int j, bool sidewaysPass, int start, int end, int bufferStart,
                           Engine::ComputeBuffer* forceWaitBuffer);
    void RenderView(int j, int slot, const std::vector<Engine::Camera*>& cameras, Engine::ComputeBuffer* cameraPixelsBuffer,
                    Engine::ComputeBuffer* forceWaitBuffer);
    static Engine::Color32 To8(float r, float g, float b, float a);
    bool m_registered = false;
};

}  // namespace Zorvik
