// The pane stack: modal dimming and blocking, a modal top kept on top,
// pops with their actions, blank panes, emptying over frames, and the pane
// animator's ends.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PaneFixture.h"
#include "foundation/Handler.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Template.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/Grid.h"

namespace {

using PaneTest::Panes;

TEST(UIStack, AModalPaneDimsAndBlocksThePaneBelowUntilPopped) {
    Panes p;
    Engine::GameObject* below = p.Pane("Below");
    p.stack().Push(below);
    // Half a second lets the opening animation end. Until then a pane takes no presses, so the
    // next check would fail.
    p.h.StepSeconds(0.5);
    EXPECT_TRUE(Panes::Group(below)->blocksRaycasts) << "open and idle: it takes presses";
    // The pane is modal, and 0.4 is the alpha it imposes on the pane below, not its own.
    Engine::GameObject* modal = p.Pane("Modal", true, 0.4f);
    p.stack().Push(modal);
    p.h.StepSeconds(0.5);
    EXPECT_TRUE(below->activeSelf()) << "the pane below stays open";
    EXPECT_FLOAT_EQ(Panes::Group(below)->alpha, 0.4f);
    EXPECT_FALSE(Panes::Group(below)->blocksRaycasts);
    EXPECT_TRUE(Panes::Animator(below)->disableUI());
    // Pop returns whether a pane is left on the stack: here Below is, so it is true.
    EXPECT_TRUE(p.stack().Pop());
    p.h.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(Panes::Group(below)->alpha, 1);
    EXPECT_TRUE(Panes::Group(below)->blocksRaycasts);
    EXPECT_FALSE(modal->activeSelf()) << "closed at the end of its animation";
}

TEST(UIStack, APlainPanePushedUnderAModalTopGoesBelowIt) {
    Panes p;
    int modalPopped = 0;
    Engine::GameObject* first = p.Pane("First");
    p.stack().Push(first);
    Engine::GameObject* modal = p.Pane("Modal", true, 0.5f);
    // Counted because the stack lifts the modal pane off and puts it back to slip another pane
    // under it. An action given with a modal pane must therefore expect to run while the pane is
    // still wanted.
    p.stack().Push(modal, [&] { ++modalPopped; });
    Engine::GameObject* plain = p.Pane("Plain");
    p.stack().Push(plain);
    const auto& panes = p.stack().GetObjectStack();
    // An ASSERT, since the lines after it index into the stack.
    ASSERT_EQ(panes.size(), 3u);
    EXPECT_EQ(panes[0].get(), first);
    EXPECT_EQ(panes[1].get(), plain);
    EXPECT_EQ(panes[2].get(), modal) << "the modal pane is on top again";
    EXPECT_EQ(modalPopped, 1) << "its popped action ran once in the reordering";
    // The stacks of panes and of actions stay the same length, and so does the depth of the
    // controls checked at the end.
    EXPECT_EQ(p.stack().m_actionStack.size(), 3u);
    p.h.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(Panes::Group(plain)->alpha, 0.5f) << "and it dims the new pane";
    // First is closed although the modal pane was on top at the push: what counts is the pane
    // directly below the new one.
    EXPECT_FALSE(Panes::Animator(first)->isOpen()) << "the plain push closed the pane below";
    EXPECT_EQ(p.controls().depth(), 3u);
}

TEST(UIStack, PopsRunTheActionRestoreThePaneBelowAndEndWithTheControls) {
    Panes p;
    std::vector<std::string> journal;
    Engine::GameObject* a = p.Pane("A");
    Engine::GameObject* b = p.Pane("B");
    p.stack().Push(a, [&] { journal.push_back("A popped"); });
    p.stack().Push(b, [&] { journal.push_back("B popped"); });
    // Gives A time to finish its closing animation, since a pane becomes inactive only at the end
    // of it.
    p.h.StepSeconds(0.5);
    EXPECT_FALSE(a->activeSelf()) << "a plain push closes the pane below";
    ASSERT_TRUE(p.controls().closeBubble);
    ASSERT_TRUE(p.controls().backBubble) << "every pane's state has a back action";
    EXPECT_TRUE(p.stack().Pop());
    EXPECT_EQ(journal, std::vector<std::string>{"B popped"});
    EXPECT_TRUE(Panes::Animator(a)->isOpen());
    // False here means that no pane is left, not that nothing was popped: A's action still ran. On
    // an empty stack the result is false as well.
    EXPECT_FALSE(p.stack().Pop());
    EXPECT_EQ(journal, (std::vector<std::string>{"B popped", "A popped"}));
    EXPECT_FALSE(p.controls().closeBubble) << "the last pop removes the controls";
    EXPECT_FALSE(p.controls().backBubble);
    EXPECT_FALSE(p.stack().Pop()) << "an empty stack pops nothing";
}

TEST(UIStack, PoppingAPaneWithAGridDestroysItsItems) {
    Panes p;
    Engine::GameObject* pane = p.Pane("GridPane");
    auto* grid = pane->AddComponent<Zorvik::Grid>();
    // The bubble is made apart from the grid and put into a column by hand, so its destruction
    // below can come only from the pane being popped.
    Zorvik::BubbleNode2* item = p.dialogs().CreateIsolated(Zorvik::BubbleType::Menu, "Item", Engine::Vector2());
    ASSERT_NE(item, nullptr);
    p.h.StepSeconds(0.5);
    grid->columns.push_back(Zorvik::Grid::Column{{Engine::Ref<Zorvik::BubbleNode2>(item)}, 0});
    // This reference turns empty when the bubble is destroyed, so it can be checked safely
    // afterwards.
    Engine::Ref<Zorvik::BubbleNode2> held(item);
    p.stack().Push(pane);
    p.stack().Pop();
    // The grid forgets its bubbles during the pop itself, while the bubbles take some time to go,
    // hence the second stepped before the next check.
    EXPECT_TRUE(grid->empty());
    p.h.StepSeconds(1);
    EXPECT_FALSE(held) << "the grid's bubble is destroyed";
}

TEST(UIStack, SystemMenuCloseEmptiesOnePaneAFrameThenWaitsHalfASecond) {
    Panes p;
    for (int i = 0; i < 3; ++i) p.stack().Push(p.Pane("Pane" + std::to_string(i)));
    // With three panes the call itself pops one, leaving two, and the next two frames pop one
    // each.
    p.stack().SystemMenuClose();
    EXPECT_EQ(p.stack().GetObjectStack().size(), 2u) << "the first pop at once";
    p.h.StepFrames(1);
    EXPECT_EQ(p.stack().GetObjectStack().size(), 1u);
    p.h.StepFrames(1);
    EXPECT_EQ(p.stack().GetObjectStack().size(), 0u);
    EXPECT_TRUE(p.stack().closing());
    // The two steps bracket the half second: at 0.45 s the stack is still closing, and at 0.45 +
    // 0.1 = 0.55 s it is done.
    p.h.StepSeconds(0.45);
    EXPECT_TRUE(p.stack().closing()) << "then half a second for the close animations";
    p.h.StepSeconds(0.1);
    EXPECT_FALSE(p.stack().closing());
}

TEST(UIStack, ABlankPaneHidesTheControlsAndGoesWhenPopped) {
    Panes p;
    Engine::GameObject* menu = p.Pane("Menu");
    p.stack().Push(menu);
    p.h.StepFrames(1);
    // Held by a reference that empties itself, because popping the blank pane destroys the object.
    Engine::Ref<Engine::GameObject> blank(p.stack().PushBlank(true, 0.5f));
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->name(), "BlankUI");
    EXPECT_FLOAT_EQ(Panes::Group(menu)->alpha, 0.5f);
    ASSERT_TRUE(p.controls().closeBubble);
    // The controls are hidden and not removed: the close bubble still exists with its scaler's
    // object inactive, so the pop can show it again.
    EXPECT_FALSE(p.controls().closeBubble->scaler->gameObject()->activeSelf()) << "opening it hid the controls";
    p.stack().Pop();
    // The destruction and the return of the controls are checked after a frame, not straight after
    // the pop.
    p.h.StepFrames(1);
    EXPECT_FALSE(blank) << "its popped action destroys it";
    EXPECT_TRUE(p.controls().closeBubble->scaler->gameObject()->activeSelf());
}

