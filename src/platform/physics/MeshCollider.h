#pragma once
// A collider made of a mesh's triangles (every sub-mesh), in its object's
// space. Triangles are one-sided: a ray hits the face whose vertices it sees
// clockwise, and passes through from behind. A hit gives the texture
// coordinate at the point (interpolated from the mesh's, zero without) and
// the triangle's index. A mesh without triangles is hit nowhere.
//
// Scene data names it "Engine.MeshCollider" ("isTrigger", "enabled"); its
// mesh is set in code; without one the object's MeshFilter mesh serves.

#include <memory>

#include "platform/physics/Collider.h"
#include "platform/render/Mesh.h"

namespace Engine {

class MeshCollider : public Collider {
public:
    MeshCollider() = default;
    ~MeshCollider() override;

    std::shared_ptr<Mesh> sharedMesh;

    // sharedMesh, else the MeshFilter's, else none.
    const Mesh* activeMesh() const;

    Bounds bounds() const override;
    bool Raycast(const Ray& ray, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity()) const override;
    // The nearest point of the nearest triangle; positive infinity without triangles.
    Vector3 ClosestPoint(const Vector3& p) const override;

protected:
    bool SweepSphere(const Ray& ray, float r, float& distance) const override;
};

}  // namespace Engine
