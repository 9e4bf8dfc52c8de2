#pragma once
// Bubbles as a user finds them: by the label they show, among the bubbles
// that draw on some canvas of the current runtime, and selected as a gaze
// does. A label that shows only on focus still counts (the user looks at
// the bubble to read it), but the bubble itself must be drawn and visible.
//
//   ASSERT_TRUE(ZorvikTest::SelectLabelled("Stop recording"));
//   EXPECT_EQ(ZorvikTest::LabelledBubble("Record"), nullptr);

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/SupportedControls.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiReadBack.h"
#include "ui/bubbles/BubbleNode2.h"

namespace ZorvikTest {

// The labels of every visible bubble drawn now, in draw order (a bubble's
// label counts whether it shows now or only once the bubble has focus).
inline std::vector<std::pair<std::string, Zorvik::BubbleNode2*>> ShownBubbleLabels() {
    std::vector<std::pair<std::string, Zorvik::BubbleNode2*>> shown;
    for (Engine::Canvas* canvas : Engine::Object::FindObjectsOfType<Engine::Canvas>()) {
        // Root canvases only: a read-back takes its nested ones with it.
        Engine::Transform* up = canvas->transform()->parent();
        if (up && up->gameObject()->GetComponentInParent<Engine::Canvas>()) continue;
        const Engine::UiReadBack back = Engine::UiReadBack::OfCanvas(canvas);
        std::vector<Zorvik::BubbleNode2*> seen;
        for (const auto& item : back.items()) {
            if (!item.visible || !item.graphic) continue;
            auto* b = item.graphic->gameObject()->GetComponentInParent<Zorvik::BubbleNode2>();
            if (!b || b->graphState.value() == Zorvik::BubbleNode2::GraphState::Destroy) continue;
            if (std::find(seen.begin(), seen.end(), b) != seen.end()) continue;
            seen.push_back(b);
            const std::string label = b->GetLabelText();
            if (!label.empty()) shown.emplace_back(label, b);
        }
    }
    return shown;
}

// The visible bubble showing that label, or null.
inline Zorvik::BubbleNode2* LabelledBubble(const std::string& label) {
    for (const auto& [text, bubble] : ShownBubbleLabels())
        if (text == label) return bubble;
    return nullptr;
}

// Selects the visible bubble showing that label as a gaze does; false when
// none shows it or it does nothing.
inline bool SelectLabelled(const std::string& label,
                           Zorvik::SupportedControls by = Zorvik::SupportedControls::Gaze) {
    Zorvik::BubbleNode2* bubble = LabelledBubble(label);
    if (!bubble || !bubble->GetAction()) return false;
    bubble->OnSelect(by);
    return true;
}

}  // namespace ZorvikTest
