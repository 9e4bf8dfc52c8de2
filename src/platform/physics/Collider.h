#pragma once
// Base of the colliders: a shape on its object's layer that ray and sphere
// casts hit (Physics.h) and that meets triggers (ColliderSet.h). A collider
// takes part while it is enabled, its object is active in the hierarchy and
// it is not destroyed. Shapes follow their transform (position, rotation,
// scale) at the moment of the query.

#include <limits>

#include "platform/engine/Component.h"
#include "platform/math/Bounds.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Engine {

class Collider;
class Rigidbody;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    // Mesh colliders only: the texture coordinate at the hit point and the
    // hit triangle (-1 for other shapes).
    Vector2 textureCoord;
    int triangleIndex = -1;
};

class Collider : public Component {
public:
    ~Collider() override;

    bool enabled = true;
    // Triggers are hit only when the query asks for them (Physics.h).
    bool isTrigger = false;

    // Enabled, on an active object, not destroyed.
    bool isLive() const;

    // World-space box around the shape.
    virtual Bounds bounds() const = 0;
    // The nearest point where the ray enters the shape within maxDistance;
    // a ray that starts inside the shape does not hit it.
    virtual bool Raycast(const Ray& ray, RaycastHit& hit,
                         float maxDistance = std::numeric_limits<float>::infinity()) const = 0;

    // The nearest point of the shape to p: p itself inside a solid shape
    // (meshes are surfaces: their nearest triangle point).
    virtual Vector3 ClosestPoint(const Vector3& p) const = 0;
    // A sphere of `radius` moved along the ray: where it first touches the
    // shape within maxDistance. The hit's point is the touched point of the
    // surface, its normal points from there to the sphere's centre and its
    // distance is how far the centre moved. A sphere that already overlaps
    // the shape at the start hits at distance 0 with the point (0, 0, 0) and
    // the normal against the direction. Radius 0 is a ray cast.
    bool SphereCast(const Ray& ray, float radius, RaycastHit& hit,
                    float maxDistance = std::numeric_limits<float>::infinity()) const;

    // The rigid body this collider moves with: the nearest on its object or a
    // parent, or null.
    Rigidbody* attachedRigidbody() const;

protected:
    Collider();
    // Where a sphere of radius r moving along the ray, starting clear of the
    // shape, first touches it.
    virtual bool SweepSphere(const Ray& ray, float r, float& distance) const = 0;
};

}  // namespace Engine
