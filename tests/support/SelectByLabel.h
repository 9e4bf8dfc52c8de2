#pragma once
// Bubbles as a user finds them: by the label they show, among the bubbles
// that draw on some canvas of the current runtime, and selected as a gaze
// does. A label that shows only on focus still counts (the user looks at
// the bubble to read it), but the bubble itself must be drawn and visible.
//
//   ASSERT_TRUE(ZorvikTest::SelectLabelled("Stop recording"));
//   EXPECT_EQ(ZorvikTest::LabelledBubble("Record"), nullptr);

#include <string>
#include <vector>

#include "foundation/SupportedControls.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiReadBack.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/LabelledBubbles.h"

namespace ZorvikTest {

// The labels of every visible bubble drawn now on some root canvas of the
// current runtime, canvas by canvas, in draw order (a bubble's label counts
// whether it shows now or only once the bubble has focus).
inline Zorvik::LabelledBubbles::List ShownBubbleLabels() {
    std::vector<Engine::UiReadBack> backs;
    for (Engine::Canvas* canvas : Engine::Object::FindObjectsOfType<Engine::Canvas>()) {
        // Root canvases only: a read-back takes its nested ones with it.
        Engine::Transform* up = canvas->transform()->parent();
        if (up && up->gameObject()->GetComponentInParent<Engine::Canvas>()) continue;
        backs.push_back(Engine::UiReadBack::OfCanvas(canvas));
    }
    return Zorvik::LabelledBubbles::Of(backs);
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
