#pragma once
// A box in its object's space: centre and full edge lengths, turned and
// scaled with the transform. Scene data names it "Engine.BoxCollider"
// ("center", "size", "isTrigger", "enabled"). A box scaled to zero along
// one axis is the flat rectangle left, hit by rays from either side.

#include "platform/physics/Collider.h"
#include "platform/physics/ShapeQueries.h"

namespace Engine {

class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    ~BoxCollider() override;

    Vector3 center;
    Vector3 size{1, 1, 1};

    Bounds bounds() const override;
    bool Raycast(const Ray& ray, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity()) const override;
    Vector3 ClosestPoint(const Vector3& p) const override;
    // The box in the world (rotation and scale of the transform; a skew from
    // scaled, turned parents is not kept).
    detail::OrientedBox WorldBox() const;

protected:
    bool SweepSphere(const Ray& ray, float r, float& distance) const override;
};

}  // namespace Engine
