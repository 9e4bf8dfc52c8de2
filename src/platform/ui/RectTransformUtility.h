#pragma once
// Screen and world geometry of interface elements. A null camera means a
// screen overlay: screen pixels are world x and y.

#include <array>

#include "platform/math/Matrix4x4.h"
#include "platform/math/Ray.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Engine {

class Camera;
class RectTransform;

// A camera's mapping from world points to screen pixels as the camera stands
// now: its view and projection matrices and its pixel rectangle, taken once
// for a caller that projects many points at one moment (a read-back of every
// graphic on the screen) instead of once a point. Projects exactly as
// RectTransformUtility::WorldToScreenPoint; without a camera, points stay
// as they are.
class ScreenProjection {
public:
    explicit ScreenProjection(const Camera* cam);
    bool hasCamera() const noexcept { return m_hasCamera; }
    // The screen pixel (x, y) and the depth in front of the camera (z).
    Vector3 operator()(const Vector3& worldPoint) const;

private:
    bool m_hasCamera = false;
    Matrix4x4 m_view;
    Matrix4x4 m_projection;
    Rect m_pixels;
};

class RectTransformUtility {
public:
    // Through a screen pixel: from the camera's near plane, or, without a
    // camera, from 100 units in front of the point straight along +z.
    static Ray ScreenPointToRay(const Camera* cam, const Vector2& screenPos);
    // The screen pixel a world point is seen at (x, y) and its depth in front
    // of the camera (z; negative behind it). Without a camera, x and y as they are.
    static Vector3 WorldToScreenPoint(const Camera* cam, const Vector3& worldPoint);
    // Where a ray meets the element's plane: false when it runs parallel or
    // the plane lies behind its origin.
    static bool RayToWorldPointInPlane(const RectTransform& rect, const Ray& ray, float& distance, Vector3& worldPoint);
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vector2& screenPoint,
                                                   const Camera* cam, Vector3& worldPoint);
    // The screen point taken into the element's plane, in its local space
    // (x, y); false, leaving localPoint as it was, when the ray misses the plane.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screenPoint,
                                                   const Camera* cam, Vector2& localPoint);
    // Whether the screen point falls inside the element's rectangle.
    static bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint, const Camera* cam);
    // The rectangle on screen that holds the element's four corners.
    static Rect ScreenRect(const RectTransform& rect, const Camera* cam);
    // The rectangle on screen that holds these corners.
    static Rect ScreenRect(const std::array<Vector3, 4>& worldCorners, const ScreenProjection& projection);
};

}  // namespace Engine
