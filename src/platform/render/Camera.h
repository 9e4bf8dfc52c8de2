#pragma once
// A camera: what it sees (culling mask, clip planes, field of view, its
// viewport), how it clears (skybox, solid colour, depth only or nothing),
// which eye it renders for in stereo, and its matrices. Scene data names it
// "Engine.Camera" with the fields below by the same names.
//
// Headless rendering: in the frame loop's render phase (FrameLoop.h, step 11)
// every enabled camera of an active object renders, by ascending depth, then
// in the order the cameras were enabled. A camera renders one pass per eye:
// two (left, then right) when stereo is on (XRDisplay running) and its target
// is both eyes; one for a single target eye; one mono pass otherwise (or
// with the target None). Each pass, in order:
//   1. OnPreCull, then OnPreRender: the static callbacks (AddOnPreCull,
//      AddOnPreRender) in order of addition, then the CameraCallbacks of the
//      enabled behaviours on the camera's own object, in component order;
//   2. the pass is recorded (RenderPass: its clear mode, background, skybox,
//      viewport, matrices as they are now);
//   3. OnPostRender: the camera's own CameraCallbacks, then the static ones;
//   4. OnRenderImage: the camera's own CameraCallbacks (image effects).
// Immediate-mode drawing (GL.h) during a pass is recorded in that pass.
// Camera::current() is the camera of the running pass. A callback that
// throws is logged (Debug::LogException) and the others still run; a camera
// disabled or destroyed by a callback renders no further pass.
//
// A camera without a target texture draws nothing: it clears its part of the
// screen, and tests read what it rendered (renderedPasses) and the order of
// the frame's passes (RenderLoop::Instance().lastFrame()). A camera with a
// target texture renders into it: the target is the active render target
// from the pass's clear to the end of its image effects, and it is filled by
// the headless rasteriser (SceneRasteriser.h) before OnPostRender.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Ray.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Engine {

class Camera;
class Material;
class Shader;
class RenderTexture;

// The engine's values.
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
enum class StereoTargetEyeMask { None = 0, Left = 1, Right = 2, Both = 3 };
// The eye of one render pass.
enum class CameraEye { Mono, Left, Right };
// The engine's values; headless every path renders the same.
enum class RenderingPath { UsePlayerSettings = -1, VertexLit = 0, Forward = 1, DeferredLighting = 2, DeferredShading = 3 };

