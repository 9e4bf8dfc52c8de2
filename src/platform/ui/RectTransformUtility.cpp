/*
 * Carries points between screen pixels, world space and the plane of an element. Towards the
 * element, a pixel becomes a ray, the ray is met with the element's plane, and the world point
 * found there is taken into local space. Towards the screen, WorldToScreenPoint and ScreenRect
 * both project through a ScreenProjection, which keeps the camera's state from when it was built
 * and does not follow later camera moves.
 */
#include "platform/ui/RectTransformUtility.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Transform.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector4.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

Ray RectTransformUtility::ScreenPointToRay(const Camera* cam, const Vector2& screenPos) {
    if (!cam) return Ray(Vector3(screenPos.x, screenPos.y, -100.0f), Vector3::forward);
    const Rect px = cam->pixelRect();
    // Maps pixels to the range -1 to 1: in a rectangle 800 wide starting at 0, x = 600 gives 0.5.
    // An empty rectangle gives the centre instead of a division by zero.
    const float nx = px.width > 0 ? (screenPos.x - px.x) / px.width * 2.0f - 1.0f : 0.0f;
    const float ny = px.height > 0 ? (screenPos.y - px.y) / px.height * 2.0f - 1.0f : 0.0f;
    const Matrix4x4 inv = (cam->projectionMatrix() * cam->worldToCameraMatrix()).inverse();
    // The same pixel at both ends of the depth range gives two points, and the ray runs from the
    // first towards the second, which works for perspective and orthographic cameras alike.
    const Vector3 nearPoint = inv.MultiplyPoint(Vector3(nx, ny, -1.0f));
    const Vector3 farPoint = inv.MultiplyPoint(Vector3(nx, ny, 1.0f));
    return Ray(nearPoint, farPoint - nearPoint);
}

ScreenProjection::ScreenProjection(const Camera* cam) : m_hasCamera(cam != nullptr) {
    if (!cam) return;
    m_view = cam->worldToCameraMatrix();
    m_projection = cam->projectionMatrix();
    m_pixels = cam->pixelRect();
}

Vector3 ScreenProjection::operator()(const Vector3& worldPoint) const {
    if (!m_hasCamera) return worldPoint;
    const Vector3 eye = m_view.MultiplyPoint3x4(worldPoint);
    const Vector4 clip = m_projection * Vector4(eye.x, eye.y, eye.z, 1.0f);
    // In a perspective view w nears 0 for points level with the camera, and the floor avoids
    // dividing by zero. Behind the camera w is negative and x and y come out mirrored, so a caller
    // has to check z.
    const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {m_pixels.x + (clip.x / w + 1.0f) * 0.5f * m_pixels.width,
            m_pixels.y + (clip.y / w + 1.0f) * 0.5f * m_pixels.height, -eye.z};
}

Vector3 RectTransformUtility::WorldToScreenPoint(const Camera* cam, const Vector3& worldPoint) {
    return ScreenProjection(cam)(worldPoint);
}

bool RectTransformUtility::RayToWorldPointInPlane(const RectTransform& rect, const Ray& ray, float& distance,
                                                  Vector3& worldPoint) {
    const Transform* t = rect.transform();
    if (!t) return false;
    const Vector3 normal = t->rotation() * Vector3::back;
    const float denom = Vector3::Dot(normal, ray.direction());
    if (std::fabs(denom) < 1e-8f) return false;
    // The normal stands above and below the line, so its sign cancels out and an element is met
    // from behind as well as from the front.
    distance = Vector3::Dot(normal, t->position() - ray.origin()) / denom;
    // distance is already written at this point and can be negative on a false return; worldPoint
    // is left as it was.
    if (distance < 0.0f) return false;
    worldPoint = ray.GetPoint(distance);
    return true;
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vector2& screenPoint,
                                                              const Camera* cam, Vector3& worldPoint) {
    float distance = 0;
    return RayToWorldPointInPlane(rect, ScreenPointToRay(cam, screenPoint), distance, worldPoint);
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screenPoint,
                                                              const Camera* cam, Vector2& localPoint) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, world)) return false;
    // The Transform is not null here, since the call above returns false without one.
    const Vector3 local = rect.transform()->InverseTransformPoint(world);
    localPoint = Vector2(local.x, local.y);
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint,
                                                        const Camera* cam) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, world)) return false;
    const Vector3 local = rect.transform()->InverseTransformPoint(world);
    return rect.rect().Contains(Vector2(local.x, local.y));
}

Rect RectTransformUtility::ScreenRect(const RectTransform& rect, const Camera* cam) {
    return ScreenRect(rect.GetWorldCorners(), ScreenProjection(cam));
}

Rect RectTransformUtility::ScreenRect(const std::array<Vector3, 4>& worldCorners, const ScreenProjection& projection) {
    // Starts inside out, so that the first corner sets all four bounds.
    float xmin = INFINITY, ymin = INFINITY, xmax = -INFINITY, ymax = -INFINITY;
    for (const Vector3& c : worldCorners) {
        const Vector3 s = projection(c);
        xmin = std::min(xmin, s.x);
        ymin = std::min(ymin, s.y);
        xmax = std::max(xmax, s.x);
        ymax = std::max(ymax, s.y);
    }
    return Rect::MinMaxRect(xmin, ymin, xmax, ymax);
}

}  // namespace Engine
