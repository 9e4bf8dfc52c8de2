#include "ui/bubbles/LabelledBubbles.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiReadBack.h"
#include "ui/bubbles/Bubble2.h"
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

float LabelledBubbles::PressableSize_px() {
    constexpr float kBaselineDpi = 160.0f;
    constexpr float kMillimetresAnInch = 25.4f;
    const float dpi = Engine::Screen::dpi();
    return kPressable_mm / kMillimetresAnInch * (dpi > 0 ? dpi : kBaselineDpi);
}

bool LabelledBubbles::Pressable(const Engine::UiReadBack& back, const BubbleNode2* bubble) {
    const Bubble2* round = bubble ? bubble->bubble.get() : nullptr;
    if (!round) return false;
    const float w = static_cast<float>(Engine::Screen::width());
    const float h = static_cast<float>(Engine::Screen::height());
    const float least = PressableSize_px();
    for (const auto& item : back.items()) {
        if (!item.visible || !item.graphic || item.graphic->gameObject() != round->gameObject()) continue;
        const Engine::Rect& r = item.screenRect;
        if (r.width < least || r.height < least) continue;
        if (r.x >= 0 && r.y >= 0 && r.x + r.width <= w && r.y + r.height <= h) return true;
    }
    return false;
}

}  // namespace Zorvik
