/*
 * Projects the remembered start position onto the main camera's gaze line at each update and moves
 * the transform up or down by how far the projected point lies below or above it. Start has to
 * store the position first, since the comparisons use it and not the text's current place.
 */
#include "devtools/ScrollingDebugTextMesh.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ScrollingDebugTextMesh, "Zorvik.ScrollingDebugTextMesh");

namespace Zorvik {

void ScrollingDebugTextMesh::Start() { m_startPos = transform()->position(); }

Engine::Bounds ScrollingDebugTextMesh::TextBounds() const {
    if (auto* filter = GetComponent<Engine::MeshFilter>(); filter && filter->mesh()) {
        const Engine::Bounds& local = filter->mesh()->bounds;
        const Engine::Vector3 lo = local.center - local.extents;
        const Engine::Vector3 hi = local.center + local.extents;
        const Engine::Transform* t = transform();
        // Begins as an empty box at the low corner and grows by the other seven. Bits 0, 1 and 2
        // of i choose high or low for x, y and z, so i = 5 gives (hi.x, lo.y, hi.z). A rotated
        // mesh can have its world extremes at any corner, so two would not do.
        Engine::Bounds world(t->TransformPoint(lo), Engine::Vector3());
        for (int i = 1; i < 8; ++i)
            world.Encapsulate(
                t->TransformPoint(Engine::Vector3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z)));
        return world;
    }
    if (auto* renderer = GetComponent<Engine::Renderer>()) return renderer->bounds();
    return Engine::Bounds(transform()->position(), Engine::Vector3());
}

void ScrollingDebugTextMesh::Update() {
    Engine::Camera* camera = Engine::Camera::main();
    if (!camera) return;
    const Engine::Vector3 p = camera->transform()->position();
    const Engine::Vector3 d = camera->transform()->forward().normalized();
    // The point of the gaze line nearest to the start position; d must have unit length for the
    // dot product to be a distance.
    const Engine::Vector3 q = p + d * Engine::Vector3::Dot(m_startPos - p, d);
    if ((q - m_startPos).magnitude() > kGazeRadius) return;
    const Engine::Bounds bounds = TextBounds();
    const float step = kScrollSpeed * static_cast<float>(Engine::Time::unscaledDeltaTime());
    if (q.y < m_startPos.y - kDeadBand && bounds.min().y < m_startPos.y)
        transform()->SetPosition(transform()->position() + Engine::Vector3(0, step, 0));
    else if (q.y > m_startPos.y + kDeadBand && bounds.max().y > m_startPos.y)
        transform()->SetPosition(transform()->position() - Engine::Vector3(0, step, 0));
}

}  // namespace Zorvik
