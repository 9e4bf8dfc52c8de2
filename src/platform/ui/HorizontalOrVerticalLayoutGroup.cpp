/*
 * Sizes and places children one axis at a time. ChildSizes gives each child's minimum, preferred
 * and flexible size, Totals combines them into what the group itself asks for, and SetLayout
 * shares out the actual rectangle and hands each result to Place, which writes anchors, size and
 * position. Totals and SetLayout must count padding and spacing alike, or the line would not fit
 * its rectangle.
 */
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutUtility.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

HorizontalOrVerticalLayoutGroup::~HorizontalOrVerticalLayoutGroup() = default;

std::vector<RectTransform*> HorizontalOrVerticalLayoutGroup::LaidOutChildren() const {
    std::vector<RectTransform*> out;
    const Transform* t = transform();
    if (!t) return out;
    for (Transform* child : t->children()) {
        GameObject* go = child->gameObject();
        if (!go->activeInHierarchy()) continue;
        auto* rt = go->GetComponent<RectTransform>();
        if (!rt) continue;
        bool ignored = false;
        for (LayoutElement* e : go->GetComponents<LayoutElement>()) ignored = ignored || (e->enabled() && e->ignoreLayout);
        if (!ignored) out.push_back(rt);
    }
    if (reverseArrangement) std::reverse(out.begin(), out.end());
    return out;
}

HorizontalOrVerticalLayoutGroup::Sizes HorizontalOrVerticalLayoutGroup::ChildSizes(const RectTransform& child,
                                                                                   int axis) const {
    Sizes s;
    if (controls(axis)) {
        s.min = LayoutUtility::GetMinSize(child, axis);
        s.preferred = LayoutUtility::GetPreferredSize(child, axis);
        s.flexible = LayoutUtility::GetFlexibleSize(child, axis);
    } else {
        // A child that keeps its size asks for exactly that.
        s.min = s.preferred = child.sizeDelta()[axis];
    }
    // Applies to children that keep their size too: the flexible share then widens the cell around
    // the child, not the child.
    if (expands(axis)) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

HorizontalOrVerticalLayoutGroup::Sizes HorizontalOrVerticalLayoutGroup::Totals(int axis) const {
    const float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    Sizes total;
    const std::vector<RectTransform*> children = LaidOutChildren();
    const bool along = axis == mainAxis();
    for (const RectTransform* child : children) {
        const Sizes s = ChildSizes(*child, axis);
        if (along) {
            total.min += s.min;
            total.preferred += s.preferred;
            total.flexible += s.flexible;
        } else {
            total.min = std::max(total.min, s.min);
            total.preferred = std::max(total.preferred, s.preferred);
            total.flexible = std::max(total.flexible, s.flexible);
        }
    }
    // Three children with spacing 10 add 20. Without the guard, an empty list would wrap size() -
    // 1 to a huge number.
    if (along && children.size() > 1) {
        const float gaps = spacing * static_cast<float>(children.size() - 1);
        total.min += gaps;
        total.preferred += gaps;
    }
    total.min += pad;
    // Preferred never drops below min, so the lerp in SetLayout has no negative range to divide
    // by.
    total.preferred = std::max(total.preferred + pad, total.min);
    return total;
}

float HorizontalOrVerticalLayoutGroup::StartOffset(int axis, float requiredWithoutPadding) const {
    const RectTransform* rt = GetComponent<RectTransform>();
    const float available = rt ? rt->rect().size()[axis] : 0.0f;
    const float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const float surplus = available - (requiredWithoutPadding + pad);
    const float start = static_cast<float>(axis == 0 ? padding.left : padding.top);
    // Surplus is negative when the content overflows: at a factor of 0.5, an overflow of 20 starts
    // 10 earlier and spills equally on both sides.
    return start + surplus * AlignmentOnAxis(childAlignment, axis);
}

void HorizontalOrVerticalLayoutGroup::Place(RectTransform& child, int axis, float pos, float size,
                                            bool setSize) const {
    // pos and size from the parent's left (x) or top (y) edge.
    Vector2 anchorMin = child.anchorMin();
    Vector2 anchorMax = child.anchorMax();
    // Both anchors meet on one edge, which makes sizeDelta the size itself and anchoredPosition an
    // offset from that edge.
    anchorMin[axis] = anchorMax[axis] = axis == 0 ? 0.0f : 1.0f;
    child.SetAnchorMin(anchorMin);
    child.SetAnchorMax(anchorMax);
    Vector2 delta = child.sizeDelta();
    if (setSize) delta[axis] = size;
    child.SetSizeDelta(delta);
    const float own = delta[axis];
    const float pivot = child.pivot()[axis];
    Vector2 p = child.anchoredPosition();
    // anchoredPosition locates the pivot, and y grows upwards. With pos 10, size 40 and pivot 0.5,
    // x becomes 30 and y becomes -30.
    p[axis] = axis == 0 ? pos + own * pivot : -pos - own * (1.0f - pivot);
    child.SetAnchoredPosition(p);
}

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
    const RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const float size = rt->rect().size()[axis];
    const float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const float alignment = AlignmentOnAxis(childAlignment, axis);
    const std::vector<RectTransform*> children = LaidOutChildren();

    if (axis != mainAxis()) {
        const float inner = size - pad;
        for (RectTransform* child : children) {
            const Sizes s = ChildSizes(*child, axis);
            const float upper = s.flexible > 0.0f ? size : s.preferred;
            // With size 100, padding 10 and a child of min 20 and preferred 50, this gives 50, or
            // 90 when the child is flexible. The outer max lets a child overflow rather than go
            // under its min.
            const float required = std::max(s.min, std::min(inner, upper));
            const float start = StartOffset(axis, required);
            if (controls(axis)) {
                Place(*child, axis, start, required, true);
            } else {
                // Without flexible size the cell equals the child and this is 0, StartOffset
                // having aligned it; with expansion the cell fills the inner size and the
                // alignment happens here.
                const float inCell = (required - child->sizeDelta()[axis]) * alignment;
                Place(*child, axis, start + inCell, 0.0f, false);
            }
        }
        return;
    }

    const Sizes total = Totals(axis);
    float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
    if (total.flexible == 0.0f && total.preferred < size) pos = StartOffset(axis, total.preferred - pad);
    float lerp = 0.0f;
    // Two children of min 20 and preferred 50 with spacing 10 total 50 and 110. In a width of 80
    // the factor is 0.5, and cells of 35 + 10 + 35 fill it.
    if (total.min != total.preferred) lerp = std::clamp((size - total.min) / (total.preferred - total.min), 0.0f, 1.0f);
    float perFlexible = 0.0f;
    // Space beyond preferred is split by weight: 40 left over with flexible sizes 1 and 3 gives 10
    // per unit, so the cells grow by 10 and 30.
    if (size > total.preferred && total.flexible > 0.0f) perFlexible = (size - total.preferred) / total.flexible;

    for (RectTransform* child : children) {
        const Sizes s = ChildSizes(*child, axis);
        const float cell = s.min + (s.preferred - s.min) * lerp + s.flexible * perFlexible;
        if (controls(axis)) {
            Place(*child, axis, pos, cell, true);
        } else {
            const float inCell = (cell - child->sizeDelta()[axis]) * alignment;
            Place(*child, axis, pos + inCell, 0.0f, false);
        }
        pos += cell + spacing;
    }
}

}  // namespace Engine
