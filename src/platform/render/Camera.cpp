/*
 * Turns a camera's settings and transform into its viewport, matrices and conversions between
 * screen and world, and connects it to the render loop. The pixel viewport feeds the aspect, the
 * aspect feeds the projection, and the projection and view matrices feed the point and ray
 * conversions. Aspect, projection and view can each be overridden by a stored value guarded by its
 * own flag. The list of cameras, the current camera and the static callbacks are held by
 * RenderLoop, which cameras join in OnEnable and leave in OnDisable.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/render/RenderLoop.h"
#include "platform/render/RenderTexture.h"
#include "platform/xr/XRDisplay.h"

ZORVIK_REGISTER_COMPONENT(Engine::Camera, "Engine.Camera", Engine::Field("cullingMask", &Engine::Camera::cullingMask),
                          Engine::Field("depth", &Engine::Camera::depth),
                          Engine::Field("backgroundColor", &Engine::Camera::backgroundColor),
                          Engine::Field("clearFlags", &Engine::Camera::clearFlags),
                          Engine::Field("nearClipPlane", &Engine::Camera::nearClipPlane),
                          Engine::Field("farClipPlane", &Engine::Camera::farClipPlane),
                          Engine::Field("fieldOfView", &Engine::Camera::fieldOfView),
                          Engine::Field("allowHDR", &Engine::Camera::allowHDR),
                          Engine::Field("stereoTargetEye", &Engine::Camera::stereoTargetEye),
                          Engine::Field("rect", &Engine::Camera::rect),
                          Engine::Field("targetTexture", &Engine::Camera::targetTexture));

namespace Engine {

Camera::Camera() = default;
Camera::~Camera() = default;

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(targetTexture ? targetTexture->width() : Screen::width());
    const float h = static_cast<float>(targetTexture ? targetTexture->height() : Screen::height());
    // On a 1920 x 1080 target, a rect of (0.5, 0, 0.5, 1) becomes (960, 0, 960, 1080).
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
    if (m_customAspect) return m_aspect;
    const Rect p = pixelRect();
    // A viewport without height has no ratio; 1 avoids the division by zero.
    return p.height != 0 ? p.width / p.height : 1.0f;
}

Ray Camera::ScreenPointToRay(const Vector3& position) const {
    const Rect p = pixelRect();
    // Pixels map to -1..1 across the viewport: x = 1440 in one 1920 wide starting at 0 gives 0.5.
    // An empty viewport falls back to its middle, 0.
    const float vx = p.width != 0 ? (position.x - p.x) / p.width * 2 - 1 : 0;
    const float vy = p.height != 0 ? (position.y - p.y) / p.height * 2 - 1 : 0;
    const Matrix4x4 clipToWorld = (projectionMatrix() * worldToCameraMatrix()).inverse();
    const Vector3 nearPoint = clipToWorld.MultiplyPoint(Vector3(vx, vy, -1));
    const Vector3 farPoint = clipToWorld.MultiplyPoint(Vector3(vx, vy, 1));
    return Ray(nearPoint, farPoint - nearPoint);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& position) const {
    const Vector3 view = worldToCameraMatrix().MultiplyPoint(position);
    const Vector3 ndc = projectionMatrix().MultiplyPoint(view);
    const Rect p = pixelRect();
    // Depth comes from the view-space point, not from ndc.z, so it stays a distance in world
    // units; the sign flips because the camera looks down -z.
    return Vector3(p.x + (ndc.x + 1) * 0.5f * p.width, p.y + (ndc.y + 1) * 0.5f * p.height, -view.z);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& position) const {
    const Vector3 view = worldToCameraMatrix().MultiplyPoint(position);
    const Vector3 ndc = projectionMatrix().MultiplyPoint(view);
    // Unlike WorldToScreenPoint, this leaves out pixelRect's offset and size, so 0.5 is the middle
    // of this camera's own viewport wherever that sits on the screen.
    return Vector3((ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, -view.z);
}

void Camera::Render() { RenderLoop::Instance().RenderNow(*this); }

void Camera::SetAspect(float value) {
    // The flag, not the value, marks the override. ResetAspect clears only the flag, and the old
    // m_aspect stays behind unread.
    m_customAspect = true;
    m_aspect = value;
}

void Camera::ResetAspect() { m_customAspect = false; }

void Camera::SetReplacementShader(std::shared_ptr<Shader> shader, std::string replacementTag) {
    m_replacementShader = std::move(shader);
    m_replacementTag = std::move(replacementTag);
}

void Camera::ResetReplacementShader() {
    m_replacementShader.reset();
    m_replacementTag.clear();
}

Matrix4x4 Camera::projectionMatrix() const {
    if (m_customProjection) return m_projection;
    // Built anew on each call, so changes to the field of view, aspect or clip planes show at
    // once; a custom matrix ignores them all.
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

void Camera::SetProjectionMatrix(const Matrix4x4& m) {
    m_customProjection = true;
    m_projection = m;
}

void Camera::ResetProjectionMatrix() { m_customProjection = false; }

Matrix4x4 Camera::worldToCameraMatrix() const {
    if (m_customWorldToCamera) return m_worldToCamera;
    const Transform* t = transform();
    // The scale is fixed at 1 so that a scaled object does not stretch the view.
    const Matrix4x4 worldToLocal = Matrix4x4::TRS(t->position(), t->rotation(), Vector3(1, 1, 1)).inverse();
    // The flip is applied last, after the move into the object's space: a point 5 ahead at local
    // (0, 0, 5) becomes (0, 0, -5), which WorldToScreenPoint reports as depth 5.
    return Matrix4x4::Scale(Vector3(1, 1, -1)) * worldToLocal;
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4& m) {
    m_customWorldToCamera = true;
    m_worldToCamera = m;
}

void Camera::ResetWorldToCameraMatrix() { m_customWorldToCamera = false; }

bool Camera::stereoEnabled() const { return XRDisplay::running() && stereoTargetEye != StereoTargetEyeMask::None; }

Camera* Camera::main() {
    // Nothing is cached: the list is searched on each call, so a changed tag counts from the next
    // one.
    for (Camera* c : RenderLoop::Instance().Cameras())
        if (c->gameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

Camera* Camera::current() { return RenderLoop::Instance().current(); }

std::vector<Camera*> Camera::allCameras() { return RenderLoop::Instance().Cameras(); }

int Camera::AddOnPreCull(Callback fn) {
    return RenderLoop::Instance().AddCallback(RenderLoop::Stage::PreCull, std::move(fn));
}
int Camera::AddOnPreRender(Callback fn) {
    return RenderLoop::Instance().AddCallback(RenderLoop::Stage::PreRender, std::move(fn));
}
int Camera::AddOnPostRender(Callback fn) {
    return RenderLoop::Instance().AddCallback(RenderLoop::Stage::PostRender, std::move(fn));
}
// No stage is passed, so the id alone has to identify the callback among all three stages.
void Camera::RemoveCallback(int id) { RenderLoop::Instance().RemoveCallback(id); }

void Camera::OnEnable() { RenderLoop::Instance().Enabled(this); }

void Camera::OnDisable() {
    // At teardown the render loop may be gone already: never make it anew.
    Runtime* rt = Runtime::Current();
    // Without a runtime or a loop there is no list to leave, and nothing is done.
    if (RenderLoop* loop = rt ? rt->FindService<RenderLoop>() : nullptr) loop->Disabled(this);
}

}  // namespace Engine
