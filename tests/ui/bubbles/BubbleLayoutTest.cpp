// Where bubbles go: child arcs, distances in the two views, transition
// timing, warts, size application and the title's font size.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BubbleFixture.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/bubbles/Bubble2.h"

namespace {

using BubbleTest::Distance;
using BubbleTest::Menu;
using BubbleTest::View;
using Zorvik::BubbleNode2;
using GraphState = BubbleNode2::GraphState;

// Drives bubbles cloned from the app's templates and checks where they end up, both on the nodes
// and in what the canvas draws. A test makes the harness first, then a Menu, then bubbles, which
// mostly start Hidden, pass through Transition and come to rest in a state such as Child, Isolated
// or Wart. Time passes only when a test steps frames, directly or through Settle or RunUntil, so
// checks made before a step see what the call itself did. Angles run clockwise from straight up,
// and kFrame is one harness step in seconds.
constexpr double kFrame = 1.0 / 60;

// The number of children decides the radius and can override the arc asked for: two children get
// 110 degrees whether 200 or 300 is passed, and eight get 240 from 200. Ten and twelve share 260
// degrees, with the radius of 30 that nine already have.
TEST(BubbleLayout, ChildrenFanOnTheArcOfTheirCount) {
    struct Case {
        int n;
        float arcArgument;
        float radius;
        float arc;
    };
    for (const Case c : {Case{1, 200, 80, 0}, Case{2, 300, 70, 110}, Case{2, 200, 70, 110}, Case{3, 200, 65, 200},
                         Case{5, 200, 56, 200}, Case{6, 180, 40, 180}, Case{8, 200, 32, 240}, Case{9, 200, 30, 252},
                         Case{10, 200, 30, 260}, Case{12, 200, 30, 260}}) {
        // A new harness and menu for each case, so that children of one case are not counted in
        // the next.
        ZorvikTest::RuntimeHarness h;
        Menu menu;
        BubbleNode2* centre = menu.Centre();
        for (int i = 0; i < c.n; ++i) menu.Child(centre, "C" + std::to_string(i));
        centre->LayoutChildren(c.arcArgument);
        for (int i = 0; i < c.n; ++i) {
            const BubbleNode2& child = *centre->children[static_cast<std::size_t>(i)];
            // The first and last child take the ends of the arc and the others divide it evenly:
            // three on 200 degrees get -100, 0 and 100. A single child is treated apart because n
            // - 1 would divide by zero.
            const float expected = c.n == 1 ? 0.0f : -c.arc / 2 + c.arc * static_cast<float>(i) / (c.n - 1);
            EXPECT_EQ(child.childIndex, i);
            EXPECT_NEAR(child.angleToParent, expected, 1e-4) << c.n << " children, #" << i;
            EXPECT_EQ(child.childRadius, c.radius) << c.n;
        }
    }
}

// With no children there is nothing to place, yet listeners still get their Layout event. It comes
// from within LayoutChildren, since no frame is stepped before the check.
TEST(BubbleLayout, AnEmptyCentreStillAnnouncesItsLayout) {
    ZorvikTest::RuntimeHarness h;
    Menu menu;
    BubbleNode2* centre = menu.Centre("MAIN");
    std::vector<std::string> layouts;
    // The lambda holds layouts by reference, so the handler has to be removed before the vector
    // goes out of scope. Events of other types are ignored, but the null sender is required of
    // them too.
    auto handler = Zorvik::Handler<void(const void*, BubbleNode2::UIEvent&)>(
        Zorvik::HandlerKey(&layouts, 1), [&](const void* sender, BubbleNode2::UIEvent& e) {
            EXPECT_EQ(sender, nullptr);
            if (e.eventType == BubbleNode2::UIEvent::UIEventType::Layout) layouts.push_back(e.name);
        });
    Zorvik::EventHandlers::Add(handler);
    centre->LayoutChildren(BubbleNode2::DEFAULT_CHILDREN_ANGLE_RANGE);
    Zorvik::EventHandlers::Remove(handler);
    // Comparing the whole vector also catches a second announcement, not just a lacking one.
    EXPECT_EQ(layouts, std::vector<std::string>{centre->gameObject()->name()});
}

// The distance is measured twice, from the corners the canvas draws and from GetPos, so a node
// that is right but drawn elsewhere still fails.
TEST(BubbleLayout, OneChildSitsAtItsDistanceInEachView) {
    struct Case {
        View view;
        float distance;
    };
    for (const Case c : {Case{View::Stereo, 164}, Case{View::Phone, 216}}) {
        ZorvikTest::RuntimeHarness h;
        Menu menu(c.view);
        BubbleNode2* centre = menu.Centre();
        BubbleNode2* child = menu.Child(centre, "ONLY");
        centre->LayoutChildren(BubbleNode2::DEFAULT_CHILDREN_ANGLE_RANGE);
        ASSERT_TRUE(BubbleTest::Settle(h, menu.object));
        EXPECT_EQ(child->graphState.value(), GraphState::Child);
        const Engine::UiReadBack shown = menu.Shown();
        const Engine::Vector2 seenCentre = BubbleTest::ShownAt(shown, "BubbleNode (CENTRE)/Scaler/Bubble");
        const Engine::Vector2 seenChild = BubbleTest::ShownAt(shown, "BubbleNode (ONLY)/Scaler/Bubble");
        EXPECT_NEAR(Distance(seenChild, seenCentre), c.distance, 1e-3) << shown.Dump();
        const Engine::UiReadBackItem* image = shown.Find("BubbleNode (ONLY)/Scaler/Bubble");
        ASSERT_TRUE(image);
        // Corners 0 and 2 lie diagonally opposite, so their difference in x is the drawn width:
        // twice the radius of 80 that a lone child gets.
        EXPECT_NEAR(image->worldCorners[2].x - image->worldCorners[0].x, 160, 1e-3) << "radius 80";
        EXPECT_NEAR(image->alpha, 1, 1e-6);
        EXPECT_NEAR(Distance(child->GetPos(), centre->GetPos()), c.distance, 1e-3);
        EXPECT_NEAR(child->GetPos().x, centre->GetPos().x, 1e-3) << "straight up";
        EXPECT_GT(child->GetPos().y, centre->GetPos().y);
        // The target the transition aimed at agrees with the live placement.
        EXPECT_NEAR(Distance(child->TargetPosition(), {}), c.distance, 1e-3);
    }
}

// The menu's centre is moved off the origin to prove that children are placed around their centre
// bubble. At the default position an absolute placement would give the same numbers.
TEST(BubbleLayout, FiveChildrenLieAtTheirAnglesAndDistance) {
    ZorvikTest::RuntimeHarness h;
    Menu menu;
    menu.ui->centerPos = Engine::Vector2(30, -20);
    BubbleNode2* centre = menu.Centre();
    for (int i = 0; i < 5; ++i) menu.Child(centre, "C" + std::to_string(i));
    centre->LayoutChildren(BubbleNode2::DEFAULT_CHILDREN_ANGLE_RANGE);
    ASSERT_TRUE(BubbleTest::Settle(h, menu.object));
    EXPECT_NEAR(centre->GetPos().x, 30, 1e-3) << "the centre sits at the menu's centre position";
    const float angles[] = {-100, -50, 0, 50, 100};
    const Engine::UiReadBack shown = menu.Shown();
    const Engine::Vector2 seenCentre = BubbleTest::ShownAt(shown, "BubbleNode (CENTRE)/Scaler/Bubble");
    EXPECT_NEAR(seenCentre.x, 30, 1e-3) << shown.Dump();
    for (int i = 0; i < 5; ++i) {
        const Engine::Vector2 d =
            BubbleTest::ShownAt(shown, "BubbleNode (C" + std::to_string(i) + ")/Scaler/Bubble") - seenCentre;
        EXPECT_NEAR(std::hypot(d.x, d.y), 140, 1e-3) << i;
        // The arguments of atan2 are swapped on purpose: x before y makes 0 point straight up and
        // positive angles turn to the right. At 50 degrees and distance 140 the offset is about
        // (107, 90), which gives 50 again.
        EXPECT_NEAR(std::atan2(d.x, d.y) * 180 / 3.14159265f, angles[i], 1e-3) << i;
    }
}

// At most three bubbles leave Hidden in a frame, so a large layout is spread over several frames.
TEST(BubbleLayout, AppearanceIsPacedThreeBubblesPerFrame) {
    ZorvikTest::RuntimeHarness h;
    Menu menu;
    BubbleNode2* centre = menu.Centre();
    for (int i = 0; i < 9; ++i) menu.Child(centre, "C" + std::to_string(i));
    centre->LayoutChildren(BubbleNode2::DEFAULT_CHILDREN_ANGLE_RANGE);
    // Counts under the menu's object, so the centre is included: nine children and the centre make
    // the 10 expected before the first step.
    auto hidden = [&] {
        int n = 0;
        for (auto* b : menu.object->GetComponentsInChildren<BubbleNode2>(true))
            if (b->graphState.value() == GraphState::Hidden) ++n;
        return n;
    };
    EXPECT_EQ(hidden(), 10);
    // 10 - 3 = 7, then 4, then 1, and the last frame takes the single one left.
    for (int expected : {7, 4, 1, 0}) {
        h.StepFrames(1);
        EXPECT_EQ(hidden(), expected);
    }
}

// Only the first three tenths of the time between start and end are spent moving. From 0.25 to
// 0.75 that is 0.3 * 0.5 = 0.15 seconds, so the bubble arrives at 0.40 and not at 0.75.
TEST(BubbleLayout, ATransitionHoldsForItsDelayThenMovesForThreeTenthsOfTheRest) {
    ZorvikTest::RuntimeHarness h;
    Menu menu;
    BubbleNode2* b = menu.Bubble("MOVER");
    b->InitIsolated(Zorvik::BubbleType::Select, Engine::Vector2(100, 0));
    h.StepFrames(1);
    ASSERT_EQ(b->graphState.value(), GraphState::Transition);
    // The times are set directly once the transition is running, so the step that started it
    // cannot replace them.
    b->transitionStartTime = 0.25f;
    b->transitionEndTime = 0.75f;
    double firstMove = -1;
    double done = -1;
    // One second of frames is the limit. If the bubble never arrives, done stays -1 and the lower
    // bound below fails instead of the loop running on.
    for (int i = 0; i < 60 && done < 0; ++i) {
        // Read before the step, because the step that finishes the transition enters a new state,
        // whose time would no longer be the transition's.
        const float inState = b->graphState.timeInState();
        h.StepFrames(1);
        const double t = inState + kFrame;
        if (firstMove < 0 && b->GetPos().x > 0) firstMove = t;
        if (b->graphState.value() == GraphState::Isolated) done = t;
    }
    // Frames rarely fall exactly on a boundary, so each event may come up to one frame late, but
    // not early beyond the rounding allowance.
    EXPECT_GT(firstMove, 0.25);
    EXPECT_LE(firstMove, 0.25 + kFrame + 1e-6);
    EXPECT_GE(done, 0.40 - 1e-4);
    EXPECT_LE(done, 0.40 + kFrame + 1e-4);
    EXPECT_NEAR(b->GetPos().x, 100, 1e-4);
    EXPECT_NEAR(b->size.x, 112, 1e-4);
    EXPECT_NEAR(b->GetFGAlpha(), 1, 1e-6);
}

// A wart's distance from the middle behaves like the parent's radius less an overlap of 34. Right
// after creation the parent has no size yet, the result is negative, and the wart lands on the far
// side of its angle.
TEST(BubbleLayout, AWartMadeRightAfterItsParentSitsOppositeItsAngle) {
    ZorvikTest::RuntimeHarness h;
    Menu menu;
    BubbleNode2* centre = menu.Centre();
    BubbleNode2* right = menu.Wart(centre, 315, "W315");
    BubbleNode2* left = menu.Wart(centre, 45, "W45");
    // On a diagonal both coordinates are the distance divided by the root of 2: 34 gives about
    // 24.04.
    const float d = 34 / std::sqrt(2.0f);
    EXPECT_NEAR(right->GetPos().x, d, 1e-3);
    EXPECT_NEAR(right->GetPos().y, -d, 1e-3) << "315 degrees shows to the lower right";
    EXPECT_NEAR(left->GetPos().x, -d, 1e-3);
    EXPECT_NEAR(left->GetPos().y, -d, 1e-3);
    EXPECT_EQ(left->childIndex, 1);
    ASSERT_TRUE(BubbleTest::Settle(h, menu.object));
    EXPECT_EQ(right->graphState.value(), GraphState::Wart);
    EXPECT_NEAR(right->GetPos().x, d, 1e-3) << "nothing moves a wart later";
    EXPECT_NEAR(right->size.x, 2 * right->wartRadius, 1e-4);

    // Once the parent is larger than the overlap, a new wart shows on its angle's side.
    BubbleNode2* late = menu.Wart(centre, 315, "LATE");
    // The parent now counts with a radius of 96, so the distance is 96 - 34 = 62, about 43.8 on
    // each axis. It is positive, and 315 degrees shows to the upper left as the angle says.
    EXPECT_NEAR(late->GetPos().x, -(96 - 34) / std::sqrt(2.0f), 1e-3);
    EXPECT_NEAR(late->GetPos().y, (96 - 34) / std::sqrt(2.0f), 1e-3);

    // A wart that goes on its own leaves its parent's list, even while it still appears.
    ASSERT_EQ(centre->warts.size(), 3u);
    // No frame is stepped between these calls and the count, so the parent's list has to shrink
    // within DestroyNow itself.
    late->DestroyNow();
    left->DestroyNow();
    ASSERT_EQ(centre->warts.size(), 1u);
    EXPECT_EQ(centre->warts[0].get(), right);
}

// The steps build on each other: the scale, rectangle and font size left by one SetSize are what
// the next one starts from, so their order matters.
TEST(BubbleLayout, SizeGoesThroughTheScalerScaleAndTheTitleFollows) {
    ZorvikTest::RuntimeHarness h;
    Menu menu;
    BubbleNode2* b = menu.Bubble("TITLED");
    b->InitIsolated(Zorvik::BubbleType::Select, {});
    ASSERT_TRUE(b->m_title);
    ASSERT_EQ(b->titleFontSize, 17) << "the template's title size";
    const float baseScale = b->titleFontScale;

    // 240 / 192 = 1.25 becomes the scaler's scale. The title's own scale is divided by the same
    // 1.25 to cancel it, and the font grows instead: 17 * 1.25 = 21.25, kept as 21.
    b->SetSize(240, 240);
    EXPECT_NEAR(b->scaler->transform()->localScale().x, 1.25f, 1e-6);
    EXPECT_EQ(b->scaler->rect().width, 192) << "a square size leaves the scaler's rectangle";
    EXPECT_EQ(b->m_title->fontSize, 21);
    EXPECT_NEAR(b->m_title->transform()->localScale().x, baseScale / 1.25f, 1e-6);

    // 19.2 / 192 is exactly the limit of 0.1. Following it would give a font size of 1.7, so the
    // title keeps the 21 from before.
    b->SetSize(19.2f, 19.2f);
    EXPECT_NEAR(b->scaler->transform()->localScale().x, 0.1f, 1e-6);
    EXPECT_EQ(b->m_title->fontSize, 21) << "at 0.1 or less the title is left alone";

    b->SetSize(200, 100);
    EXPECT_EQ(b->scaler->rect().width, 200) << "a non-square size goes through the rectangle";
    EXPECT_EQ(b->scaler->rect().height, 100);
    EXPECT_EQ(b->scaler->transform()->localScale().x, 1);

    b->SetTitleFontScale(2);
    // The non-square size left the rectangle 200 wide, so the scale is 200 / 200 = 1 and the font
    // 17 * 2 = 34. Measured against the template's 192 it would come to about 35.4.
    b->SetSize(200, 200);
    EXPECT_EQ(b->m_title->fontSize, 34) << "the new title size takes effect at the next size application";
}

// A new position sends the bubble back to Hidden, and it goes through the menu's pacing and a
// whole transition again, travelling from the old place to the new one.
TEST(BubbleLayout, MovingAnIsolatedBubbleReplaysItsAppearance) {
    ZorvikTest::RuntimeHarness h;
    Menu menu;
    BubbleNode2* b = menu.Bubble("ISO");
    b->InitIsolated(Zorvik::BubbleType::Select, Engine::Vector2(50, 0));
    ASSERT_TRUE(BubbleTest::Settle(h, menu.object));
    b->MoveIsolatedTo(Engine::Vector2(50, 0));
    EXPECT_EQ(b->graphState.value(), GraphState::Isolated) << "the same position changes nothing";
    b->MoveIsolatedTo(Engine::Vector2(-50, 0));
    EXPECT_EQ(b->graphState.value(), GraphState::Hidden);
    // Set while the bubble is still Hidden, ahead of the step that starts the transition. Two
    // frames later it is still waiting to move, which lets the starting alpha and position be
    // checked.
    b->SetTransitionTimes(0.1f, 0.2f, 0.75f, 1);
    h.StepFrames(2);
    ASSERT_EQ(b->graphState.value(), GraphState::Transition);
    EXPECT_NEAR(b->bubble->GetAlpha(), 0, 1e-6) << "the image fades in again from 0";
    EXPECT_NEAR(b->GetPos().x, 50, 1e-4) << "from the old position";
    ASSERT_TRUE(BubbleTest::Settle(h, menu.object));
    EXPECT_NEAR(b->GetPos().x, -50, 1e-4);

    BubbleNode2* centre = menu.Centre();
    BubbleNode2* child = menu.Child(centre, "C");
    ASSERT_TRUE(BubbleTest::Settle(h, menu.object));
    child->MoveIsolatedTo(Engine::Vector2(10, 10));
    EXPECT_EQ(child->graphState.value(), GraphState::Child) << "a child does not move so";
}

// Three bubbles are queued and each meets a different fate: one refuses, one no longer exists, one
// is destroyed. If either of the first two blocked the queue, the last would not be reached.
TEST(BubbleLayout, TheDestroyQueueSkipsWhatIsGoneAndAdvancesPastARefusal) {
    ZorvikTest::RuntimeHarness h;
    Menu menu;
    BubbleNode2* manual = menu.Bubble("MANUAL");
    manual->InitManual(false);
    BubbleNode2* gone = menu.Bubble("GONE");
    gone->InitIsolated(Zorvik::BubbleType::Select, {});
    BubbleNode2* later = menu.Bubble("LATER");
    later->InitIsolated(Zorvik::BubbleType::Select, {});
    ASSERT_TRUE(BubbleTest::Settle(h, menu.object));
    manual->OnBecomeDestroyed();
    gone->OnBecomeDestroyed();
    later->OnBecomeDestroyed();
    // Destroyed while its entry is still queued, so the menu finds a dead reference when it gets
    // there.
    Engine::Object::DestroyImmediate(gone->gameObject());
    h.StepFrames(1);
    EXPECT_TRUE(menu.ui->nodesToDestroy.empty()) << "three taken in one frame";
    EXPECT_EQ(manual->graphState.value(), GraphState::Manual) << "a manual bubble refuses and stays";
    EXPECT_EQ(later->TargetState(), GraphState::Destroy);

    // Without a menu a bubble goes at once.
    BubbleNode2* free = menu.Bubble("FREE");
    free->InitIsolated(Zorvik::BubbleType::Select, {});
    // Menu::Bubble attaches the menu, so it has to be taken off again. With no queue to wait in,
    // the target state changes within OnBecomeDestroyed, before any frame.
    free->SetUI(nullptr);
    free->OnBecomeDestroyed();
    EXPECT_EQ(free->TargetState(), GraphState::Destroy);
}

// Skipping applies the end values of position, size and alpha at once, without a frame in between.
TEST(BubbleLayout, SkippingATransitionLandsAtItsEnd) {
    ZorvikTest::RuntimeHarness h;
    Menu menu;
    menu.ui->centerPos = Engine::Vector2(0, 40);
    BubbleNode2* b = menu.Bubble("SKIP");
    b->InitIsolated(Zorvik::BubbleType::Select, Engine::Vector2(-60, 0), Engine::Vector2(80, 80));
    h.StepFrames(1);
    ASSERT_TRUE(b->IsTransitioning());
    // Made before the skip, so that 90 replaces the 80 the transition was started with.
    b->ResizeIsolatedTo(Engine::Vector2(90, 90));
    b->SkipTransition();
    EXPECT_EQ(b->graphState.value(), GraphState::Isolated);
    EXPECT_EQ(b->size, Engine::Vector2(90, 90)) << "a resize during the transition sets where it ends";
    EXPECT_EQ(b->GetPos(), Engine::Vector2(-60, 0)) << "the target leaves out the menu's centre";
    EXPECT_EQ(b->bubble->GetAlpha(), 1);
    h.StepFrames(1);
    EXPECT_EQ(b->GetPos(), Engine::Vector2(-60, 40)) << "then the bubble jumps by it";

    // Manual is not a state a transition can be skipped to: the call logs an error and leaves the
    // bubble as it was.
    b->SkipTransition(GraphState::Manual);
    h.ExpectLogged("Unhandled graphState: Manual", Engine::LogType::Error);
    EXPECT_EQ(b->graphState.value(), GraphState::Isolated);

    BubbleNode2* simple = menu.Bubble("SIMPLE");
    // InitSimple adopts the bubble as it stands, so the object is made active and placed first.
    // Its current position becomes the isolated position.
    simple->gameObject()->SetActive(true);
    simple->SetPos(Engine::Vector2(5, 6));
    bool selected = false;
    simple->InitSimple([&](BubbleNode2*) { selected = true; });
    EXPECT_EQ(simple->graphState.value(), GraphState::Isolated) << "at once, no transition";
    EXPECT_EQ(simple->isolatedPosition, Engine::Vector2(5, 6));
    EXPECT_EQ(simple->size, Engine::Vector2(192, 192)) << "the scaler's size";
    EXPECT_FALSE(simple->skipFocussing);
    ASSERT_TRUE(simple->action);
    simple->action(simple);
    EXPECT_TRUE(selected);
}

// Destruction uses the same pace of three per frame as appearance, and a bubble's warts join the
// queue when their bubble's turn comes.
TEST(BubbleLayout, DestroyedBubblesShrinkAwayThreePerMenuFrame) {
    ZorvikTest::RuntimeHarness h;
    Menu menu;
    // Refs instead of plain pointers, because the bubbles die during the test and a Ref can still
    // be asked whether its object exists.
    Engine::Ref<BubbleNode2> centre(menu.Centre());
    std::vector<Engine::Ref<BubbleNode2>> kids;
    for (int i = 0; i < 5; ++i) kids.emplace_back(menu.Child(centre.get(), "C" + std::to_string(i)));
    Engine::Ref<BubbleNode2> wart(menu.Wart(kids[0].get(), 0));
    centre->LayoutChildren(BubbleNode2::DEFAULT_CHILDREN_ANGLE_RANGE);
    ASSERT_TRUE(BubbleTest::Settle(h, menu.object));
    for (auto& k : kids) k->OnBecomeDestroyed();
    EXPECT_EQ(menu.ui->nodesToDestroy.size(), 5u);
    h.StepFrames(1);
    // Five queued, three taken and one wart added: 5 - 3 + 1 = 3.
    EXPECT_EQ(menu.ui->nodesToDestroy.size(), 3u) << "the first destroy takes the wart into the queue";
    EXPECT_EQ(kids[0]->TargetState(), GraphState::Destroy);
    // Waits for the first and the last child queued, then allows one more frame for the wart,
    // which entered the queue behind them.
    ASSERT_TRUE(h.RunUntil([&] { return !kids[0] && !kids[4]; }, 200));
    h.StepFrames(1);
    EXPECT_FALSE(wart) << "warts go with their bubble";
    EXPECT_TRUE(centre) << "children go without their centre";
}

}  // namespace
