// A raycaster cast at one screen position: its hits, the top one first.

#include <gtest/gtest.h>

#include "platform/ui/PointerScene.h"
#include "support/RuntimeHarness.h"

namespace {

TEST(BaseRaycaster, RaycastAtListsItsHitsAtAScreenPointTopFirstAndNothingWhileDisabled) {
    ZorvikTest::RuntimeHarness h;
    UiTest::MakeEventSystem();
    Engine::Canvas* screen = UiTest::MakeCanvas("Screen", Engine::RenderMode::ScreenSpaceOverlay);
    UiTest::MakeImage("Back", screen->gameObject(), {0, 0}, {300, 300});
    UiTest::MakeImage("Front", screen->gameObject(), {100, 100}, {100, 100});
    Engine::Canvas* other = UiTest::MakeCanvas("Other", Engine::RenderMode::ScreenSpaceOverlay, 5);
    // Covers the same points from a canvas with a higher sorting order, so a cast that reached
    // beyond its own canvas would list it.
    UiTest::MakeImage("Elsewhere", other->gameObject(), {0, 0}, {300, 300});
    h.StepFrames(1);
    auto* caster = screen->GetComponent<Engine::GraphicRaycaster>();
    auto names = [&](Engine::Vector2 at) {
        std::vector<std::string> out;
        for (const auto& hit : caster->RaycastAt(at)) out.push_back(hit.gameObject->name());
        return out;
    };
    // Front spans (100, 100) to (200, 200) and Back (0, 0) to (300, 300), so both hold this point.
    // Front was added later and comes first.
    EXPECT_EQ(names({150, 150}), (std::vector<std::string>{"Front", "Back"})) << "only its own canvas, on top first";
    EXPECT_EQ(names({50, 50}), (std::vector<std::string>{"Back"}));
    EXPECT_TRUE(names({400, 400}).empty());
    caster->SetEnabled(false);
    // The same point gave two hits above, so the empty list comes from the disabling alone.
    EXPECT_TRUE(names({150, 150}).empty());
}

}  // namespace
