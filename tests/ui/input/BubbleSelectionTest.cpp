// Focus, dwell and selection of bubbles through the real path: the head pose
// moves the rig, the gaze module casts the view centre, the bubble gaze finds
// the bubble and its state machine selects it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/Profile.h"
#include "backend/SystemOptions.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "support/UISounds.h"
#include "ui/bubbles/UISFX.h"
#include "ui/input/GazeFixture.h"
#include "xr/input/OrientationController.h"

using GazeTest::Rig;
using Zorvik::BubbleNode2;
using Zorvik::BubbleType;
using Zorvik::SelectSpeed;
using State = BubbleNode2::SelectionState;

namespace {

// A profile holding the select speed in its options.
void SetSelectSpeed(SelectSpeed speed) {
    auto* go = Engine::GameObject::Create("Profile");
    auto* profile = go->AddComponent<Zorvik::Profile>();
    profile->profile = nlohmann::json{{"options", nlohmann::json::object()}};
    profile->SetOption(Zorvik::SystemOptions::SelectSpeed, speed);
}

// Seconds from the look's start to the selection (-1: none within 10 s).
double TimeToSelect(Rig& r, BubbleNode2*, std::vector<double>& selectedAt) {
    // Turning the head only sets the pose. The clock is read before a frame runs, so the measured
    // span includes the frame in which the gaze first finds the bubble.
    r.Ahead();
    const double start = Engine::Time::time();
    // 600 frames are 10 s at the harness's 60 frames a second; the longest case in the table needs
    // 5.4 s.
    r.h.RunUntil([&] { return !selectedAt.empty(); }, 600);
    // The recorded times are absolute engine times, so the start is taken off. The -1 lies below
    // all expected times and fails the lower bound in the caller.
    return selectedAt.empty() ? -1 : selectedAt.front() - start;
}

}  // namespace

