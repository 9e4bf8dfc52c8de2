// The gesture reader: tap windows in stereo and the phone view, swipes and
// their hand-over, pending resets, the input switch and the finger's ray.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/XRScript.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Template.h"
#include "platform/input/InputDevice.h"
#include "support/RuntimeHarness.h"
#include "ui/input/InputHandler.h"
#include "ui/input/InteractionController.h"
#include "xr/XRSystemControl.h"
#include "support/RealityScript.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/head/Head.h"

using Zorvik::InputHandler;
using Zorvik::InteractionController;
using Reality = Zorvik::ZorvikDynamicReality::Reality;

namespace {

// Exact in binary, so that window sums land where the table says.
constexpr double kDt = 0.125;

// Gives the current and the target reality the same value, so that the reader starts with no
// difference between the two.
void SetStereo(bool stereo) {
    ZorvikTest::SetCurrentReality(stereo ? Reality::Virtual : Reality::MagicWindow);
    ZorvikTest::SetTargetReality(stereo ? Reality::Virtual : Reality::MagicWindow);
    ZorvikTest::SetStereo(stereo);
}

struct Gestures {
    ZorvikTest::RuntimeHarness h;
    InputHandler* input = nullptr;
    Engine::InputDevice& device() { return Engine::InputDevice::Instance(); }

    // The view is set before the component exists, so its first frame already runs in that view.
    // That frame passes with no button or finger down, which makes the next press a fresh one.
    explicit Gestures(bool stereo) {
        SetStereo(stereo);
        input = Engine::GameObject::Create("Input")->AddComponent<InputHandler>();
        h.StepFrames(1, kDt);
    }
    // One frame with the primary button held or not.
    int Frame(bool held) {
        device().SetButton("Fire1", held);
        // The count is read after the step, so what is returned already takes in this frame's
        // press or release.
        h.StepFrames(1, kDt);
        return input->GetTapCount();
    }
    // A touch that goes down, rests a frame and lifts, with the primary
    // button following the finger.
    void TouchTap(int finger, Engine::Vector2 at) {
        // With kDt the finger is down for two frames, 0.25 s, and the third frame is the release
        // frame. Nothing is stepped after it, so a caller reads the count as that frame left it.
        device().TouchDown(finger, at);
        device().SetButton("Fire1", true);
        h.StepFrames(2, kDt);
        device().TouchUp(finger);
        device().SetButton("Fire1", false);
        h.StepFrames(1, kDt);
    }
};

TEST(InputHandler, StereoTapWindowsCountPressesAsTheTableSays) {
    struct Case {
        const char* what;
        std::string frames;  // '1': button held in that frame, '0': not
        std::vector<int> counts;
    };
    // At 0.125 s a frame, four frames counted from the press make 0.5 s. In the first row these
    // are frames 0 to 3, so entry 3 is 0. In the second row the window runs anew from the press in
    // frame 2, so the count lasts through frame 4 and entry 5 is 0. The third row is held for the
    // full four frames and its release adds nothing. In the last row the held press closes the
    // window in frame 5, and the release in frame 6 counts 1 with no window left to clear it.
    const Case cases[] = {
        {"a quick tap counts 1 until 0.5 s after its press", "1000", {0, 1, 1, 0}},
        {"a second quick press within the window counts 2", "101000", {0, 1, 1, 2, 2, 0}},
        {"a press held 0.5 s or longer is no tap", "11110", {0, 0, 0, 0, 0}},
        {"a long press after a tap closes the window early; its release counts 1 and stays", "1011110000",
         {0, 1, 1, 1, 1, 0, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Gestures g(true);
        std::vector<int> counts;
        for (char f : c.frames) counts.push_back(g.Frame(f == '1'));
        EXPECT_EQ(counts, c.counts);
        EXPECT_EQ(g.input->GetActivation(), Zorvik::SupportedControls::Headset);
    }
}

TEST(InputHandler, PhoneViewSingleTapSelectsAtOnceAndNoTapCountsTwo) {
    Gestures g(false);
    g.TouchTap(0, {300, 400});
    EXPECT_EQ(g.input->GetTapCount(), 1) << "counted in the release frame";
    EXPECT_EQ(g.input->GetActivation(), Zorvik::SupportedControls::ScreenTouch);
    // Asking has an effect: the tap is remembered until a reset, while the count drops from 1 to
    // 0. The count therefore has to be read before this call.
    EXPECT_TRUE(g.input->hasTappedSinceReset()) << "a single tap selects at once";
    EXPECT_EQ(g.input->GetTapCount(), 0) << "the first reader consumed it";
    EXPECT_TRUE(g.input->hasTappedSinceReset()) << "later readers still hear of it until a reset";
    g.input->ResetTapCount();
    EXPECT_FALSE(g.input->hasTappedSinceReset());
    // Lets the reset above take effect in a frame of its own; otherwise it would still be pending
    // when the next touch goes down.
    g.h.StepFrames(1, kDt);

    // A quick second tap: each touch restarts the count, so it never reaches 2.
    std::vector<int> counts;
    for (int i = 0; i < 2; ++i) {
        g.device().TouchDown(0, {300, 400});
        g.device().SetButton("Fire1", true);
        g.h.StepFrames(1, kDt);
        counts.push_back(g.input->GetTapCount());
        g.device().TouchUp(0);
        g.device().SetButton("Fire1", false);
        g.h.StepFrames(2, kDt);  // ended, then gone
        counts.push_back(g.input->GetTapCount());
    }
    // Six frames are 0.75 s, longer than the 0.5 s window of the stereo view, and the count still
    // stands at 1.
    g.h.StepFrames(6, kDt);
    counts.push_back(g.input->GetTapCount());
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 0, 1, 1})) << "no window closes a phone-view tap";
}

