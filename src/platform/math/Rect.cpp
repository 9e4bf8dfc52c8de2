/*
 * Tests rectangles for point containment and overlap; the allowInverse forms also handle negative
 * sizes, by mirrored comparisons in Contains and by reordering corners in Overlaps.
 */
#include "platform/math/Rect.h"

#include "platform/math/Mathf.h"

namespace Engine {

namespace {

// The same rectangle with non-negative width and height.
Rect OrderRect(const Rect& r) {
    Rect o = r;
    // x = 10 with width -4 becomes x = 6 with width 4, covering the same span.
    if (o.width < 0.0f) {
        o.x += o.width;
        o.width = -o.width;
    }
    if (o.height < 0.0f) {
        o.y += o.height;
        o.height = -o.height;
    }
    return o;
}

}  // namespace

bool Rect::Contains(const Vector2& point) const {
    return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax();
}

bool Rect::Contains(const Vector3& point, bool allowInverse) const {
    if (!allowInverse) return Contains(point);
    // With a negative width xMin() is the larger edge and stays the inclusive one: x = 10, width
    // -4 accepts 6 < point.x <= 10.
    const bool xIn = (width < 0.0f && point.x <= xMin() && point.x > xMax()) ||
                     (width >= 0.0f && point.x >= xMin() && point.x < xMax());
    const bool yIn = (height < 0.0f && point.y <= yMin() && point.y > yMax()) ||
                     (height >= 0.0f && point.y >= yMin() && point.y < yMax());
    return xIn && yIn;
}

bool Rect::Overlaps(const Rect& other) const {
    return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() && other.yMin() < yMax();
}

bool Rect::Overlaps(const Rect& other, bool allowInverse) const {
    if (!allowInverse) return Overlaps(other);
    return OrderRect(*this).Overlaps(OrderRect(other));
}

}  // namespace Engine