// The expected time is 0.2 s of focus, 0.2 s of waiting and the dwell of the chosen speed: NORMAL
// gives 0.4 + 1.5 = 1.9 s, SLOWEST 0.4 + 5.0 = 5.4 s and FASTEST 0.4 + 0.75 = 1.15 s. Without a
// profile the NORMAL dwell applies. QuickSelect is paired with SLOWEST on purpose: its 1.15 s can
// then only come from the type, not from the option.
TEST(BubbleSelection, AStereoLookSelectsAfterFocusWaitAndTheUsersDwell) {
    struct Case {
        const char* name;
        bool profile;
        SelectSpeed speed;
        BubbleType type;
        double expected_s;
    };
    const Case cases[] = {
        {"no profile", false, SelectSpeed::NORMAL, BubbleType::Menu, 0.2 + 0.2 + 1.5},
        {"NORMAL", true, SelectSpeed::NORMAL, BubbleType::Select, 1.9},
        {"SLOWEST", true, SelectSpeed::SLOWEST, BubbleType::Menu, 5.4},
        {"FASTEST", true, SelectSpeed::FASTEST, BubbleType::Menu, 1.15},
        {"QuickSelect whatever the speed", true, SelectSpeed::SLOWEST, BubbleType::QuickSelect, 1.15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        // The speed is stored before the bubble exists and long before the look begins, so the
        // whole dwell runs under it.
        if (c.profile) SetSelectSpeed(c.speed);
        std::vector<double> selectedAt;
        // The view is turned away before the bubble is made. Otherwise the frames spent settling
        // would already count as a look and the time measured later would come out too short.
        r.Away();
        BubbleNode2* b = r.Bubble("Pick", c.type, &selectedAt);
        ASSERT_TRUE(r.Settle());
        r.h.StepFrames(5);
        // Guards the measurement: an entry made by now would end the wait below at once, with a
        // time before the look's start.
        ASSERT_TRUE(selectedAt.empty());
        const double took = TimeToSelect(r, b, selectedAt);
        // A few frames more for the state steps.
        EXPECT_GE(took, c.expected_s);
        // The 0.1 s of slack is six frames, far less than the gap between the dwells of two
        // speeds, so a wrong speed cannot pass.
        EXPECT_LE(took, c.expected_s + 0.1);
    }
}

TEST(BubbleSelection, ASelectionPlaysItsSoundLogsItsNameRunsTheActionAndTheRingShowsTheDwell) {
    Rig r;
    std::vector<double> selectedAt;
    r.Away();
    BubbleNode2* b = r.Bubble("Options", BubbleType::Menu, &selectedAt);
    ASSERT_TRUE(r.Settle());
    std::vector<bool> looks;
    // The handler records a change of look for this bubble only, told apart by the sender. Its key
    // is built from the address of the local list, and the same handler object is needed again to
    // remove it at the end.
    auto handler = Zorvik::Handler<void(const void*, BubbleNode2::LookState&)>(
        Zorvik::HandlerKey(&looks, 1), [&looks, b](const void* sender, BubbleNode2::LookState& s) {
            if (sender == b) looks.push_back(s.looking);
        });
    Zorvik::EventHandlers::Add(handler);

    r.Ahead();
    // 1.2 s falls inside the dwell, which runs from 0.4 s to 1.9 s after the look begins. The ring
    // should therefore show 0.8 / 1.5, about 0.53.
    r.h.StepSeconds(1.2);
    ASSERT_EQ(Zorvik::BubbleGaze::LookingAt(), b);
    EXPECT_EQ(b->GetSelectionState(), State::Selecting);
    // Dwelling since 0.4 s of the 1.5 s dwell: the ring is up and filling.
    Zorvik::Reticule* reticule = Zorvik::Reticule::instance();
    EXPECT_NEAR(reticule->progressValue, (1.2 - 0.4) / 1.5, 0.05);
    // The ring drew last frame's value.
    EXPECT_NEAR(reticule->progressRenderer->material().GetFloat("_Progress").value_or(-1), reticule->progressValue,
                0.02);
    // The dwell feeds the ring on and on, so its opacity has had time to climb to nearly full; it
    // rises by about 0.1 a frame.
    EXPECT_GT(reticule->progressAlpha, 0.9f);
    EXPECT_GT(b->scale, 1.29f) << "focused: grown towards the viewer";
    // Focus and dwell alone log nothing; the event belongs to the completed selection.
    EXPECT_TRUE(r.analytics->events.empty());

    // About 0.7 s of the dwell remain, so 60 frames are enough with some to spare.
    ASSERT_TRUE(r.h.RunUntil([&] { return !selectedAt.empty(); }, 60));
    // The whole list is compared, so the test also fails on a second sound or on one played at
    // focus.
    EXPECT_EQ(ZorvikTest::UISoundsPlayed(),
              std::vector<std::string>{Zorvik::UISFX::instance()->bubbleExpand.audio->name()});
    // The label is the name of the bubble's object, as no override is set here.
    EXPECT_EQ(r.analytics->events, std::vector<std::string>{"UI/SELECT/" + b->gameObject()->name()});
    EXPECT_EQ(b->activator, Zorvik::SupportedControls::Gaze);
    EXPECT_EQ(b->GetSelectionState(), State::PostSelection);
    EXPECT_FLOAT_EQ(reticule->progressValue, 0) << "the ring is cleared by the selection";

    // Looked at on: selected again after 0.3 + 0.2 s and another dwell.
    const double first = selectedAt.front();
    // The second selection is due about 2.0 s after the first, and 240 frames allow 4 s. The head
    // has not moved in between, so no new look is needed for it.
    ASSERT_TRUE(r.h.RunUntil([&] { return selectedAt.size() == 2; }, 240));
    EXPECT_NEAR(selectedAt[1] - first, 0.3 + 0.2 + 1.5, 0.1);

    r.Away();
    r.h.StepFrames(2);
    EXPECT_EQ(b->GetSelectionState(), State::Unfocused);
    // Unfocused from its initial state when first seen away, focused, then left.
    EXPECT_EQ(looks, (std::vector<bool>{false, true, false}));
    // It settles back to its size.
    r.h.StepFrames(40);
    // Exact equality is meant: the shrink has to arrive at 1, and the depth at 0, and not merely
    // come close.
    EXPECT_FLOAT_EQ(b->scale, 1);
    EXPECT_FLOAT_EQ(b->GetZ(), 0);
    // The handler holds a reference to the local list, so it has to be gone before that list is.
    Zorvik::EventHandlers::Remove(handler);
    r.h.ExpectNoErrors();
}

TEST(BubbleSelection, ATapCutsTheDwellShortAndTheSelectionCarriesTheTouchInputsControl) {
    Rig r;
    std::vector<double> selectedAt;
    r.Away();
    BubbleNode2* b = r.Bubble("Back", BubbleType::Back, &selectedAt);
    ASSERT_TRUE(r.Settle());
    r.Ahead();
    // At 0.6 s the bubble is about 0.2 s into its 1.5 s dwell. A selection within the next few
    // frames can therefore only come from the tap.
    r.h.StepSeconds(0.6);
    ASSERT_EQ(b->GetSelectionState(), State::Selecting);
    r.Tap();
    ASSERT_TRUE(r.h.RunUntil([&] { return !selectedAt.empty(); }, 2)) << "selected as the tap counts";
    // The control is compared with what the input handler reports and not with a fixed value; the
    // check after it makes sure that it is not the gaze's.
    EXPECT_EQ(b->activator, Zorvik::InputHandler::instance()->GetActivation());
    EXPECT_NE(b->activator, Zorvik::SupportedControls::Gaze);
    EXPECT_EQ(ZorvikTest::UISoundsPlayed(), std::vector<std::string>{Zorvik::UISFX::instance()->back.audio->name()});
}

// While a controller points, the state machine still focuses the bubble and stays in Selecting,
// but time alone does not finish it. Whether it points follows from its pivot: hiding the pivot
// brings the dwell back without removing the controller.
TEST(BubbleSelection, WithAPointingControllerOnlyAClickSelects) {
    Rig r;
    auto* controller = Engine::GameObject::Create("Controller")->AddComponent<Zorvik::OrientationController>();
    controller->pivot = Engine::Ref<Engine::GameObject>(Engine::GameObject::Create("Pivot"));
    // Without this the 8 s below would test the ordinary gaze dwell.
    ASSERT_TRUE(Zorvik::OrientationController::IsActive());
    std::vector<double> selectedAt;
    r.Away();
    BubbleNode2* b = r.Bubble("Play", BubbleType::Select, &selectedAt);
    ASSERT_TRUE(r.Settle());
    r.Ahead();
    // 8 s is more than four times the 1.9 s that a gaze selection takes at the normal speed.
    r.h.StepSeconds(8);
    EXPECT_TRUE(selectedAt.empty()) << "the dwell never completes";
    EXPECT_EQ(b->GetSelectionState(), State::Selecting);
    r.Tap();
    EXPECT_TRUE(r.h.RunUntil([&] { return !selectedAt.empty(); }, 2));

    // Its pivot hidden, the gaze dwell is back.
    controller->pivot->SetActive(false);
    // The look has gone on since the first selection, so the second needs the pause after it and
    // one dwell, about 2 s; 180 frames allow 3 s.
    EXPECT_TRUE(r.h.RunUntil([&] { return selectedAt.size() == 2; }, 180));
}

TEST(BubbleSelection, AMenuNotAcceptingInputNeverFocuses) {
    Rig r;
    std::vector<double> selectedAt;
    r.Away();
    BubbleNode2* b = r.Bubble("Pick", BubbleType::Menu, &selectedAt);
    ASSERT_TRUE(r.Settle());
    // Switching off input on the menu does not hide the bubble from the gaze cast. The gaze still
    // reports it, but the state machine treats it as not looked at.
    r.menu->ui->acceptsInput = false;
    r.Ahead();
    // 4 s is about twice the time a selection would need, so a bubble that did focus would be
    // caught.
    r.h.StepSeconds(4);
    EXPECT_EQ(Zorvik::BubbleGaze::LookingAt(), b) << "the gaze is on it";
    EXPECT_EQ(b->GetSelectionState(), State::Unfocused);
    EXPECT_FLOAT_EQ(b->scale, 1);
    EXPECT_TRUE(selectedAt.empty());

    r.menu->ui->acceptsInput = true;
    // The head has stayed on the bubble, so accepting input again is enough to start the sequence;
    // 150 frames are 2.5 s for the 1.9 s it takes.
    EXPECT_TRUE(r.h.RunUntil([&] { return !selectedAt.empty(); }, 150));
}

TEST(BubbleSelection, LookingAwayWhileSelectedLeavesTheSelectionPending) {
    Rig r;
    std::vector<double> selectedAt;
    r.Away();
    BubbleNode2* b = r.Bubble("Pick", BubbleType::Menu, &selectedAt);
    // The fast dwell lets the bubble reach Selected within the 60 frames allowed below; the normal
    // 1.9 s would not fit.
    b->SetFastSelect();
    ASSERT_TRUE(r.Settle());
    r.Ahead();
    ASSERT_TRUE(r.h.RunUntil([&] { return b->GetSelectionState() == State::Selected; }, 60));
    // Selected is reached before the action runs. The test relies on this gap to take the look
    // away in between.
    ASSERT_TRUE(selectedAt.empty());
    // No longer looked at (its menu stops taking input) while the selection is due.
    r.menu->ui->acceptsInput = false;
    r.h.StepFrames(30);
    EXPECT_EQ(b->GetSelectionState(), State::Selected);
    EXPECT_TRUE(selectedAt.empty());
    r.menu->ui->acceptsInput = true;
    // One frame is enough because focus and dwell are not repeated; the pending selection simply
    // goes through.
    r.h.StepFrames(1);
    EXPECT_EQ(selectedAt.size(), 1u) << "carried out when looked at again";
}

TEST(BubbleSelection, ADirectSelectionWithoutActionStillSoundsLogsAndPulses) {
    Rig r;
    // Made through the menu and not through the rig, because the rig's helper gives its bubbles an
    // action and this one must have none.
    BubbleNode2* b = r.menu->Bubble("Bare");
    b->InitIsolated(BubbleType::Close, {0, 0});
    ASSERT_TRUE(r.Settle());
    b->PulseOnSelect(Zorvik::BubblePulse::PulseSelection::All, 0.5f, 1.5f);
    b->AnalyticsNameOverride = "CloseMenu";
    // Calling the selection directly bypasses gaze and dwell, so the sound, the log entry and the
    // pulse checked below come from this call itself.
    b->OnSelect(Zorvik::SupportedControls::Speech);
    EXPECT_EQ(ZorvikTest::UISoundsPlayed(),
              std::vector<std::string>{Zorvik::UISFX::instance()->bubbleContract.audio->name()});
    EXPECT_EQ(r.analytics->events, std::vector<std::string>{"UI/SELECT/CloseMenu"});
    // The pulse hangs beside the bubble, under the same parent, so the search starts from there.
    EXPECT_EQ(b->transform()->parent()->GetComponentsInChildren<Zorvik::BubblePulse>(true).size(), 1u);
    // A zero in either of the last two arguments makes no pulse and returns null, so a caller has
    // to be ready for null.
    EXPECT_EQ(b->Pulse(Zorvik::BubblePulse::PulseSelection::All, 0, 1.5f), nullptr);
    EXPECT_EQ(b->Pulse(Zorvik::BubblePulse::PulseSelection::All, 0.5f, 0), nullptr);

    // Silent types play nothing.
    BubbleNode2* quiet = r.menu->Bubble("Quiet");
    quiet->InitIsolated(BubbleType::QuickSelect, {200, 0});
    quiet->OnSelect(Zorvik::SupportedControls::Gaze);
    // Sounds are counted over the whole test, so the one entry is still the first bubble's.
    EXPECT_EQ(ZorvikTest::UISoundsPlayed().size(), 1u);
    r.h.ExpectNoErrors();
}

// These are the bare dwells, without the 0.4 s of focus and waiting before them. A value outside
// the enumeration, such as 7, falls back to the NORMAL time.
TEST(BubbleSelection, SelectTimesOfEverySpeed) {
    EXPECT_FLOAT_EQ(BubbleNode2::GetSelectTime(SelectSpeed::SLOWEST), 5.0f);
    EXPECT_FLOAT_EQ(BubbleNode2::GetSelectTime(SelectSpeed::SLOW), 3.0f);
    EXPECT_FLOAT_EQ(BubbleNode2::GetSelectTime(SelectSpeed::NORMAL), 1.5f);
    EXPECT_FLOAT_EQ(BubbleNode2::GetSelectTime(SelectSpeed::FAST), 1.0f);
    EXPECT_FLOAT_EQ(BubbleNode2::GetSelectTime(SelectSpeed::FASTEST), 0.75f);
    EXPECT_FLOAT_EQ(BubbleNode2::GetSelectTime(static_cast<SelectSpeed>(7)), 1.5f);
}

TEST(BubbleSelection, InThePhoneViewATapOnTheBubbleSelectsAtOnce) {
    Rig r(GazeTest::View::Phone);
    std::vector<double> selectedAt;
    BubbleNode2* b = r.Bubble("Pick", BubbleType::Menu, &selectedAt);
    ASSERT_TRUE(r.Settle());
    Engine::Camera* eye = r.Eye();
    // The menu is placed straight ahead of the view, so the middle of the screen lies on the
    // bubble.
    const Engine::Vector2 centre(eye->pixelWidth() / 2.0f, eye->pixelHeight() / 2.0f);
    // Finger, mouse position and primary button are set together, and the press lasts one frame.
    auto tap = [&](Engine::Vector2 at) {
        r.device.TouchDown(0, at);
        r.device.SetMousePosition({at.x, at.y, 0});
        r.device.SetButton("Fire1", true);
        r.h.StepFrames(1);
        r.device.TouchUp(0);
        r.device.SetButton("Fire1", false);
        r.h.StepFrames(1);
    };
    // 2 s would be enough for a gaze selection at the normal speed, which takes 1.9 s.
    r.h.StepSeconds(2);
    EXPECT_TRUE(selectedAt.empty()) << "no dwell in the phone view";
    tap(Engine::Vector2(10, 10));
    r.h.StepFrames(2);
    EXPECT_TRUE(selectedAt.empty()) << "a tap beside it";
    tap(centre);
    r.h.StepFrames(2);
    EXPECT_EQ(selectedAt.size(), 1u);
    EXPECT_EQ(b->activator, Zorvik::SupportedControls::ScreenTouch);
    EXPECT_FALSE(Zorvik::GazeInputModule::instance()->Touched());
}

TEST(BubbleSelection, InThePhoneViewEachTapOfTheFingerSelectsAndACountOfTwoNever) {
    Rig r(GazeTest::View::Phone);
    std::vector<double> selectedAt;
    r.Bubble("Pick", BubbleType::Menu, &selectedAt);
    ASSERT_TRUE(r.Settle());
    Engine::Camera* eye = r.Eye();
    const Engine::Vector2 centre(eye->pixelWidth() / 2.0f, eye->pixelHeight() / 2.0f);
    // Only the screen, as on a phone.
    auto tap = [&] {
        r.device.TouchDown(0, centre);
        r.h.StepFrames(1);
        r.device.TouchUp(0);
        r.h.StepFrames(1);
    };
    tap();
    r.h.StepFrames(2);
    ASSERT_EQ(selectedAt.size(), 1u) << "a single tap selects at once";
    // Leaves the first selection time to finish, so that the bubble is ready for the next tap.
    r.h.StepSeconds(1);
    // Every touch restarts the count, so two quick taps are two single taps:
    // the second, 0.1 s later, selects again once the first's selection ends.
    tap();
    r.h.StepSeconds(0.1);
    tap();
    r.h.StepSeconds(1);
    // One selection from the first tap and two from the quick pair.
    EXPECT_EQ(selectedAt.size(), 3u);

    // A count of two (a pointing controller reporting two releases) selects nothing.
    Zorvik::InputHandler* input = Zorvik::InputHandler::instance();
    r.device.SetMousePosition({centre.x, centre.y, 0});
    // The finger goes down so that the pointer is on the bubble while the count is two. Without it
    // the missing selection could be put down to the pointer being elsewhere.
    r.device.TouchDown(0, centre);
    r.h.StepFrames(1);
    // The releases are fed straight to the input handler while the screen finger stays down, so no
    // new touch resets the count between them.
    input->ProvideInput(Zorvik::InputHandler::InputAction::Up, Zorvik::SupportedControls::GearVRController);
    input->ProvideInput(Zorvik::InputHandler::InputAction::Up, Zorvik::SupportedControls::GearVRController);
    ASSERT_EQ(input->GetTapCount(), 2);
    r.h.StepFrames(3);
    EXPECT_EQ(selectedAt.size(), 3u) << "only exactly one tap selects";
    r.device.TouchUp(0);
    r.h.StepFrames(2);
}

TEST(BubbleRepeat, InThePhoneViewARepeatingBubbleRepeatsWhileTheFingerHoldsIt) {
    Rig r(GazeTest::View::Phone);
    BubbleNode2* b = r.Bubble("Arrow", BubbleType::Select, nullptr);
    int ticks = 0;
    // The second callback tells whether the limit is reached; returning false lets the repeat run
    // for as long as the finger holds.
    b->MakeTickable([&ticks](BubbleNode2*) { ++ticks; }, [](BubbleNode2*) { return false; });
    ASSERT_TRUE(r.Settle());
    Engine::Camera* eye = r.Eye();
    const Engine::Vector2 centre(eye->pixelWidth() / 2.0f, eye->pixelHeight() / 2.0f);
    r.device.TouchDown(0, centre);
    r.device.SetMousePosition({centre.x, centre.y, 0});
    r.device.SetButton("Fire1", true);
    r.h.StepFrames(2);
    ASSERT_EQ(Zorvik::InputHandler::instance()->HeldDownBubble(), b) << "the gesture reader finds it under the finger";
    // 2.5 s ends halfway between the third repeat at 2 s and the fourth at 3 s, so a few frames of
    // delay do not change the count.
    r.h.StepSeconds(2.5);
    EXPECT_EQ(ticks, 3) << "at 0, 1 and 2 s";
    r.device.TouchUp(0);
    r.device.SetButton("Fire1", false);
    // Had the repeat gone on, the one due at 3 s would fall inside these 2 s.
    r.h.StepSeconds(2);
    EXPECT_EQ(ticks, 3) << "let go";
}
