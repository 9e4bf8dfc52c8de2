// The reality switch's AR fallback bubble as the app places it: in the
// system menu's AR group, built from the global bubble template, with the
// switch button that opens the reality menu.

#include <gtest/gtest.h>

#include "foundation/EventHandlers.h"
#include "foundation/SupportedControls.h"
#include "menus/SystemMenu.h"
#include "menus/reality/DynamicRealityMenu.h"
#include "menus/reality/SwitchRealityButton.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"
#include "startup/RealityFallbackBubble.h"
#include "startup/SystemGlobals.h"
#include "support/RealityScript.h"
#include "support/RuntimeHarness.h"
#include "ui/bubbles/BubbleNode2.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace {

using Zorvik::ZorvikDynamicReality;

TEST(RealityFallbackBubble, InARAfterALoadTheBubbleSitsInTheARGroupAndOpensTheMenu) {
    ZorvikTest::RuntimeHarness h;
    Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/SystemGlobals"));
    Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/SystemMenu"));
    ZorvikDynamicReality* dr = nullptr;
    h.Build([&] {
        dr = ZorvikTest::EnsureRealitySwitch();
        dr->realityMenuTemplate = Engine::Resources::Load<Engine::Template>("DynamicRealityMenu");
    });
    h.StepFrames(1);
    ASSERT_TRUE(Zorvik::SystemMenu::exists() && Zorvik::SystemMenu::instance()->arHorizontalGroup);

    // Outside AR a load places nothing.
    Zorvik::ExperienceCatalogue::Loaded loaded;
    Zorvik::EventHandlers::Send(loaded);
    EXPECT_FALSE(dr->fallback_node);

    ZorvikTest::SetCurrentReality(ZorvikDynamicReality::Reality::Augmented);
    Zorvik::EventHandlers::Send(loaded);
    auto* bubble = dynamic_cast<Zorvik::BubbleNode2*>(dr->fallback_node.get());
    ASSERT_TRUE(bubble);
    EXPECT_EQ(bubble->gameObject()->name(), "AR_INTRO_FALLBACK");
    ASSERT_TRUE(dr->bubbles);
    EXPECT_EQ(dr->bubbles->transform()->parent(), Zorvik::SystemMenu::instance()->arHorizontalGroup->transform());
    auto* rect = bubble->gameObject()->GetComponent<Engine::RectTransform>();
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->anchorMin(), Engine::Vector2(0.1f, 0.85f));
    EXPECT_EQ(rect->anchoredPosition3D(), Engine::Vector3(0.79998779f, 0, 0));
    auto* button = bubble->gameObject()->GetComponent<Zorvik::SwitchRealityButton>();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->node.get(), bubble);

    // A second load refreshes without a second bubble.
    Zorvik::EventHandlers::Send(loaded);
    EXPECT_EQ(dr->fallback_node.get(), bubble);
    EXPECT_EQ(bubble->gameObject()->GetComponents<Zorvik::SwitchRealityButton>().size(), 1u);

    // Choosing it opens the reality menu on demand and lets the bubble go.
    bubble->OnSelect(Zorvik::SupportedControls{});
    h.StepFrames(2);
    ASSERT_TRUE(dr->dRMenuObj);
    EXPECT_FALSE(dr->dRMenuObj->GetComponent<Zorvik::DynamicRealityMenu>()->DisplayCurrentRealityNode);
    EXPECT_FALSE(button->node);
}

}  // namespace
