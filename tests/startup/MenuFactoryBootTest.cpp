// The system menu's menus as the boot places them: the global settings lend
// the factory their templates while they live.

#include <gtest/gtest.h>

#include "menus/SystemMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/RectTransform.h"
#include "startup/SystemGlobals.h"
#include "support/RuntimeHarness.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "voice/NetVoiceTransmit.h"

namespace {

// Both objects come from the shipped templates, in the order settings, then menu. One bubble of
// each kind is made while the settings live, and the same call is repeated after they are
// destroyed, so the later null can only come from the missing settings.
TEST(MenuFactoryBoot, TheSystemMenusMenusMakeBubblesFromTheGlobalTemplatesWhileTheSettingsLive) {
    ZorvikTest::RuntimeHarness h;
    Engine::GameObject* globals =
        Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/SystemGlobals"));
    Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/SystemMenu"));
    h.StepFrames(1);
    ASSERT_TRUE(globals && Zorvik::SystemMenu::exists());
    Zorvik::SystemMenu* menu = Zorvik::SystemMenu::instance();
    ASSERT_TRUE(menu->nodeUI && menu->modalDialogueBubbles);
    // The two are separate NodeUI objects with bounds of their own, 350 by 450 against 450 by 300,
    // so a shared one could not pass the checks below.
    EXPECT_NE(menu->nodeUI.get(), menu->modalDialogueBubbles.get());

    // Both bounds set as their defaults, on the user-interface layer.
    EXPECT_EQ(menu->nodeUI->getBounds(), Engine::Vector2(350, 450));
    EXPECT_EQ(menu->nodeUI->defaultBoundsPos, Engine::Vector3(0, -50, 0));
    EXPECT_EQ(menu->modalDialogueBubbles->getBounds(), Engine::Vector2(450, 300));
    EXPECT_EQ(menu->modalDialogueBubbles->defaultBoundsPos, Engine::Vector3(0, 100, 0));
    ASSERT_TRUE(menu->nodeUI->mesh);
    EXPECT_EQ(menu->nodeUI->mesh->gameObject()->layer(), 5);

    Zorvik::BubbleNode2* centre = menu->nodeUI->CreateBubble("CENTRE");
    // No parent is passed here. The first bubble of an empty menu goes under the nodes object, and
    // the second takes the first as its parent.
    Zorvik::BubbleNode2* child = menu->nodeUI->CreateBubble("CHILD");
    ASSERT_TRUE(centre && child);
    EXPECT_EQ(centre->transform()->parent(), menu->nodeUI->nodes->transform());
    EXPECT_EQ(child->parent.get(), centre);
    EXPECT_TRUE(menu->nodeUI->CreateWart("WART", centre, 45));
    EXPECT_TRUE(menu->nodeUI->CreateLabel("LABEL", centre, 0, 0));
    EXPECT_TRUE(menu->nodeUI->CreateLoadingIndicator(centre->transform()));
    // A few frames let the new bubbles run their per-frame code, so an error raised there, and not
    // only one raised at creation, is caught.
    h.StepFrames(3);
    h.ExpectNoErrors();

    // The settings gone, the menus have nothing to make bubbles from.
    Engine::Object::DestroyImmediate(globals);
    // DestroyImmediate has done its work when it returns, so no frame is stepped in between. The
    // menu outlives the settings and must answer with null.
    EXPECT_EQ(menu->nodeUI->CreateBubble("LATER"), nullptr);
    EXPECT_EQ(Zorvik::NodeUI::GlobalObjectPool(), nullptr);
}

// The menu's mute toggle shows the global muted indicator while the
// microphone is muted, with or without an argument.
TEST(MenuFactoryBoot, TheMuteToggleShowsTheGlobalMutedIndicatorWhileTheMicrophoneIsMuted) {
    ZorvikTest::RuntimeHarness h;
    Engine::GameObject* globals =
        Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/SystemGlobals"));
    Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/SystemMenu"));
    h.StepFrames(1);
    Engine::GameObject* indicator = globals->GetComponent<Zorvik::SystemGlobals>()->MicMute.get();
    ASSERT_TRUE(indicator) << "the shipped settings carry the indicator";
    // The indicator starts switched off, so the first step below is a real change.
    EXPECT_FALSE(indicator->activeSelf());
    struct Step {
        // Without a value the toggle flips the current state; with one it sets that state.
        std::optional<bool> on;
        bool muted;
    };
    // From unmuted, two flips give muted and unmuted again. Then true is given twice and must stay
    // muted, which a flip would undo, and false unmutes.
    for (const Step& s : {Step{std::nullopt, true}, Step{std::nullopt, false}, Step{true, true}, Step{true, true},
                          Step{false, false}}) {
        Zorvik::SystemMenu::ToggleMicrophoneMute(s.on);
        EXPECT_EQ(Zorvik::NetVoiceTransmit::muteMicrophone(), s.muted);
        EXPECT_EQ(indicator->activeSelf(), s.muted);
    }
}

}  // namespace
