#pragma once
// Boxes (VRBox) as the user meets them, for tests: the open boxes, and an
// answer given by selecting a box's answer bubble as a screen tap does.
//
//   Zorvik::VRBox* box = ZorvikTest::OpenBox();
//   ZorvikTest::PressBox(box, Zorvik::DialogButtons::yes);

#include <vector>

#include "foundation/DialogBoxParams.h"
#include "foundation/SupportedControls.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/VRBox.h"

namespace ZorvikTest {

// The boxes shown now, oldest first (a box answered in this frame goes at its end).
inline std::vector<Zorvik::VRBox*> OpenBoxes() {
    std::vector<Zorvik::VRBox*> open;
    for (auto* b : Engine::Object::FindObjectsOfType<Zorvik::VRBox>(true))
        if (b->gameObject()->activeInHierarchy()) open.push_back(b);
    return open;
}

inline Zorvik::VRBox* OpenBox() {
    auto open = OpenBoxes();
    return open.empty() ? nullptr : open.back();
}

// Selects the box's bubble of that answer; false when the bubble is not shown.
inline bool PressBox(Zorvik::VRBox* box, Zorvik::DialogButtons button,
                     Zorvik::SupportedControls by = Zorvik::SupportedControls::ScreenTouch) {
    if (!box) return false;
    Zorvik::BubbleNode2* bubble = box->AnswerBubble(button);
    if (!bubble || !bubble->gameObject()->activeInHierarchy()) return false;
    bubble->OnSelect(by);
    return true;
}

}  // namespace ZorvikTest