TEST(UIPaneAnimator, EndsAndAnInactivePaneClosesWithoutAnimating) {
    Panes p;
    std::vector<bool> raised;
    Engine::GameObject* pane = p.Pane("Pane");
    Zorvik::UIPaneAnimator* animator = Panes::Animator(pane);
    // Records each value raised, in order, so a missing or doubled notice shows up in the
    // comparisons below.
    animator->OnEnabled.Add(Zorvik::Handler<void(bool)>({}, [&](bool open) { raised.push_back(open); }));
    // Jumps to the closed end without animating: the curve position is 0 and the pane is inactive.
    animator->SetToStart();
    EXPECT_FALSE(pane->activeSelf());
    EXPECT_FLOAT_EQ(animator->m_curvePos, 0);
    animator->Close();
    EXPECT_FALSE(animator->isAnimating()) << "already inactive: no animation";
    // SetToStart and the Close after it raise false once between them.
    EXPECT_EQ(raised, std::vector<bool>{false});
    // The open end takes effect within the call: the pane is active, takes presses and raises true
    // without a frame being stepped.
    animator->SetToEnd();
    EXPECT_TRUE(pane->activeSelf());
    EXPECT_FLOAT_EQ(animator->m_curvePos, 1);
    EXPECT_TRUE(Panes::Group(pane)->blocksRaycasts);
    EXPECT_EQ(raised, (std::vector<bool>{false, true}));
    animator->Close();
    p.h.StepSeconds(0.1);
    EXPECT_TRUE(animator->isAnimating());
    EXPECT_FALSE(Panes::Group(pane)->blocksRaycasts) << "no presses while it moves";
    // 0.4 s after Close the animation has ended, and the pane is switched off with it.
    p.h.StepSeconds(0.3);
    EXPECT_FALSE(pane->activeSelf());
    EXPECT_FALSE(animator->isAnimating());
}

