/*
 * Applies the current view's anchor, position and uniform scale to a wrapper rectangle, choosing
 * the scale component by the same rule as the menus.
 */
#include "ui/bubbles/BubbleWrapperSettings.h"

#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"
#include "ui/bubbles/Bubbles2Settings.h"

namespace Zorvik {

Engine::Vector3 BubbleWrapperSettings::getScale() const {
    const float s = Bubbles2Settings::ScaleOfView(m_scale);
    return {s, s, s};
}

void BubbleWrapperSettings::setWrapper(Engine::RectTransform* rect) const {
    if (!rect) return;
    // Both anchors get one point, so the parent's size does not stretch the wrapper.
    rect->SetAnchorMin(getAnchor());
    rect->SetAnchorMax(getAnchor());
    rect->SetAnchoredPosition3D(getPosition());
    rect->transform()->SetLocalScale(getScale());
}

}  // namespace Zorvik
