#pragma once
// Lays its active children (those with a RectTransform and no ignoring
// LayoutElement) out in a row or a column, in sibling order, inside its
// rectangle less the padding. Children are placed from the top-left: each
// child's anchors on a laid-out axis go to the parent's left (x) or top (y).
//
// Along the line: with childControl the child gets min lerped towards
// preferred by how much of (preferred - min) fits, plus its share of any space
// beyond the preferred total by flexible size (force-expand makes every
// flexible size at least 1); without, its cell is sized the same way but the
// child keeps its own size and sits in the cell by the alignment. When nothing
// is flexible and the line is shorter than the rectangle, childAlignment
// places the line. Across the line: each child is clamped between its min and
// (flexible ? the whole inner size : its preferred size) and aligned.
//
// Layout runs when a canvas lays out (Canvas::ForceUpdateCanvases, each
// frame's late update of a root canvas) or on
// LayoutRebuilder::ForceRebuildLayoutImmediate; sizes read in between are the
// last layout's.

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/ui/RectOffset.h"
#include "platform/render/TextAnchor.h"

namespace Engine {

class RectTransform;

class HorizontalOrVerticalLayoutGroup : public Behaviour {
public:
    ~HorizontalOrVerticalLayoutGroup() override;

    RectOffset padding;
    float spacing = 0.0f;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool reverseArrangement = false;

    // The group's own sizes on an axis (see LayoutUtility).
    float minSize(int axis) const { return Totals(axis).min; }
    float preferredSize(int axis) const { return Totals(axis).preferred; }
    float flexibleSize(int axis) const { return Totals(axis).flexible; }

    // Places the children on one axis.
    void SetLayout(int axis);

    // 0 for a row, 1 for a column.
    virtual int mainAxis() const = 0;

protected:
    HorizontalOrVerticalLayoutGroup() = default;

private:
    struct Sizes {
        float min = 0.0f;
        float preferred = 0.0f;
        float flexible = 0.0f;
    };
    Sizes Totals(int axis) const;
    Sizes ChildSizes(const RectTransform& child, int axis) const;
    bool controls(int axis) const { return axis == 0 ? childControlWidth : childControlHeight; }
    bool expands(int axis) const { return axis == 0 ? childForceExpandWidth : childForceExpandHeight; }
    float StartOffset(int axis, float requiredWithoutPadding) const;
    void Place(RectTransform& child, int axis, float pos, float size, bool setSize) const;
    std::vector<RectTransform*> LaidOutChildren() const;
};

}  // namespace Engine

// The scene-data fields both layout groups register.
#define ENGINE_LAYOUT_GROUP_FIELDS                                                                                 \
    Engine::Field("padding", &Engine::HorizontalOrVerticalLayoutGroup::padding),                                   \
        Engine::Field("spacing", &Engine::HorizontalOrVerticalLayoutGroup::spacing),                               \
        Engine::Field("childAlignment", &Engine::HorizontalOrVerticalLayoutGroup::childAlignment),                 \
        Engine::Field("childControlWidth", &Engine::HorizontalOrVerticalLayoutGroup::childControlWidth),           \
        Engine::Field("childControlHeight", &Engine::HorizontalOrVerticalLayoutGroup::childControlHeight),         \
        Engine::Field("childForceExpandWidth", &Engine::HorizontalOrVerticalLayoutGroup::childForceExpandWidth),   \
        Engine::Field("childForceExpandHeight", &Engine::HorizontalOrVerticalLayoutGroup::childForceExpandHeight), \
        Engine::Field("reverseArrangement", &Engine::HorizontalOrVerticalLayoutGroup::reverseArrangement)
