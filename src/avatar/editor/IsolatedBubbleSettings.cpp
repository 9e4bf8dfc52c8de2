/*
 * Applies the stored size and position of the current view to a bubble.
 */
#include "avatar/editor/IsolatedBubbleSettings.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "ui/bubbles/BubbleNode2.h"

namespace Zorvik {

void IsolatedBubbleSettings::setBubble(BubbleNode2* bubble) const {
    if (!bubble) return;
    const Engine::Vector2 size = getSize();
    bubble->SetIsolatedSize(size.x, size.y);
    // A bubble without a RectTransform still gets its isolated size and position.
    if (auto* rect = bubble->gameObject()->GetComponent<Engine::RectTransform>())
        rect->SetAnchoredPosition3D(m_anchored_pos_3D.Get());
    bubble->SetIsolatedPos(getIsolatedPos());
}

}  // namespace Zorvik
