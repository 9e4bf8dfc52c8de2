/*
 * Reduces a capsule to a world-space core segment and radius, from which its queries are answered.
 * WorldSegment reads the transform at call time, so nothing is cached and a moved object needs no
 * update. The box, ray, closest-point and sweep queries each start with it, then measure against
 * the segment.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Transform.h"
#include "platform/physics/ShapeQueries.h"

ZORVIK_REGISTER_COMPONENT(Engine::CapsuleCollider, "Engine.CapsuleCollider",
                          Engine::Field("center", &Engine::CapsuleCollider::center),
                          Engine::Field("radius", &Engine::CapsuleCollider::radius),
                          Engine::Field("height", &Engine::CapsuleCollider::height),
                          Engine::Field("direction", &Engine::CapsuleCollider::direction),
                          Engine::Field("isTrigger", &Engine::CapsuleCollider::isTrigger),
                          Engine::Field("enabled", &Engine::CapsuleCollider::enabled));

namespace Engine {

CapsuleCollider::~CapsuleCollider() = default;

void CapsuleCollider::WorldSegment(Vector3& a, Vector3& b, float& worldRadius) const {
    const Transform* t = transform();
    const Vector3 s = t->lossyScale();
    // Scene data can hold a value outside 0 to 2; clamping keeps it a valid index into the three
    // scale components.
    const int axis = std::clamp(direction, 0, 2);
    const float along[3] = {std::abs(s.x), std::abs(s.y), std::abs(s.z)};
    float across = 0;
    for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, along[i]);
    worldRadius = std::abs(radius) * across;
    // The round caps take one radius off each end. With radius 0.5, height 2, direction 1 and
    // scale (1, 3, 2), the radius is 0.5 * 2 = 1 and half is 2 * 3 * 0.5 - 1 = 2. A height below
    // the diameter gives 0, which leaves a sphere.
    const float half = std::max(0.0f, std::abs(height) * along[axis] * 0.5f - worldRadius);
    const Vector3 unit(axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f);
    const Vector3 c = t->TransformPoint(center);
    const Vector3 dir = t->TransformDirection(unit).normalized();
    a = c - dir * half;
    b = c + dir * half;
}

Bounds CapsuleCollider::bounds() const {
    Vector3 a, b;
    float r = 0;
    WorldSegment(a, b, r);
    // The boxes of the two end spheres together enclose the whole capsule.
    Bounds box(a, Vector3(2 * r, 2 * r, 2 * r));
    box.Encapsulate(Bounds(b, Vector3(2 * r, 2 * r, 2 * r)));
    return box;
}

bool CapsuleCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    Vector3 a, b;
    float r = 0;
    WorldSegment(a, b, r);
    float best = 0;
    // Starting inside is no hit; an entry beyond an unbounded cast's reach is none.
    if (!detail::EnterCapsule(ray, a, b, r, best) || !(best <= maxDistance)) return false;
    hit.point = ray.GetPoint(best);
    hit.normal = (hit.point - detail::ClosestOnSegment(hit.point, a, b)).normalized();
    hit.distance = best;
    hit.collider = const_cast<CapsuleCollider*>(this);
    return true;
}

Vector3 CapsuleCollider::ClosestPoint(const Vector3& p) const {
    Vector3 a, b;
    float r = 0;
    WorldSegment(a, b, r);
    const Vector3 q = detail::ClosestOnSegment(p, a, b);
    const Vector3 d = p - q;
    const float m = d.magnitude();
    // Past this test m is greater than a radius that is never negative, so the division below
    // cannot be by zero.
    if (m <= r) return p;
    return q + d * (r / m);
}

// Growing the capsule by the moving sphere's radius turns the sweep into a ray test for its
// centre. Collider::SphereCast applies the distance limit.
bool CapsuleCollider::SweepSphere(const Ray& ray, float r, float& distance) const {
    Vector3 a, b;
    float own = 0;
    WorldSegment(a, b, own);
    return detail::EnterCapsule(ray, a, b, own + r, distance);
}

}  // namespace Engine
