#pragma once
// A sphere in its object's space: centre and radius; the radius scales with
// the largest of the transform's scale components, as the engine's does.
// Scene data names it "Engine.SphereCollider" ("center", "radius",
// "isTrigger", "enabled").

#include "platform/physics/Collider.h"

namespace Engine {

class SphereCollider : public Collider {
public:
    SphereCollider() = default;
    ~SphereCollider() override;

    Vector3 center;
    float radius = 0.5f;

    Vector3 worldCenter() const;
    float worldRadius() const;

    Bounds bounds() const override;
    bool Raycast(const Ray& ray, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity()) const override;
    Vector3 ClosestPoint(const Vector3& p) const override;

protected:
    bool SweepSphere(const Ray& ray, float r, float& distance) const override;
};

}  // namespace Engine
