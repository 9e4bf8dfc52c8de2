#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Transform.h"

ZORVIK_REGISTER_COMPONENT(Engine::SphereCollider, "Engine.SphereCollider",
                          Engine::Field("center", &Engine::SphereCollider::center),
                          Engine::Field("radius", &Engine::SphereCollider::radius),
                          Engine::Field("isTrigger", &Engine::SphereCollider::isTrigger),
                          Engine::Field("enabled", &Engine::SphereCollider::enabled));

namespace Engine {

namespace detail {

// Where the ray enters the sphere; false when it misses or starts inside.
bool EnterSphere(const Ray& ray, const Vector3& c, float r, float& distance) {
    const Vector3 m = ray.origin() - c;
    const float b = Vector3::Dot(m, ray.direction());
    const float cc = Vector3::Dot(m, m) - r * r;
    if (cc < 0) return false;
    if (b > 0) return false;
    const float disc = b * b - cc;
    if (disc < 0) return false;
    distance = std::max(0.0f, -b - std::sqrt(disc));
    return true;
}

}  // namespace detail

SphereCollider::~SphereCollider() = default;

Vector3 SphereCollider::worldCenter() const { return transform()->TransformPoint(center); }

float SphereCollider::worldRadius() const {
    const Vector3 s = transform()->lossyScale();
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
    if (r <= 0 || !detail::EnterSphere(ray, c, r, distance) || distance > maxDistance) return false;
    hit.point = ray.GetPoint(distance);
    hit.normal = ((hit.point - c) * (1.0f / r)).normalized();
    hit.distance = distance;
    hit.collider = const_cast<SphereCollider*>(this);
    return true;
}

}  // namespace Engine
