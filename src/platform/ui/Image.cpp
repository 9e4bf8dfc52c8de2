/*
 * Computes where an image would draw inside its rectangle. The native size, the sliced borders and
 * the tile count all come from sprite pixels divided by pixelsPerUnit. drawingRect fits the sprite
 * when its aspect is preserved, and slicedBorders, slicedCenter and DrawsAt work inside that
 * result, in the element's local space. Nothing is cached here, so changes to the public fields
 * show at the next call.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

ZORVIK_REGISTER_COMPONENT(Engine::Image, "Engine.Image", Engine::Field("sprite", &Engine::Image::sprite),
                          Engine::Field("color", &Engine::Image::color),
                          Engine::Field("raycastTarget", &Engine::Image::raycastTarget),
                          Engine::Field("type", &Engine::Image::type),
                          Engine::Field("preserveAspect", &Engine::Image::preserveAspect),
                          Engine::Field("fillCenter", &Engine::Image::fillCenter),
                          Engine::Field("fillMethod", &Engine::Image::fillMethod),
                          Engine::Field("fillAmount", &Engine::Image::fillAmount),
                          Engine::Field("fillClockwise", &Engine::Image::fillClockwise),
                          Engine::Field("fillOrigin", &Engine::Image::fillOrigin),
                          Engine::Field("pixelsPerUnitMultiplier", &Engine::Image::pixelsPerUnitMultiplier));

namespace Engine {

namespace {

constexpr float kDegrees = 57.29577951308232f;

Vector2 Rotate(const Vector2& v, float degrees) {
    const float a = degrees / kDegrees;
    const float c = std::cos(a);
    const float s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The angle from `from` to `to` in the direction of the sweep, in [0, 360).
float SweepAngle(const Vector2& from, const Vector2& to, bool clockwise) {
    // atan2 of the cross and dot products gives the signed counter-clockwise angle. From up to
    // right it is -90, which reads as 90 clockwise and 270 counter-clockwise.
    const float ccw = std::atan2(from.x * to.y - from.y * to.x, from.x * to.x + from.y * to.y) * kDegrees;
    float a = clockwise ? -ccw : ccw;
    if (a < 0.0f) a += 360.0f;
    // A point on the start line reads as 0, not as a hair under 360.
    if (a >= 359.999f) a = 0.0f;
    return a;
}

}  // namespace

Image::~Image() = default;

Sprite* Image::activeSprite() const { return (sprite && !sprite->IsDestroyed()) ? sprite.get() : nullptr; }

float Image::pixelsPerUnit() const {
    const Sprite* s = activeSprite();
    const float spritePpu = s ? s->pixelsPerUnit() : 100.0f;
    const Canvas* c = canvas();
    const float reference = c ? c->referencePixelsPerUnit : 100.0f;
    const float multiplier = pixelsPerUnitMultiplier > 0.0f ? pixelsPerUnitMultiplier : 1.0f;
    // A sprite at 200 pixels per unit on a canvas with reference 100 gives 2, so 64 pixels span 32
    // units. A reference of zero or less is left out of the division.
    return reference > 0.0f ? spritePpu / reference * multiplier : spritePpu * multiplier;
}

Vector2 Image::nativeSize() const {
    const Sprite* s = activeSprite();
    const float ppu = pixelsPerUnit();
    if (!s || ppu <= 0.0f) return Vector2::zero;
    return {s->rect().width / ppu, s->rect().height / ppu};
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !activeSprite()) return;
    // Bringing the anchors together makes sizeDelta the size itself; with stretched anchors it
    // would be added to the span between them.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(nativeSize());
}

Rect Image::drawingRect() const {
    const RectTransform* rt = rectTransform();
    if (!rt) return {};
    Rect r = rt->rect();
    const Sprite* s = activeSprite();
    const bool fitted = type == Type::Simple || type == Type::Filled || (type == Type::Sliced && !hasBorder());
    if (!preserveAspect || !fitted || !s || s->rect().height <= 0.0f || r.height <= 0.0f) return r;
    const float spriteRatio = s->rect().width / s->rect().height;
    const float rectRatio = r.width / r.height;
    const Vector2 pivot = rt->pivot();
    if (spriteRatio > rectRatio) {
        const float h = r.width / spriteRatio;
        // The pivot decides where the spare space goes. A 2:1 sprite in a 100 by 100 rectangle is
        // 50 high, and with pivot.y 0.5 it moves up by 25.
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    } else {
        const float w = r.height * spriteRatio;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

bool Image::hasBorder() const {
    const Sprite* s = activeSprite();
    if (!s) return false;
    const Vector4& b = s->border();
    return b.x > 0 || b.y > 0 || b.z > 0 || b.w > 0;
}

Vector4 Image::slicedBorders() const {
    if (type != Type::Sliced || !hasBorder()) return Vector4();
    const float ppu = pixelsPerUnit();
    if (ppu <= 0.0f) return Vector4();
    const Vector4& px = activeSprite()->border();
    Vector4 b(px.x / ppu, px.y / ppu, px.z / ppu, px.w / ppu);
    const Rect r = drawingRect();
    // Borders wider than the rectangle shrink in proportion, as on the device.
    const float w = b.x + b.z;
    if (w > r.width && w > 0.0f) {
        // Left and right borders of 30 in a width of 40 scale by 40/60 to 20 each, leaving no
        // centre; the height is handled on its own.
        const float k = std::max(0.0f, r.width) / w;
        b.x *= k;
        b.z *= k;
    }
    const float h = b.y + b.w;
    if (h > r.height && h > 0.0f) {
        const float k = std::max(0.0f, r.height) / h;
        b.y *= k;
        b.w *= k;
    }
    return b;
}

Rect Image::slicedCenter() const {
    // When the image is not sliced or has no border these are all zero, and the centre is the
    // whole drawing rectangle.
    const Vector4 b = slicedBorders();
    const Rect r = drawingRect();
    return Rect::MinMaxRect(r.xMin() + b.x, r.yMin() + b.y, r.xMax() - b.z, r.yMax() - b.w);
}

Vector2 Image::tileCount() const {
    const RectTransform* rt = rectTransform();
    const Vector2 tile = nativeSize();
    if (!rt || tile.x <= 0.0f || tile.y <= 0.0f) return Vector2::zero;
    const Rect r = rt->rect();
    // A partly visible tile counts as one: a width of 100 with tiles of 32 gives 4.
    return {std::max(0.0f, std::ceil(r.width / tile.x)), std::max(0.0f, std::ceil(r.height / tile.y))};
}

bool Image::DrawsAt(const Vector2& p) const {
    const Rect r = drawingRect();
    if (!r.Contains(p)) return false;
    if (type == Type::Sliced) {
        if (fillCenter || !hasBorder()) return true;
        const Rect c = slicedCenter();
        return !(p.x > c.xMin() && p.x < c.xMax() && p.y > c.yMin() && p.y < c.yMax());
    }
    if (type != Type::Filled) return true;
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    // Needed for the radial methods, where a point on the start line has angle 0 and would pass
    // the test against 0 degrees.
    if (f <= 0.0f) return false;
    switch (fillMethod) {
        case FillMethod::Horizontal:
            // At 0.25 over a width of 100, the first 25 units count from the left, or the last 25
            // with origin 1; other origins act as left.
            return fillOrigin == 1 ? p.x >= r.xMax() - r.width * f : p.x < r.xMin() + r.width * f;
        case FillMethod::Vertical:
            return fillOrigin == 1 ? p.y >= r.yMax() - r.height * f : p.y < r.yMin() + r.height * f;
        case FillMethod::Radial90: {
            // The corner and the direction into the rectangle from it.
            static constexpr float kCorner[4][4] = {{0, 0, 1, 1}, {0, 1, 1, -1}, {1, 1, -1, -1}, {1, 0, -1, 1}};
            const float* c = kCorner[std::clamp(fillOrigin, 0, 3)];
            const Vector2 centre{r.xMin() + c[0] * r.width, r.yMin() + c[1] * r.height};
            // The diagonal is turned back by half of the 90 degrees so the sweep spans the corner.
            // From the lower-left corner clockwise, the start points straight up and the sweep
            // ends pointing right.
            const Vector2 start = Rotate({c[2], c[3]}, fillClockwise ? 45.0f : -45.0f);
            return SweepAngle(start, p - centre, fillClockwise) <= f * 90.0f;
        }
        case FillMethod::Radial180: {
            // The middle of the edge and the direction into the rectangle from it.
            static constexpr float kEdge[4][4] = {{0.5f, 0, 0, 1}, {0, 0.5f, 1, 0}, {0.5f, 1, 0, -1}, {1, 0.5f, -1, 0}};
            const float* e = kEdge[std::clamp(fillOrigin, 0, 3)];
            const Vector2 centre{r.xMin() + e[0] * r.width, r.yMin() + e[1] * r.height};
            // Turned back by half of 180 degrees: from the bottom edge clockwise, up becomes left,
            // and the sweep passes through up to right.
            const Vector2 start = Rotate({e[2], e[3]}, fillClockwise ? 90.0f : -90.0f);
            return SweepAngle(start, p - centre, fillClockwise) <= f * 180.0f;
        }
        case FillMethod::Radial360: {
            // Origins 0 to 3 start the sweep down, right, up and left, seen from the rectangle's
            // centre.
            static constexpr float kStart[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
            const float* s = kStart[std::clamp(fillOrigin, 0, 3)];
            return SweepAngle({s[0], s[1]}, p - r.center(), fillClockwise) <= f * 360.0f;
        }
    }
    return true;
}

}  // namespace Engine
