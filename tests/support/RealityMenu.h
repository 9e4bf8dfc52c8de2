#pragma once
// The reality menu as a user answers it: a start with no welcome cast due
// offers the menu, and the user taps one of the realities it shows.
//
//   ASSERT_TRUE(harness.RunUntil([] { return ZorvikTest::SelectShownReality(); }, 3000));

#include "foundation/SupportedControls.h"
#include "menus/reality/DynamicRealityMenu.h"
#include "support/SelectByLabel.h"

namespace ZorvikTest {

// Taps the first reality bubble the shown reality menu offers, as a finger
// does; false while no menu shows one (call it each frame until true).
inline bool SelectShownReality() {
    if (!Zorvik::DynamicRealityMenu::exists()) return false;
    for (const auto& [label, bubble] : ShownBubbleLabels())
        if (bubble->GetAction() && bubble->gameObject()->GetComponentInParent<Zorvik::DynamicRealityMenu>(true)) {
            bubble->OnSelect(Zorvik::SupportedControls::ScreenTouch);
            return true;
        }
    return false;
}

}  // namespace ZorvikTest
