#pragma once
// A capsule in its object's space: centre, radius, total height and the axis
// it lies along (0 x, 1 y, 2 z). The radius scales with the largest scale
// component across the axis, the height with the axis's own. Scene data
// names it "Engine.CapsuleCollider" ("center", "radius", "height",
// "direction", "isTrigger", "enabled").

#include "platform/physics/Collider.h"

namespace Engine {

class CapsuleCollider : public Collider {
public:
    CapsuleCollider() = default;
    ~CapsuleCollider() override;

    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    // The world end points of the core segment and the world radius.
    void WorldSegment(Vector3& a, Vector3& b, float& worldRadius) const;

    Bounds bounds() const override;
    bool Raycast(const Ray& ray, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity()) const override;
    Vector3 ClosestPoint(const Vector3& p) const override;

protected:
    bool SweepSphere(const Ray& ray, float r, float& distance) const override;
};

}  // namespace Engine
