/*
 * Sets one axis of the element's rectangle to the minimum or preferred size that LayoutUtility
 * reports, measured anew on each call, so the caller decides the order of the axes.
 */
#include "platform/ui/ContentSizeFitter.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/LayoutUtility.h"
#include "platform/ui/RectTransform.h"

ZORVIK_REGISTER_COMPONENT(Engine::ContentSizeFitter, "Engine.ContentSizeFitter",
                          Engine::Field("horizontalFit", &Engine::ContentSizeFitter::horizontalFit),
                          Engine::Field("verticalFit", &Engine::ContentSizeFitter::verticalFit));

namespace Engine {

ContentSizeFitter::~ContentSizeFitter() = default;

void ContentSizeFitter::SetLayout(int axis) {
    auto* rt = GetComponent<RectTransform>();
    // Axis 0 is horizontal; any other value counts as vertical.
    const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    // Returning here leaves an unconstrained axis at its present size.
    if (!rt || mode == FitMode::Unconstrained) return;
    const float size =
        mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis) : LayoutUtility::GetPreferredSize(*rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

}  // namespace Engine
