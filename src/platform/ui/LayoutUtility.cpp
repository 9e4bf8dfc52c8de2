/*
 * Answers size queries by asking two sources in turn: Get takes the value set on LayoutElement
 * components if there is one, and otherwise measures the groups, images and texts on the same
 * object. Disabled components are skipped in both. Nothing is stored here, so each call looks the
 * components up again.
 */
#include "platform/ui/LayoutUtility.h"

#include <algorithm>
#include <optional>

#include "platform/engine/GameObject.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextBase.h"
#include "platform/ui/Text.h"

namespace Engine {

namespace {

enum class Kind { Min, Preferred, Flexible };

// Returns the largest set value, or nothing when none is set. Zero counts as set: values -1, 50
// and 80 give 80, while -1 and 0 give 0, which still overrides the content.
std::optional<float> FromElement(const RectTransform& rt, Kind kind, int axis) {
    std::optional<float> best;
    for (const LayoutElement* e : rt.GetComponents<LayoutElement>()) {
        if (!e->enabled()) continue;
        float v = -1.0f;
        switch (kind) {
            case Kind::Min: v = axis == 0 ? e->minWidth : e->minHeight; break;
            case Kind::Preferred: v = axis == 0 ? e->preferredWidth : e->preferredHeight; break;
            case Kind::Flexible: v = axis == 0 ? e->flexibleWidth : e->flexibleHeight; break;
        }
        if (v >= 0.0f) best = std::max(best.value_or(v), v);
    }
    return best;
}

// Starts from 0, so an object with none of these components asks for nothing. A group preferring
// 120 beside a 64-unit image gives 120.
float FromContent(const RectTransform& rt, Kind kind, int axis) {
    float v = 0.0f;
    for (const HorizontalOrVerticalLayoutGroup* g : rt.GetComponents<HorizontalOrVerticalLayoutGroup>()) {
        if (!g->enabled()) continue;
        switch (kind) {
            case Kind::Min: v = std::max(v, g->minSize(axis)); break;
            case Kind::Preferred: v = std::max(v, g->preferredSize(axis)); break;
            case Kind::Flexible: v = std::max(v, g->flexibleSize(axis)); break;
        }
    }
    // Images and texts have no say in the minimum or flexible size; without a group those stay 0.
    if (kind == Kind::Preferred) {
        for (const Image* img : rt.GetComponents<Image>()) {
            if (img->enabled()) v = std::max(v, img->nativeSize()[axis]);
        }
        // Texts: unwrapped width, height wrapped at the current width.
        for (const RichTextBase* t : rt.GetComponents<RichTextBase>()) {
            if (t->enabled()) v = std::max(v, axis == 0 ? t->preferredWidth() : t->preferredHeight());
        }
        for (const Text* t : rt.GetComponents<Text>()) {
            if (t->enabled()) v = std::max(v, axis == 0 ? t->preferredWidth() : t->preferredHeight());
        }
    }
    return v;
}

float Get(const RectTransform& rt, Kind kind, int axis) {
    // A set value replaces the content even when smaller: preferredWidth 30 on a 100-unit sprite
    // gives 30.
    if (auto v = FromElement(rt, kind, axis)) return *v;
    return FromContent(rt, kind, axis);
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rt, int axis) { return Get(rt, Kind::Min, axis); }

float LayoutUtility::GetPreferredSize(const RectTransform& rt, int axis) {
    // With a minimum of 50 and a preferred size of 30 the result is 50.
    return std::max(GetMinSize(rt, axis), Get(rt, Kind::Preferred, axis));
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rt, int axis) { return Get(rt, Kind::Flexible, axis); }

}  // namespace Engine
