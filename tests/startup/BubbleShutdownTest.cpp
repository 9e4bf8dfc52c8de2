// While the app shuts down no bubble animates or moves.

#include <gtest/gtest.h>

#include <utility>

#include "foundation/SceneObjectExt.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/engine/Instantiate.h"
#include "startup/AppState.h"
#include "startup/SystemGlobals.h"
#include "ui/bubbles/BubbleLabel.h"
#include "support/RuntimeHarness.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"

namespace {

using Zorvik::BubbleNode2;

TEST(BubbleShutdown, NothingAnimatesOrMovesOnceTheAppShutsDown) {
    ZorvikTest::RuntimeHarness h;
    // The canvas is the shared parent of both bubbles, and its NodeUI is handed to each of them
    // before InitIsolated runs.
    Engine::GameObject* canvas = Engine::GameObject::Create("Menu");
    canvas->AddComponent<Engine::RectTransform>();
    canvas->AddComponent<Engine::Canvas>()->renderMode = Engine::RenderMode::WorldSpace;
    auto* ui = canvas->AddComponent<Zorvik::NodeUI>();
    auto tmpl = Engine::Resources::Load<Engine::Template>("UI/BubbleNode");
    ASSERT_TRUE(tmpl);
    auto clone = [&](const char* name) {
        auto* b = Zorvik::SceneObjectExt::CloneTemplate(tmpl, canvas->transform(), name, false)
                      ->GetComponent<BubbleNode2>();
        b->SetUI(ui);
        return b;
    };
    BubbleNode2* moving = clone("MOVING");
    moving->InitIsolated(Zorvik::BubbleType::Select, Engine::Vector2(200, 0));
    BubbleNode2* waiting = clone("WAITING");
    waiting->InitIsolated(Zorvik::BubbleType::Select, Engine::Vector2(-200, 0));
    // The moving bubble alone gets transition times, and one frame later it is in Transition. The
    // waiting one gets none and is still at the origin when the test ends.
    moving->SetTransitionTimes(0, 0.01f, 0.75f, 1);
    h.StepFrames(1);
    ASSERT_EQ(moving->graphState.value(), BubbleNode2::GraphState::Transition);
    h.StepFrames(8);
    const Engine::Vector2 where = moving->GetPos();
    const float size = moving->size.x;
    // The bubble must be caught partway between its start at 0 and its target at 200. At either
    // end it could stand still without any shutdown, and the checks below would prove nothing.
    ASSERT_GT(where.x, 0);
    ASSERT_LT(where.x, 200);

    // The canvas and both bubbles outlive this call, so the pointers stay usable after the 60
    // frames.
    Zorvik::AppState::SetShuttingDown(true);
    h.StepFrames(60);
    // Exact equality is intended: one more animation step would change the position or the size.
    // The state must stay in Transition too, so the bubble is frozen and not hurried to its end.
    EXPECT_EQ(moving->GetPos(), where);
    EXPECT_EQ(moving->size.x, size);
    EXPECT_EQ(moving->graphState.value(), BubbleNode2::GraphState::Transition);
    EXPECT_EQ(waiting->GetPos(), Engine::Vector2(0, 0));
}

TEST(BubbleTemplates, TheGlobalSettingsCarryTheBubbleWartAndLabelTemplates) {
    ZorvikTest::RuntimeHarness h;
    auto settings = Engine::Resources::Load<Engine::Template>("System/SystemGlobals");
    ASSERT_TRUE(settings);
    Engine::GameObject* obj = Engine::Instantiate(settings, nullptr);
    auto* globals = obj->GetComponent<Zorvik::SystemGlobals>();
    ASSERT_TRUE(globals);
    // The name in each pair serves the failure messages, which would otherwise not tell which of
    // the two templates broke.
    for (const auto& [tmpl, name] : {std::pair{globals->TemplateNode, "BubbleNode"}, std::pair{globals->TemplateWart, "Wart"}}) {
        ASSERT_TRUE(tmpl) << name;
        Engine::GameObject* clone = Engine::Instantiate(tmpl, nullptr);
        auto* bubble = clone->GetComponent<BubbleNode2>();
        ASSERT_TRUE(bubble) << name;
        // These references have to be filled in by the template itself, since nothing between the
        // instantiation and this check sets them.
        EXPECT_TRUE(bubble->scaler && bubble->bubble && bubble->icon && bubble->iconBG) << name;
        EXPECT_EQ(bubble->scaler->gameObject()->name(), "Scaler");
        EXPECT_TRUE(bubble->children.empty() && bubble->warts.empty());
    }
    ASSERT_TRUE(globals->TemplateLabel);
    EXPECT_TRUE(Engine::Instantiate(globals->TemplateLabel, nullptr)->GetComponent<Zorvik::BubbleLabel>());
}

}  // namespace
