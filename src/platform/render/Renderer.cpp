/*
 * Supplies the fallback box of a renderer and carries local boxes into world space.
 */
#include "platform/render/Renderer.h"

#include "platform/engine/Transform.h"

namespace Engine {

Renderer::~Renderer() = default;

Bounds Renderer::bounds() const { return Bounds(transform()->position(), Vector3()); }

Bounds Renderer::WorldBounds(const Bounds& local) const {
    const Transform* t = transform();
    const Vector3 lo = local.center - local.extents;
    const Vector3 hi = local.center + local.extents;
    Bounds world(t->TransformPoint(lo), Vector3());
    // Corner 0 seeded the box; bits of i pick the rest, so 5 means hi.x, lo.y, hi.z.
    for (int i = 1; i < 8; ++i)
        world.Encapsulate(t->TransformPoint(Vector3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z)));
    return world;
}

}  // namespace Engine
