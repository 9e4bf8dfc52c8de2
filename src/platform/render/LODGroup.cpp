/*
 * Registers the group with its two region fields and fits that region to the meshes on and below
 * its object. Each mesh's box is carried corner by corner through world space into the group's own
 * space, where one box grows around all the points.
 */
#include "platform/render/LODGroup.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/math/Bounds.h"
#include "platform/render/MeshFilter.h"

ZORVIK_REGISTER_COMPONENT(Engine::LODGroup, "Engine.LODGroup",
                          Engine::Field("localReferencePoint", &Engine::LODGroup::localReferencePoint),
                          Engine::Field("size", &Engine::LODGroup::size));

namespace Engine {

LODGroup::~LODGroup() = default;

void LODGroup::RecalculateBounds() {
    Transform* own = gameObject()->transform();
    bool any = false;
    Bounds region;
    for (MeshFilter* filter : gameObject()->GetComponentsInChildren<MeshFilter>(true)) {
        if (!filter || !filter->sharedMesh) continue;
        const Bounds& b = filter->sharedMesh->bounds;
        Transform* t = filter->gameObject()->transform();
        // All eight corners are needed because a rotation can make any of them the extreme. The
        // bits pick the side: corner 5 takes max x, min y, max z.
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 local(corner & 1 ? b.max().x : b.min().x, corner & 2 ? b.max().y : b.min().y,
                                corner & 4 ? b.max().z : b.min().z);
            const Vector3 point = own->InverseTransformPoint(t->TransformPoint(local));
            if (!any) {
                // The first point starts the box; growing a default one could pull in a place no
                // mesh covers.
                region = Bounds(point, Vector3::zero);
                any = true;
            } else {
                region.Encapsulate(point);
            }
        }
    }
    if (!any) return;
    localReferencePoint = region.center;
    const Vector3 edges = region.size();
    // A region of 2 x 5 x 3 gives size 5.
    size = std::max({edges.x, edges.y, edges.z});
}

}  // namespace Engine
