/*
 * Turns read-backs of drawn graphics into a list of labelled bubbles, and tests whether a bubble
 * is drawn large enough to aim at. Both aim tests go through RoundWithin to DrawnWithin and differ
 * only in their bounds and least size: the screen and millimetres for a finger, the eye camera's
 * pixels and an angle for a gaze or ray. Nothing is kept between calls, so a result holds only for
 * the read-backs passed in.
 */
#include "ui/bubbles/LabelledBubbles.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/render/Camera.h"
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
            // Icon, label and round are separate graphics, so each is traced up to the bubble that
            // owns it.
            auto* b = item.graphic->gameObject()->GetComponentInParent<BubbleNode2>();
            if (!b || b->graphState.value() == BubbleNode2::GraphState::Destroy) continue;
            if (std::find(seen.begin(), seen.end(), b) != seen.end()) continue;
            // Noted before the label is read, so an unlabelled bubble is not asked again for its
            // other graphics.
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
    // 2.5 mm is about 15.7 pixels at 160 dpi and 39.4 at 400.
    return kPressable_mm / kMillimetresAnInch * (dpi > 0 ? dpi : kBaselineDpi);
}

namespace {

// The bubble's round draws visible in `back` wholly inside `bounds` and at
// least `least` pixels wide and high.
bool RoundWithin(const Engine::UiReadBack& back, const BubbleNode2* bubble, const Engine::Rect& bounds, float least) {
    const Bubble2* round = bubble ? bubble->bubble.get() : nullptr;
    return round && LabelledBubbles::DrawnWithin(back, round->gameObject(), bounds, least);
}

}  // namespace

bool LabelledBubbles::DrawnWithin(const Engine::UiReadBack& back, const Engine::GameObject* drawn,
                                  const Engine::Rect& bounds, float least) {
    if (!drawn) return false;
    for (const auto& item : back.items()) {
        // The graphic must sit on `drawn` itself; one on a child object does not count.
        if (!item.visible || !item.graphic || item.graphic->gameObject() != drawn) continue;
        const Engine::Rect& r = item.screenRect;
        // A draw that fails moves on to the next, since one that passes is enough.
        if (r.width < least || r.height < least) continue;
        // Edges are inclusive: a draw that exactly fills the bounds passes.
        if (r.x >= bounds.x && r.y >= bounds.y && r.x + r.width <= bounds.x + bounds.width &&
            r.y + r.height <= bounds.y + bounds.height)
            return true;
    }
    return false;
}

bool LabelledBubbles::Pressable(const Engine::UiReadBack& back, const BubbleNode2* bubble) {
    const Engine::Rect screen(0, 0, static_cast<float>(Engine::Screen::width()),
                              static_cast<float>(Engine::Screen::height()));
    return RoundWithin(back, bubble, screen, PressableSize_px());
}

float LabelledBubbles::PointableSize_px(const Engine::Camera& eye) {
    // The projection's vertical scale is 1 / tan(half the field of view),
    // however the eye's projection was set.
    constexpr float kRadiansADegree = 3.14159265f / 180.0f;
    // The absolute value keeps the size positive for a vertically flipped projection.
    const float scale = std::abs(eye.projectionMatrix().m11);
    // For a 90 degree view 2000 pixels high the scale is 1, so one degree is 1000 * tan(1°), about
    // 17.5 pixels.
    return 0.5f * eye.pixelRect().height * scale * std::tan(kPointable_deg * kRadiansADegree);
}

bool LabelledBubbles::Pointable(const Engine::UiReadBack& back, const BubbleNode2* bubble, const Engine::Camera& eye) {
    return RoundWithin(back, bubble, eye.pixelRect(), PointableSize_px(eye));
}

}  // namespace Zorvik
