#pragma once
// Size and offset helpers on interface rectangles, read from the offsets so
// that they hold whatever the anchors are.

namespace Engine {
class RectTransform;
}

namespace Zorvik {

class RectTransformExt {
public:
    // Upper-right minus lower-left offset; 0 for none.
    static float GetWidth(const Engine::RectTransform* rect);
    static float GetHeight(const Engine::RectTransform* rect);
    // Keep the lower-left offset and the other size.
    static void SetWidth(Engine::RectTransform* rect, float width);
    static void SetHeight(Engine::RectTransform* rect, float height);
    // Adds (dx, dy) to both offsets.
    static void Move(Engine::RectTransform* rect, float dx, float dy);
    // Unit scale, filling the parent: inset 0 from its left and top edges at its size.
    static void FullSize(Engine::RectTransform* rect);
};

}  // namespace Zorvik
