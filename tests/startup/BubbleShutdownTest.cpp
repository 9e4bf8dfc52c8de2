// While the app shuts down no bubble animates or moves.

#include <gtest/gtest.h>

#include "foundation/SceneObjectExt.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "startup/AppState.h"
#include "support/RuntimeHarness.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"

namespace {

using Zorvik::BubbleNode2;

TEST(BubbleShutdown, NothingAnimatesOrMovesOnceTheAppShutsDown) {
    ZorvikTest::RuntimeHarness h;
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
    moving->SetTransitionTimes(0, 0.01f, 0.75f, 1);
    h.StepFrames(1);
    ASSERT_EQ(moving->graphState.value(), BubbleNode2::GraphState::Transition);
    h.StepFrames(8);
    const Engine::Vector2 where = moving->GetPos();
    const float size = moving->size.x;
    ASSERT_GT(where.x, 0);
    ASSERT_LT(where.x, 200);

    Zorvik::AppState::SetShuttingDown(true);
    h.StepFrames(60);
    EXPECT_EQ(moving->GetPos(), where);
    EXPECT_EQ(moving->size.x, size);
    EXPECT_EQ(moving->graphState.value(), BubbleNode2::GraphState::Transition);
    EXPECT_EQ(waiting->GetPos(), Engine::Vector2(0, 0));
}

}  // namespace
