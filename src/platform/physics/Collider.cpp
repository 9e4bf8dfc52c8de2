/*
 * Enters each collider into the runtime's ColliderSet on construction, and builds the sphere cast
 * shared by the shapes on their own Raycast, ClosestPoint and SweepSphere.
 */
#include "platform/physics/Collider.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/ColliderSet.h"
#include "platform/physics/Rigidbody.h"

namespace Engine {

// The derived shape is not constructed yet at this point, so Add may keep the pointer but must not
// query the shape.
Collider::Collider() { Runtime::Get().Service<ColliderSet>().Add(this); }

Collider::~Collider() = default;

bool Collider::isLive() const {
    return enabled && !IsDestroyed() && gameObject() && gameObject()->activeInHierarchy();
}

bool Collider::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance) const {
    if (!(radius > 0)) return Raycast(ray, hit, maxDistance);
    if (!(maxDistance >= 0) || ray.direction() == Vector3::zero) return false;
    const Vector3 o = ray.origin();
    // This has to come before the sweep, which expects a sphere that starts clear of the shape.
    if ((ClosestPoint(o) - o).magnitude() <= radius) {
        hit = RaycastHit{};
        hit.point = Vector3::zero;
        hit.normal = -ray.direction();
        hit.distance = 0;
        hit.collider = const_cast<Collider*>(this);
        return true;
    }
    float distance = 0;
    if (!SweepSphere(ray, radius, distance) || distance > maxDistance) return false;
    const Vector3 centre = ray.GetPoint(distance);
    hit = RaycastHit{};
    // At first contact the shape's nearest point to the centre is the touched point.
    hit.point = ClosestPoint(centre);
    hit.normal = (centre - hit.point).normalized();
    hit.distance = distance;
    hit.collider = const_cast<Collider*>(this);
    return true;
}

Rigidbody* Collider::attachedRigidbody() const {
    return gameObject() ? gameObject()->GetComponentInParent<Rigidbody>(true) : nullptr;
}

}  // namespace Engine
