/*
 * Grows, queries and ray-tests an axis-aligned box held as centre and half-sizes, so corners are
 * derived again on each call through min() and max(). SetMinMax turns corners back into the stored
 * form, and both Encapsulate overloads end there. The short IntersectRay forwards to the one that
 * reports a distance.
 */
#include "platform/math/Bounds.h"

#include <cmath>
#include <utility>

#include "platform/math/Mathf.h"

namespace Engine {

// The centre is built from the new extents, so their order matters: corners (1,1,1) and (3,5,7)
// give extents (1,2,3), then centre (2,3,4). Each min must not exceed its max, or that extent
// turns negative.
void Bounds::SetMinMax(const Vector3& min, const Vector3& max) {
    extents = (max - min) * 0.5f;
    center = min + extents;
}

void Bounds::Encapsulate(const Vector3& point) { SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }

// Two opposite corners are enough, since the box between them holds the rest.
void Bounds::Encapsulate(const Bounds& other) {
    Encapsulate(other.center - other.extents);
    Encapsulate(other.center + other.extents);
}

void Bounds::Expand(float amount) {
    const float half = amount * 0.5f;
    extents += Vector3(half, half, half);
}

void Bounds::Expand(const Vector3& amount) { extents += amount * 0.5f; }

bool Bounds::Contains(const Vector3& p) const {
    const Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& other) const {
    const Vector3 lo = min(), hi = max(), olo = other.min(), ohi = other.max();
    return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z && hi.z >= olo.z;
}

Vector3 Bounds::ClosestPoint(const Vector3& p) const {
    const Vector3 lo = min(), hi = max();
    return {Mathf::Clamp(p.x, lo.x, hi.x), Mathf::Clamp(p.y, lo.y, hi.y), Mathf::Clamp(p.z, lo.z, hi.z)};
}

bool Bounds::IntersectRay(const Ray& ray) const {
    float distance = 0.0f;
    return IntersectRay(ray, distance);
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    // Slab test: the ray is inside the box between the largest entry and the
    // smallest exit parameter over the three axes.
    const Vector3 lo = min(), hi = max();
    const Vector3& o = ray.origin();
    const Vector3& d = ray.direction();
    float tEnter = -Mathf::Infinity;
    float tExit = Mathf::Infinity;
    for (int axis = 0; axis < 3; ++axis) {
        const float oa = o[axis], da = d[axis], la = lo[axis], ha = hi[axis];
        // A ray parallel to this pair of faces never crosses them, and dividing by zero could
        // yield NaN. It misses if it starts outside them; otherwise the axis sets no limit.
        if (da == 0.0f) {
            if (oa < la || oa > ha) {
                distance = 0.0f;
                return false;
            }
            continue;
        }
        float t0 = (la - oa) / da;
        float t1 = (ha - oa) / da;
        // A negative direction meets the high face first.
        if (t0 > t1) std::swap(t0, t1);
        tEnter = Mathf::Max(tEnter, t0);
        tExit = Mathf::Min(tExit, t1);
    }
    // A negative exit means the whole box lies behind the origin.
    if (tEnter > tExit || tExit < 0.0f) {
        distance = 0.0f;
        return false;
    }
    // Still infinite only if no axis set a limit, as with a zero direction inside the box.
    distance = tEnter == -Mathf::Infinity ? 0.0f : tEnter;
    return true;
}

}  // namespace Engine
