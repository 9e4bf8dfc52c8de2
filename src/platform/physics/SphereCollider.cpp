/*
 * Places a sphere collider in the world and answers ray, closest point and sweep queries on it.
 * Each query works out the centre and radius afresh from the transform, so moving or scaling the
 * object needs no update call. The ray and sweep queries leave the intersection itself to
 * detail::EnterSphere.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Transform.h"
#include "platform/physics/ShapeQueries.h"

ZORVIK_REGISTER_COMPONENT(Engine::SphereCollider, "Engine.SphereCollider",
                          Engine::Field("center", &Engine::SphereCollider::center),
                          Engine::Field("radius", &Engine::SphereCollider::radius),
                          Engine::Field("isTrigger", &Engine::SphereCollider::isTrigger),
                          Engine::Field("enabled", &Engine::SphereCollider::enabled));

namespace Engine {

SphereCollider::~SphereCollider() = default;

Vector3 SphereCollider::worldCenter() const { return transform()->TransformPoint(center); }

float SphereCollider::worldRadius() const {
    const Vector3 s = transform()->lossyScale();
    // Absolute values keep the radius from going negative under mirrored scales: radius 0.5 with
    // scale (1, -3, 2) gives 1.5.
    return std::abs(radius) * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
}

Bounds SphereCollider::bounds() const {
    const float r = worldRadius();
    return Bounds(worldCenter(), Vector3(2 * r, 2 * r, 2 * r));
}

bool SphereCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    const Vector3 c = worldCenter();
    const float r = worldRadius();
    float distance = 0;
    // The radius test comes first because the normal below divides by r; hit is left untouched on
    // a miss.
    if (r <= 0 || !detail::EnterSphere(ray, c, r, distance) || distance > maxDistance) return false;
    hit.point = ray.GetPoint(distance);
    hit.normal = ((hit.point - c) * (1.0f / r)).normalized();
    hit.distance = distance;
    hit.collider = const_cast<SphereCollider*>(this);
    return true;
}

Vector3 SphereCollider::ClosestPoint(const Vector3& p) const {
    const Vector3 c = worldCenter();
    const float r = worldRadius();
    const Vector3 d = p - c;
    const float m = d.magnitude();
    // This also covers p at the centre, where m is 0 and r / m could not be formed.
    if (m <= r) return p;
    return c + d * (r / m);
}

bool SphereCollider::SweepSphere(const Ray& ray, float r, float& distance) const {
    // A moving sphere touches this one when their centres are the sum of the radii apart, so a
    // plain ray against the enlarged sphere is enough.
    return detail::EnterSphere(ray, worldCenter(), worldRadius() + r, distance);
}

}  // namespace Engine