// Which extra textures a camera renders for its shaders (flags; the
// engine's values).
enum class DepthTextureMode { None = 0, Depth = 1, DepthNormals = 2, MotionVectors = 4 };
constexpr DepthTextureMode operator|(DepthTextureMode a, DepthTextureMode b) {
    return static_cast<DepthTextureMode>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(DepthTextureMode mode, DepthTextureMode flag) {
    return (static_cast<int>(mode) & static_cast<int>(flag)) != 0;
}

// One full-screen copy of the rendered image through a material
// (Graphics::Blit inside OnRenderImage).
struct BlitRecord {
    // The material as it was at the copy.
    std::shared_ptr<const Material> material;
    int pass = -1;
};

// Primitive kinds of immediate-mode drawing (the engine's values).
enum class GLMode { Lines = 1, LineStrip = 2, Triangles = 4, TriangleStrip = 5, Quads = 7 };

struct GLVertex {
    Vector3 position;
    Color color;
    Vector2 uv;
};

// One GL.Begin ... GL.End.
struct ImmediateDraw {
    GLMode mode = GLMode::Quads;
    // The material of the last SetPass, as it was then (null when none).
    std::shared_ptr<const Material> material;
    // GL.LoadOrtho was in effect (unit square, x and y from 0 to 1).
    bool ortho = false;
    Matrix4x4 projection;
    Matrix4x4 modelView;
    std::vector<GLVertex> vertices;
};

// One pass of one camera.
struct RenderPass {
    std::int64_t frame = 0;
    CameraEye eye = CameraEye::Mono;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor;
    // The skybox cleared to (the camera object's enabled Skybox, else the
    // scene's RenderSettings skybox), only when clearing to the skybox.
    std::shared_ptr<Material> skybox;
    int cullingMask = -1;
    Rect rect;
    float nearClipPlane = 0;
    float farClipPlane = 0;
    float fieldOfView = 0;
    bool allowHDR = false;
    Matrix4x4 projectionMatrix;
    Matrix4x4 worldToCameraMatrix;
    std::vector<ImmediateDraw> draws;
    DepthTextureMode depthTextureMode = DepthTextureMode::None;
    // The image effects' copies, in order.
    std::vector<BlitRecord> blits;
};

// Render callbacks of a component on a camera's object: derive a behaviour
// from it as well; called only while that behaviour is enabled and active.
class CameraCallbacks {
public:
    virtual ~CameraCallbacks() = default;
    virtual void OnPreCull() {}
    virtual void OnPreRender() {}
    virtual void OnPostRender() {}
    // After the pass's post-render callbacks: an image effect; what it copies
    // with Graphics::Blit is recorded in the pass.
    virtual void OnRenderImage() {}
};

class Camera : public Behaviour {
public:
    Camera();
    ~Camera() override;

    // --- Settings (the engine's defaults) ---
    int cullingMask = -1;  // every layer
    float depth = 0;
    Color backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0.019607844f};
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float fieldOfView = 60.0f;  // vertical, degrees
    bool allowHDR = true;
    DepthTextureMode depthTextureMode = DepthTextureMode::None;
    StereoTargetEyeMask stereoTargetEye = StereoTargetEyeMask::Both;
    // Viewport in normalised screen units.
    Rect rect{0, 0, 1, 1};
    // What it renders into; none: the screen.
    std::shared_ptr<RenderTexture> targetTexture;
    bool useOcclusionCulling = true;
    RenderingPath renderingPath = RenderingPath::UsePlayerSettings;

    // A shader every object is drawn with instead of its own, for objects
    // whose shaders carry the replacement tag (an empty tag: every object).
    // Nothing is drawn with it here; it is kept for those who read it.
    void SetReplacementShader(std::shared_ptr<Shader> shader, std::string replacementTag);
    void ResetReplacementShader();
    const std::shared_ptr<Shader>& replacementShader() const noexcept { return m_replacementShader; }
    const std::string& replacementTag() const noexcept { return m_replacementTag; }

    // Renders one mono pass now, outside the frame loop, as the frame's
    // passes run (callbacks included), also while the camera is disabled.
    void Render();

    // The viewport in pixels of its target (the target texture, else the
    // screen: Screen::width, height).
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // The ray from the near plane through a screen point (pixels from the
    // bottom-left; z unused), by this camera's projection and view.
    Ray ScreenPointToRay(const Vector3& position) const;
    // A world point on the screen: x, y in pixels from the bottom-left, z its
    // distance in front of the camera along the view (negative behind it).
    Vector3 WorldToScreenPoint(const Vector3& position) const;
    // A world point in the viewport: x, y from 0 (bottom-left) to 1
    // (top-right) for what the picture shows, z its distance in front of the
    // camera (negative behind it, where x and y come out mirrored, as the
    // engine's do).
    Vector3 WorldToViewportPoint(const Vector3& position) const;

    // Width over height: the viewport's pixels unless set; ResetAspect
    // returns to that.
    float aspect() const;
    void SetAspect(float aspect);
    void ResetAspect();

    // Perspective from fieldOfView, aspect and the clip planes, unless set;
    // ResetProjectionMatrix returns to that.
    Matrix4x4 projectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4& m);
    void ResetProjectionMatrix();
    bool hasCustomProjection() const noexcept { return m_customProjection; }

    // World to camera space (camera space looks down -z, as the engine's
    // does): from the transform unless set; ResetWorldToCameraMatrix returns
    // to that.
    Matrix4x4 worldToCameraMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4& m);
    void ResetWorldToCameraMatrix();
    bool hasCustomWorldToCamera() const noexcept { return m_customWorldToCamera; }
    Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }

    // Stereo is on (XRDisplay running) and the camera targets an eye.
    bool stereoEnabled() const;
    // The eye of the running pass; Mono outside a pass.
    CameraEye stereoActiveEye() const noexcept { return m_activeEye; }

    // The passes of the last frame this camera rendered, in order.
    const std::vector<RenderPass>& renderedPasses() const noexcept { return m_passes; }
    // That frame (Time::frameCount), -1 before the first.
    std::int64_t lastRenderedFrame() const noexcept { return m_lastFrame; }

    // The first enabled camera of an active object tagged "MainCamera", in
    // the order the cameras were enabled; null when none.
    static Camera* main();
    // The camera of the running pass; null outside one.
    static Camera* current();
    // Enabled cameras of active objects, in the order they were enabled.
    static std::vector<Camera*> allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

    // Static callbacks for every camera's passes (see the top). Each returns
    // an id for RemoveCallback.
    using Callback = std::function<void(Camera&)>;
    static int AddOnPreCull(Callback fn);
    static int AddOnPreRender(Callback fn);
    static int AddOnPostRender(Callback fn);
    static void RemoveCallback(int id);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderLoop;

    std::shared_ptr<Shader> m_replacementShader;
    std::string m_replacementTag;
    bool m_customAspect = false;
    float m_aspect = 1.0f;
    bool m_customProjection = false;
    Matrix4x4 m_projection;
    bool m_customWorldToCamera = false;
    Matrix4x4 m_worldToCamera;
    CameraEye m_activeEye = CameraEye::Mono;
    std::vector<RenderPass> m_passes;
    std::int64_t m_lastFrame = -1;
};

}  // namespace Engine
