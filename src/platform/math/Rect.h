#pragma once
// Axis-aligned 2D rectangle: position (x, y) of its minimum corner and its
// size. Width or height may be negative (an inverted rectangle).

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(const Vector2& position, const Vector2& size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static const Rect zero;
    static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    void Set(float newX, float newY, float newWidth, float newHeight) {
        x = newX; y = newY; width = newWidth; height = newHeight;
    }

    Vector2 position() const { return {x, y}; }
    void SetPosition(const Vector2& p) { x = p.x; y = p.y; }
    Vector2 size() const { return {width, height}; }
    void SetSize(const Vector2& s) { width = s.x; height = s.y; }
    Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
    // Moves the rectangle, keeping its size.
    void SetCenter(const Vector2& c) { x = c.x - width / 2.0f; y = c.y - height / 2.0f; }
    Vector2 min() const { return {xMin(), yMin()}; }
    Vector2 max() const { return {xMax(), yMax()}; }

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    // Edge setters keep the opposite edge where it is.
    void SetXMin(float v) { const float xmax = xMax(); x = v; width = xmax - x; }
    void SetYMin(float v) { const float ymax = yMax(); y = v; height = ymax - y; }
    void SetXMax(float v) { width = v - x; }
    void SetYMax(float v) { height = v - y; }

    // Minimum edges inclusive, maximum edges exclusive. allowInverse makes
    // rectangles with negative sizes contain points too.
    bool Contains(const Vector2& point) const;
    bool Contains(const Vector3& point) const { return Contains(Vector2(point)); }
    bool Contains(const Vector3& point, bool allowInverse) const;
    // True when the interiors overlap (touching edges do not).
    bool Overlaps(const Rect& other) const;
    bool Overlaps(const Rect& other, bool allowInverse) const;

    // Exact component comparison.
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

inline constexpr Rect Rect::zero{0, 0, 0, 0};

}  // namespace Engine
