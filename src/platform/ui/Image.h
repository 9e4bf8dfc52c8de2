#pragma once
// A sprite (or a plain colour without one) over the element's rectangle.
// Scene data names it "Engine.Image".
//
// Sizes: a sprite of p pixels on a canvas with referencePixelsPerUnit R shows
// p * R / (sprite.pixelsPerUnit * pixelsPerUnitMultiplier) units at its native size.
// Simple and Filled draw over the rectangle (fitted inside it at the sprite's
// aspect with preserveAspect, aligned by the pivot); Tiled repeats the sprite
// at its native size from the rectangle's lower-left corner. Sliced keeps
// the sprite's borders (Sprite::border) at their native size in the corners
// and edges and stretches the centre over the rest; a rectangle narrower or
// lower than the two borders shrinks them in proportion; without fillCenter
// the centre is not drawn. A sprite without borders draws Sliced as Simple.

#include <memory>

#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector4.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace Engine {

class Image : public Graphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    // fillOrigin for Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top;
    // Radial90: the corner 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right;
    // Radial180: the edge 0 bottom, 1 left, 2 top, 3 right;
    // Radial360: where the sweep starts, 0 bottom, 1 right, 2 top, 3 left.

    Image() = default;
    ~Image() override;

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    bool preserveAspect = false;
    bool fillCenter = true;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    int fillOrigin = 0;
    float pixelsPerUnitMultiplier = 1.0f;

    // The sprite unless it has been destroyed.
    Sprite* activeSprite() const;
    // Canvas units per sprite pixel.
    float pixelsPerUnit() const;
    // The sprite's size in canvas units (zero without a sprite).
    Vector2 nativeSize() const;
    // Point anchors at anchorMin and sizeDelta = nativeSize().
    void SetNativeSize();

    // Where the sprite is drawn, in the element's local space.
    Rect drawingRect() const;
    // Whether the sprite has borders to slice by.
    bool hasBorder() const;
    // Sliced with borders: the borders in the element's units after the
    // shrink (x left, y bottom, z right, w top); zero otherwise.
    Vector4 slicedBorders() const;
    // Sliced with borders: the stretched centre, in local space.
    Rect slicedCenter() const;
    // Tiled: how many tiles (partly shown ones counted) across and up.
    Vector2 tileCount() const;
    // Whether a local point lies in the drawn part: the drawing rectangle,
    // cut by the fill for Filled.
    bool DrawsAt(const Vector2& localPoint) const;
};

}  // namespace Engine
