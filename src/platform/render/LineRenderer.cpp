/*
 * Registers the line renderer's scene-data fields and keeps its point list. The count set first
 * decides which indexes the point accessors accept, and the bounds are worked out from the current
 * points on every call, so nothing has to be refreshed after a change.
 */
#include "platform/render/LineRenderer.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Transform.h"

ZORVIK_REGISTER_COMPONENT(Engine::LineRenderer, "Engine.LineRenderer",
                          Engine::Field("enabled", &Engine::LineRenderer::enabled),
                          Engine::Field("sortingOrder", &Engine::LineRenderer::sortingOrder),
                          Engine::Field("startWidth", &Engine::LineRenderer::startWidth),
                          Engine::Field("endWidth", &Engine::LineRenderer::endWidth),
                          Engine::Field("useWorldSpace", &Engine::LineRenderer::useWorldSpace),
                          Engine::Field("positions", &Engine::LineRenderer::m_positions),
                          Engine::Field("sharedMaterials", &Engine::LineRenderer::m_shared));

namespace Engine {

// Two points at the origin, as a new line renderer has.
LineRenderer::LineRenderer() : m_positions(2) {}
LineRenderer::~LineRenderer() = default;

// A negative count becomes 0 before the cast, which would otherwise turn -1 into a huge size.
void LineRenderer::SetPositionCount(int count) { m_positions.resize(static_cast<std::size_t>(std::max(count, 0))); }

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index < 0 || index >= positionCount()) return;
    m_positions[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3();
    return m_positions[static_cast<std::size_t>(index)];
}

Bounds LineRenderer::bounds() const {
    if (m_positions.empty()) return Renderer::bounds();
    const Transform* t = transform();
    auto world = [&](const Vector3& p) { return useWorldSpace ? p : t->TransformPoint(p); };
    // Starts as a zero-size box on the first point, not at the origin: points at x = 2 and x = 5
    // give a box from 2 to 5, not from 0 to 5.
    Bounds box(world(m_positions.front()), Vector3());
    for (const Vector3& p : m_positions) box.Encapsulate(world(p));
    return box;
}

}  // namespace Engine
