#include "ui/bubbles/LabelledBubbles.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiReadBack.h"
#include "ui/bubbles/BubbleNode2.h"

namespace Zorvik {

LabelledBubbles::List LabelledBubbles::Of(const std::vector<Engine::UiReadBack>& backs) {
    List shown;
    std::vector<BubbleNode2*> seen;
    for (const Engine::UiReadBack& back : backs)
        for (const auto& item : back.items()) {
            if (!item.visible || !item.graphic) continue;
            auto* b = item.graphic->gameObject()->GetComponentInParent<BubbleNode2>();
            if (!b || b->graphState.value() == BubbleNode2::GraphState::Destroy) continue;
            if (std::find(seen.begin(), seen.end(), b) != seen.end()) continue;
            seen.push_back(b);
            std::string label = b->GetLabelText();
            if (!label.empty()) shown.emplace_back(std::move(label), b);
        }
    return shown;
}

LabelledBubbles::List LabelledBubbles::OnScreen() { return Of({Engine::UiReadBack::OfScreen()}); }

}  // namespace Zorvik
