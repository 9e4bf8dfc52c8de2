// Touch-pad swipes, on the detector alone and through the pointing
// controller: a stroke whose total movement stays within the threshold
// never becomes a swipe, a longer one is Active until the lift makes it
// Done, the next frame without touch clears it, and a click ends it as None.

#include <gtest/gtest.h>

#include <vector>

#include "xr/input/OrientationControllerRig.h"
#include "xr/input/TouchSwipe.h"

namespace {

using Zorvik::TouchSwipe;
using Swipe = TouchSwipe::SwipeState;
using Touch = TouchSwipe::TouchState;

struct Step {
    Touch touch;
    float x;
    Swipe expected;
    bool returns;
};

TEST(TouchSwipe, StrokesFollowTheirStatesByTheTotalMovement) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"a stroke within 0.2 in total (over two moves) never swipes",
         {{Touch::Down, 0, Swipe::None, true},
          {Touch::Held, 0.1f, Swipe::None, true},
          {Touch::Held, 0.19f, Swipe::None, true},
          {Touch::Up, 0.19f, Swipe::None, false},
          {Touch::None, 0, Swipe::None, false}}},
        {"past 0.2 it is Active, the lift makes it Done, no touch clears it",
         {{Touch::Down, 0, Swipe::None, true},
          {Touch::Held, 0.15f, Swipe::None, true},
          {Touch::Held, 0.25f, Swipe::Active, true},
          {Touch::Held, 0.3f, Swipe::Active, true},
          {Touch::Up, 0.3f, Swipe::Done, true},
          {Touch::None, 0, Swipe::None, false}}},
        {"back and forth counts the sum, not the path",
         {{Touch::Down, 0, Swipe::None, true},
          {Touch::Held, 0.15f, Swipe::None, true},
          {Touch::Held, 0.0f, Swipe::None, true},
          {Touch::Held, -0.15f, Swipe::None, true},
          {Touch::Held, -0.21f, Swipe::Active, true}}},
        {"a new touch cancels an Active swipe but leaves a Done one",
         {{Touch::Down, 0, Swipe::None, true},
          {Touch::Held, 0.5f, Swipe::Active, true},
          {Touch::Down, 0.5f, Swipe::None, true},
          {Touch::Held, 1.0f, Swipe::Active, true},
          {Touch::Up, 1.0f, Swipe::Done, true},
          {Touch::Down, 0, Swipe::Done, true}}},
        {"a click (None) mid-stroke ends it",
         {{Touch::Down, 0, Swipe::None, true},
          {Touch::Held, 0.5f, Swipe::Active, true},
          {Touch::None, 0.5f, Swipe::None, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TouchSwipe swipe;
        int i = 0;
        for (const Step& s : c.steps) {
            SCOPED_TRACE(i++);
            EXPECT_EQ(swipe.Update(Engine::Vector2(s.x, 0), s.touch), s.returns);
            EXPECT_EQ(swipe.GetSwipeState(), s.expected);
        }
    }
}

TEST(TouchSwipe, TheCurrentDeltaIsTheMoveSinceTheLastUpdate) {
    TouchSwipe swipe;
    swipe.Update(Engine::Vector2(0.1f, 0.1f), Touch::Down);
    EXPECT_EQ(swipe.GetSwipeDeltaCurrent(), Engine::Vector2());
    swipe.Update(Engine::Vector2(0.4f, 0.0f), Touch::Held);
    EXPECT_NEAR(swipe.GetSwipeDeltaCurrent().x, 0.3f, 1e-6);
    EXPECT_NEAR(swipe.GetSwipeDeltaCurrent().y, -0.1f, 1e-6);
    swipe.SetThreshold(1.0f);
    swipe.Update(Engine::Vector2(0.1f, 0.1f), Touch::Down);
    swipe.Update(Engine::Vector2(0.9f, 0.1f), Touch::Held);
    EXPECT_EQ(swipe.GetSwipeState(), Swipe::None) << "a larger threshold holds";
}

TEST(TouchSwipe, ThePointingControllerFeedsThePadAndAClickCancels) {
    OrientationTest::Rig r;
    r.Settle();
    ASSERT_TRUE(r.Pointing());
    auto frame = [&](bool down, bool touching, bool up, float x) {
        r.pad.touchDown = down;
        r.pad.touching = touching;
        r.pad.touchUp = up;
        r.pad.touchPosition = Engine::Vector2(x, 0);
        r.h.StepFrames(1);
    };
    // Within 0.2: never a swipe.
    frame(true, true, false, 0);
    for (float x : {0.05f, 0.1f, 0.15f, 0.19f}) {
        frame(false, true, false, x);
        EXPECT_EQ(r.oc->GetSwipeState(), Swipe::None);
    }
    frame(false, false, true, 0.19f);
    EXPECT_EQ(r.oc->GetSwipeState(), Swipe::None);
    // Beyond it: Active with the frame's delta, Done on the lift.
    frame(true, true, false, 0);
    frame(false, true, false, 0.3f);
    EXPECT_EQ(r.oc->GetSwipeState(), Swipe::Active);
    EXPECT_NEAR(r.oc->GetSwipeDeltaCurrent().x, 0.3f, 1e-6);
    frame(false, false, true, 0.3f);
    EXPECT_EQ(r.oc->GetSwipeState(), Swipe::Done);
    frame(false, false, false, 0);
    EXPECT_EQ(r.oc->GetSwipeState(), Swipe::None);
    // A click during the stroke.
    frame(true, true, false, 0);
    frame(false, true, false, 0.5f);
    ASSERT_EQ(r.oc->GetSwipeState(), Swipe::Active);
    r.pad.selectHeld = true;
    frame(false, true, false, 0.6f);
    EXPECT_EQ(r.oc->GetSwipeState(), Swipe::None);
}

}  // namespace