TEST(InputHandler, APendingResetReadsZeroAndClearsTheCountNextFrame) {
    Gestures g(true);
    g.Frame(true);
    ASSERT_EQ(g.Frame(false), 1);
    // The reset is a request: tapcount keeps its 1 until the next frame, and GetTapCount covers
    // the gap by reading 0. The raw field is checked beside the getter because the getter alone
    // would not show the difference.
    g.input->ResetTapCount();
    EXPECT_EQ(g.input->tapcount, 1);
    EXPECT_EQ(g.input->GetTapCount(), 0);
    EXPECT_FALSE(g.input->hasTappedSinceReset()) << "a pending reset is no tap";
    g.h.StepFrames(1, kDt);
    EXPECT_EQ(g.input->tapcount, 0);
    EXPECT_FALSE(g.input->forceResetTapCount);
}

TEST(InputHandler, SwipesStartStrictlyPastTheThresholdAndEndDone) {
    // The moves are measured along their straight line, not per axis or as a sum of axes: (0.5,
    // 0.5) adds up to 1 but is 0.71 long and no swipe, while (-0.8, 0.7) has no axis at 1 but is
    // about 1.06 long and is one.
    struct Case {
        float x, y;  // in thresholds
        bool swipe;
    };
    // The threshold exactly is not enough; any more is.
    const Case cases[] = {{0, 1, false}, {-1, 0, false}, {0.5f, 0.5f, false}, {0, 1.01f, true}, {-0.8f, 0.7f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        Gestures g(false);
        const float t = g.input->m_SwipeDeltaThreshold;
        ASSERT_GT(Engine::Screen::dpi(), 0.0f) << "the device reports its density";
        ASSERT_FLOAT_EQ(t, Engine::Screen::dpi() * 0.05f) << "0.05 inch";
        const Engine::Vector2 move{c.x * t, c.y * t};
        const Engine::Vector2 start{0, 0};  // sums stay exact in floats
        g.device().TouchDown(3, start);
        g.device().SetButton("Fire1", true);
        g.h.StepFrames(1, kDt);
        // Half of the longest move, 1.06 thresholds, is 0.53, so at this point no row may have
        // started a swipe.
        g.device().TouchMove(3, start + move * 0.5f);
        g.h.StepFrames(1, kDt);
        EXPECT_EQ(g.input->GetSwipeState(), InputHandler::SwipeState::None) << "half way";
        g.device().TouchMove(3, start + move);
        g.h.StepFrames(1, kDt);
        EXPECT_EQ(g.input->GetSwipeState(), c.swipe ? InputHandler::SwipeState::Active : InputHandler::SwipeState::None);
        g.device().TouchUp(3);
        g.device().SetButton("Fire1", false);
        g.h.StepFrames(1, kDt);
        EXPECT_EQ(g.input->GetSwipeState(), c.swipe ? InputHandler::SwipeState::Done : InputHandler::SwipeState::None);
        EXPECT_EQ(g.input->GetTapCount(), c.swipe ? 0 : 1) << "a swipe's release counts no tap";
    }
}

TEST(InputHandler, ASwipeGoesOnWithTheSecondFingerWithoutAJump) {
    Gestures g(false);
    g.device().TouchDown(0, {100, 100});
    g.h.StepFrames(1, kDt);
    g.device().TouchMove(0, {150, 100});
    g.device().TouchDown(1, {600, 600});
    g.h.StepFrames(1, kDt);
    // The move of 50 pixels has to exceed 0.05 times the density, which holds below 1000 dots per
    // inch; the rest needs a running swipe.
    ASSERT_EQ(g.input->GetSwipeState(), InputHandler::SwipeState::Active);
    EXPECT_EQ(g.input->m_swipeDeltaTotal, Engine::Vector2(50, 0));
    g.device().TouchUp(0);
    g.h.StepFrames(1, kDt);
    // The swipe changes fingers in the frame the first one lifts. Finger 0 was last at (150, 100)
    // and finger 1 is at (600, 600); taking that gap as movement would add (450, 500) to the
    // total.
    EXPECT_EQ(g.input->mFinger, 1);
    EXPECT_EQ(g.input->m_swipeDeltaTotal, Engine::Vector2(50, 0)) << "no jump to the second finger";
    EXPECT_EQ(g.input->GetSwipeState(), InputHandler::SwipeState::Active);
    g.h.StepFrames(1, kDt);  // the first finger has gone
    g.device().TouchMove(1, {610, 600});
    g.h.StepFrames(1, kDt);
    EXPECT_EQ(g.input->GetSwipeDeltaCurrent(), Engine::Vector2(10, 0));
    EXPECT_EQ(g.input->m_swipeDeltaTotal, Engine::Vector2(60, 0));
    EXPECT_TRUE(g.input->IsMultitouching()) << "two fingers have been down since the screen was free";
    g.device().TouchUp(1);
    g.h.StepFrames(2, kDt);
    EXPECT_FALSE(g.input->IsMultitouching());
    EXPECT_EQ(g.input->GetSwipeState(), InputHandler::SwipeState::None) << "Done lasts the frame the swipe ended";
}

TEST(InputHandler, PinchValuesComeFromTwoFingersMovingApart) {
    Gestures g(false);
    g.device().TouchDown(0, {400, 500});
    g.device().TouchDown(1, {600, 500});
    g.h.StepFrames(1, kDt);
    g.device().TouchMove(0, {390, 500});
    g.device().TouchMove(1, {620, 500});
    g.h.StepFrames(1, kDt);
    // The gap grows from 600 - 400 = 200 to 620 - 390 = 230, hence 30. The fingers move by (-10,
    // 0) and (20, 0), opposite ways, and the dot product is -1 and not -200 because it is of
    // directions, not lengths.
    EXPECT_FLOAT_EQ(g.input->GetPinchDelta(), 30.0f);
    EXPECT_FLOAT_EQ(g.input->GetDot(), -1.0f);
    EXPECT_FLOAT_EQ(g.input->m_Touch0DeltaX, -10.0f);
    EXPECT_TRUE(g.input->IsDoubleTouching());
}

TEST(InputHandler, DisablingTwiceAndEnablingOnceLeavesOneOnTheCount) {
    Gestures g(true);
    g.Frame(true);
    g.Frame(false);
    ASSERT_EQ(g.input->GetTapCount(), 1);
    InputHandler::disableAllInput();
    EXPECT_EQ(g.input->GetTapCount(), 0) << "the tap state goes at once";
    InputHandler::disableAllInput();
    InputHandler::enableAllInput();
    EXPECT_EQ(InteractionController::inputDisabledCount(), 1);
    // The count in InteractionController and the switch for gesture reading are separate: two
    // disables and one enable leave 2 - 1 = 1 on the count, yet the switch is on after a single
    // enable.
    EXPECT_TRUE(g.input->isInputEnabled()) << "gesture reading is on again";
    InputHandler::enableAllInput();
    // The enable before this one took the count to 0; this one would make it -1 and must leave it
    // at 0.
    InputHandler::enableAllInput();
    EXPECT_EQ(InteractionController::inputDisabledCount(), 0) << "never below 0";
    EXPECT_EQ(g.Frame(true), 0);
    EXPECT_EQ(g.Frame(false), 1) << "taps count again";
}

TEST(InputHandler, ControllersFeedPressesAndReleasesWithTheirKind) {
    Gestures g(true);
    // No frame is stepped between these calls, so the count changes inside ProvideInput, at Up and
    // not at Tap or HeldDown.
    g.input->ProvideInput(InputHandler::InputAction::Tap, Zorvik::SupportedControls::DaydreamController);
    g.input->ProvideInput(InputHandler::InputAction::HeldDown, Zorvik::SupportedControls::DaydreamController);
    EXPECT_EQ(g.input->GetTapCount(), 0);
    g.input->ProvideInput(InputHandler::InputAction::Up, Zorvik::SupportedControls::DaydreamController);
    EXPECT_EQ(g.input->GetTapCount(), 1);
    EXPECT_EQ(g.input->GetActivation(), Zorvik::SupportedControls::DaydreamController);
}

TEST(InputHandler, TheFingersRayFollowsThePointerInsideTheMonoCameraOnly) {
    ZorvikTest::RuntimeHarness h;
    SetStereo(false);
    Engine::Instantiate(Engine::Resources::Load<Engine::Template>("ZorvikGoogleVR"));
    InputHandler* input = InputHandler::instance();
    h.StepFrames(1);
    Engine::Camera* mono = Zorvik::Head::instance()->MonoCamera();
    ASSERT_NE(mono, nullptr);
    auto& device = Engine::InputDevice::Instance();
    const float w = static_cast<float>(mono->pixelWidth()), hgt = static_cast<float>(mono->pixelHeight());
    device.SetMousePosition({w / 2, hgt / 2, 0});
    h.StepFrames(1);
    ASSERT_TRUE(input->MouseToWorldRay());
    const Engine::Vector3 forward = mono->transform()->forward();
    EXPECT_NEAR(Engine::Vector3::Dot(input->MouseToWorldRay()->direction(), forward), 1.0f, 1e-4f);

    // w - 1 is the last column inside. Of the points tried next, x = w and y = hgt lie just past
    // the far edges and x = -1 just before the near one, so a position equal to the width or
    // height counts as outside.
    device.SetMousePosition({w - 1, hgt / 2, 0});
    h.StepFrames(1);
    const Engine::Vector3 right = input->MouseToWorldRay()->direction();
    EXPECT_GT(Engine::Vector3::Dot(right, mono->transform()->right()), 0.1f) << "the right edge looks right";
    for (Engine::Vector3 outside : {Engine::Vector3(w, 10, 0), Engine::Vector3(-1, 10, 0), Engine::Vector3(10, hgt, 0)}) {
        device.SetMousePosition(outside);
        h.StepFrames(1);
        EXPECT_EQ(input->MouseToWorldRay()->direction(), right) << "outside the camera the last ray stays";
    }
}

}  // namespace
