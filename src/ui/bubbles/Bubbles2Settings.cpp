/*
 * Picks the scale for the current view and applies a menu's placement for it; the choice is made
 * at each call, so a change of view shows only after setBubbles runs again.
 */
#include "ui/bubbles/Bubbles2Settings.h"

#include "foundation/DetectedDevice.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"
#include "ui/bubbles/NodeUI.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace Zorvik {

float Bubbles2Settings::ScaleOfView(const Engine::Vector3& scale) {
    if (ZorvikDynamicReality::isMagicWindow()) return DetectedDevice::isCardboard ? scale.y : scale.x;
    return scale.z;
}

Engine::Vector3 Bubbles2Settings::getScale() const {
    const float s = ScaleOfView(m_scale);
    return {s, s, s};
}

void Bubbles2Settings::setBubbles(NodeUI* menu) const {
    if (!menu) return;
    if (auto* rect = menu->gameObject()->GetComponent<Engine::RectTransform>()) {
        rect->SetAnchorMin(getAnchorMin());
        rect->SetAnchorMax(getAnchorMax());
        rect->SetAnchoredPosition3D(getPosition());
    }
    // A menu without a rectangle is still scaled.
    menu->transform()->SetLocalScale(getScale());
    // In stereo the menu keeps the MonoUIScale it had.
    if (ZorvikDynamicReality::isMagicWindow()) menu->MonoUIScale = ScaleOfView(m_scale);
}

}  // namespace Zorvik
