#pragma once
// The sizes an element asks for on an axis (0 horizontal, 1 vertical):
//   min        what it cannot do with less of
//   preferred  what it would like (never below min)
//   flexible   its share of space beyond the preferred sizes (0 none)
// An enabled LayoutElement's set values win; otherwise the element's layout
// group (the sum or the largest of its children's, plus padding and spacing),
// its image (the sprite's native size as preferred) and its texts (their
// preferred sizes) count, the largest one when several do.

namespace Engine {

class RectTransform;

class LayoutUtility {
public:
    static float GetMinSize(const RectTransform& rt, int axis);
    static float GetPreferredSize(const RectTransform& rt, int axis);
    static float GetFlexibleSize(const RectTransform& rt, int axis);

    static float GetMinWidth(const RectTransform& rt) { return GetMinSize(rt, 0); }
    static float GetMinHeight(const RectTransform& rt) { return GetMinSize(rt, 1); }
    static float GetPreferredWidth(const RectTransform& rt) { return GetPreferredSize(rt, 0); }
    static float GetPreferredHeight(const RectTransform& rt) { return GetPreferredSize(rt, 1); }
    static float GetFlexibleWidth(const RectTransform& rt) { return GetFlexibleSize(rt, 0); }
    static float GetFlexibleHeight(const RectTransform& rt) { return GetFlexibleSize(rt, 1); }
};

}  // namespace Engine
