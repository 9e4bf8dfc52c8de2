#pragma once
// Axis-aligned box: a centre and half-sizes (extents). Faces are inclusive.

#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"

namespace Engine {

struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    // size is the full edge lengths.
    constexpr Bounds(const Vector3& center_, const Vector3& size)
        : center(center_), extents(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f) {}

    Vector3 size() const { return extents * 2.0f; }
    void SetSize(const Vector3& size) { extents = size * 0.5f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void SetMin(const Vector3& min) { SetMinMax(min, max()); }
    void SetMax(const Vector3& max) { SetMinMax(min(), max); }
    void SetMinMax(const Vector3& min, const Vector3& max);

    // Grows the box to include point / other.
    void Encapsulate(const Vector3& point);
    void Encapsulate(const Bounds& other);
    // Grows each edge length by amount (half of it on each side).
    void Expand(float amount);
    void Expand(const Vector3& amount);

    bool Contains(const Vector3& point) const;
    // True when the boxes overlap or touch.
    bool Intersects(const Bounds& other) const;
    // Nearest point of the box (the point itself when inside).
    Vector3 ClosestPoint(const Vector3& point) const;
    bool IntersectRay(const Ray& ray) const;
    // distance is where the ray enters the box along its direction; negative
    // when the ray starts inside. 0 when there is no hit.
    bool IntersectRay(const Ray& ray, float& distance) const;

    friend bool operator==(const Bounds& a, const Bounds& b) {
        return a.center == b.center && a.extents == b.extents;
    }
};

}  // namespace Engine
