#pragma once
// Draws a line through its points, as wide as startWidth at the first point
// and endWidth at the last. Headless: it keeps the points, widths and
// material for others to read. Scene data names it "Engine.LineRenderer";
// its points are "positions" (world space while useWorldSpace).
//
// Materials as for a mesh renderer: sharedMaterial is the one it was given
// (changing it changes every holder), material() its own copy made on first use.

#include <memory>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/render/MaterialSlotRenderer.h"

namespace Engine {

class LineRenderer : public MaterialSlotRenderer {
public:
    LineRenderer();
    ~LineRenderer() override;

    float startWidth = 1;
    float endWidth = 1;
    bool useWorldSpace = true;

    int positionCount() const noexcept { return static_cast<int>(m_positions.size()); }
    // Grows or shrinks the point list; new points are at the origin.
    void SetPositionCount(int count);
    // An index outside the points is ignored (reads give the origin).
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;

    // The box around its points (world space, or through the transform).
    Bounds bounds() const override;

private:
    friend void RegisterComponentType<LineRenderer>();
    std::vector<Vector3> m_positions;
};

}  // namespace Engine