TEST(UIPaneAnimator, CurvesFromSceneDataDriveAlphaPositionAndScale) {
    Panes p;
    // Keys may carry two numbers or four, and both forms appear here. The alpha curve runs from 0
    // to 1 over the one-second animation, and the position moves from y = -2 to y = 2.
    const auto pane = Engine::Template::FromJson(nlohmann::json::parse(R"({
        "name": "Curved", "active": false,
        "components": [
            {"type": "Engine.CanvasGroup"},
            {"type": "Zorvik.UIPaneAnimator", "fields": {
                "m_animationTime": 1, "m_alphaCanvas": {"ref": "/Curved"},
                "m_animateAlpha": true, "m_alpha": [[0, 0, 1, 1], [1, 1, 1, 1]],
                "m_animatePosition": true, "m_startPosition": [0, -2, 0], "m_endPosition": [0, 2, 0],
                "m_positionCurve": [[0, 0, 1, 1], [1, 1, 1, 1]],
                "m_animateScale": true, "m_widthScale": [[0, 0.5], [1, 1]], "m_heightScale": [[0, 1], [1, 1]]}}]
    })"));
    Engine::GameObject* obj = Engine::Instantiate(pane);
    Zorvik::UIPaneAnimator* animator = Panes::Animator(obj);
    // Checked before opening, so a curve that was not read is reported as such and not as a wrong
    // alpha later.
    ASSERT_EQ(animator->m_alpha.length(), 2);
    animator->Open();
    p.h.StepSeconds(0.5);
    // Halfway, alpha is 0.5 and y is -2 + 4 * 0.5 = 0. The tolerances leave room for a frame more
    // or less, which at 60 a second moves alpha by about 0.017 and y by about 0.067.
    EXPECT_NEAR(Panes::Group(obj)->alpha, 0.5f, 0.05f);
    EXPECT_NEAR(obj->transform()->localPosition().y, 0, 0.2f);
    EXPECT_FALSE(Panes::Group(obj)->blocksRaycasts) << "no presses while it moves";
    // 0.5 + 0.6 = 1.1 s is past the end of the animation, so the values must rest exactly on their
    // last keys.
    p.h.StepSeconds(0.6);
    EXPECT_FLOAT_EQ(Panes::Group(obj)->alpha, 1);
    EXPECT_FLOAT_EQ(obj->transform()->localPosition().y, 2);
    EXPECT_FLOAT_EQ(obj->transform()->localScale().x, 1);
    EXPECT_TRUE(Panes::Group(obj)->blocksRaycasts);
    EXPECT_FALSE(animator->isAnimating());
    // One key has a single number and the other is a string. The object is still created, and the
    // curve ends up with no keys.
    const auto bad = Engine::Template::FromJson(nlohmann::json::parse(R"({"name": "Bad",
        "components": [{"type": "Zorvik.UIPaneAnimator", "fields": {"m_alpha": [[0], "x"]}}]})"));
    Engine::GameObject* badObj = Engine::Instantiate(bad);
    EXPECT_EQ(Panes::Animator(badObj)->m_alpha.length(), 0) << "a curve that does not read stays empty";
}

}  // namespace
