// The gaze pointer's own behaviour: repeats of held bubbles, the gaze timer,
// the head-twist submit, the reticule's input blockers and the touch pointer.

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/ui/EventInterfaces.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "ui/input/GazeFixture.h"
#include "ui/input/GazeTimer.h"
#include "ui/input/TwistSelect.h"

using GazeTest::Rig;
using GazeTest::View;
using Zorvik::BubbleNode2;
using Zorvik::BubbleType;
using Zorvik::GazeInputModule;
using Zorvik::InteractionController;

namespace {

// A control that counts the submits that reach it.
class Submits : public Engine::Behaviour, public Engine::ISubmitHandler {
public:
    // The tests compare this total, so a submit delivered twice shows up as well as a missing one.
    int count = 0;
    void OnSubmit(Engine::BaseEventData&) override { ++count; }
};

// A world canvas ahead of the view with one square control at its centre.
struct Control {
    Engine::GameObject* canvas = nullptr;
    Engine::GameObject* object = nullptr;
    Submits* submits = nullptr;

    // The control is placed from the eye's pose at this moment. The view has to be ahead, with a
    // frame run since it was turned, or the control ends up somewhere else.
    explicit Control(Rig& r, const std::string& name = "Control") {
        canvas = Engine::GameObject::Create(name + "Canvas");
        // The canvas stays inactive while it is put together and is switched on once its size,
        // render mode and raycaster are in place.
        canvas->SetActive(false);
        canvas->AddComponent<Engine::RectTransform>()->SetSizeDelta(Engine::Vector2(400, 400));
        canvas->AddComponent<Engine::Canvas>()->renderMode = Engine::RenderMode::WorldSpace;
        canvas->AddComponent<Engine::GraphicRaycaster>();
        canvas->SetActive(true);
        r.PlaceAhead(canvas);
        object = Engine::GameObject::Create(name);
        // 200 units at 2 mm each are 0.4 m across at a distance of 2 m, under 6 degrees to either
        // side of the centre. The rig's quarter turn away is therefore well clear of it.
        object->AddComponent<Engine::RectTransform>()->SetSizeDelta(Engine::Vector2(200, 200));
        // Keeping the local values puts the control at the canvas centre and lets it take on the
        // canvas's small scale.
        object->transform()->SetParent(canvas->transform(), false);
        // The image gives the UI ray something to hit.
        object->AddComponent<Engine::Image>();
        object->AddComponent<Engine::Selectable>();
        submits = object->AddComponent<Submits>();
    }
};

}  // namespace

// Holding here means keeping the gaze on the bubble after its first selection. The first four
// repeats come a second apart, the later ones half a second apart. While it repeats its action is
// taken away, so the dwell cannot select it again, and it is given back once the look ends.
TEST(BubbleRepeat, AHeldBubbleRepeatsEverySecondThenTwiceASecondUntilLetGo) {
    Rig r;
    r.Away();
    BubbleNode2* b = r.Bubble("Arrow", BubbleType::Select, nullptr);
    std::vector<double> ticks;
    b->MakeTickable([&ticks](BubbleNode2*) { ticks.push_back(Engine::Time::time()); },
                    [](BubbleNode2*) { return false; });
    ASSERT_TRUE(r.Settle());
    r.Ahead();
    // The first repeat comes only after the normal dwell, so 200 frames, about 3.3 s, cover the
    // 1.9 s needed.
    ASSERT_TRUE(r.h.RunUntil([&] { return !ticks.empty(); }, 200));
    ASSERT_TRUE(r.h.RunUntil([&] { return ticks.size() == 8; }, 400));
    // Offsets from the first repeat; the step from 3 to 3.5 is where the fast rate sets in.
    const double expected[] = {0, 1, 2, 3, 3.5, 4, 4.5, 5};
    for (std::size_t i = 0; i < ticks.size(); ++i)
        EXPECT_NEAR(ticks[i] - ticks[0], expected[i], 1.5 / 60) << "repeat " << i;
    EXPECT_FALSE(b->action) << "no selections while it repeats";

    r.Away();
    r.h.StepFrames(3);
    // Counted only after three frames away, so a repeat in the frame of leaving is not held
    // against the bubble.
    const std::size_t before = ticks.size();
    // At the fast rate four more repeats would fall due in these 2 s.
    r.h.StepSeconds(2);
    EXPECT_EQ(ticks.size(), before) << "let go: no more repeats";
    EXPECT_TRUE(b->action) << "selectable again";
    r.h.ExpectNoErrors();
}

TEST(BubbleRepeat, LimitsAtTheStartAndOnTheWayAndMissingCallbacks) {
    Rig r;
    r.Away();
    BubbleNode2* b = r.Bubble("Up", BubbleType::Select, nullptr);
    int ticks = 0, atLimit = 0;
    int limit = 0;
    // Both callbacks read the locals by reference, so raising the limit later changes the answer
    // without setting the bubble up again. With the limit at 0 and no repeats yet, 0 >= 0 already
    // counts as reached.
    b->MakeTickable([&](BubbleNode2*) { ++ticks; }, [&](BubbleNode2*) { return ticks >= limit; });
    b->SetTickAtLimitAction([&](BubbleNode2*) { ++atLimit; });
    // At the limit from the start: only the at-limit action, and it stays selectable.
    b->OnSelect(Zorvik::SupportedControls::Gaze);
    r.h.StepFrames(2);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(atLimit, 1);
    EXPECT_TRUE(b->action);

    // Two repeats to the limit while focused (through the focus override).
    limit = 2;
    // The head is not on the bubble, so without the override the repeat would count as let go.
    b->SetTickFocusOverride([](BubbleNode2*) { return true; });
    b->OnSelect(Zorvik::SupportedControls::Gaze);
    // The repeats fall at 0 and 1 s; then 2 >= 2 ends them, well before the 3 s are over.
    r.h.StepSeconds(3);
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(b->action) << "given back at the limit";

    // A fast multiplier of 0 never switches to the fast rate.
    ticks = 0;
    limit = 100;
    b->MakeTickable([&](BubbleNode2*) { ++ticks; }, [&](BubbleNode2*) { return ticks >= limit; }, 1.0f, 0.0f, 3,
                    Zorvik::BubblePulse::PulseSelection::None, 0, 0);
    b->OnSelect(Zorvik::SupportedControls::Gaze);
    // With the usual change of rate after 3 s there would be nine repeats by 5.5 s: four up to 3 s
    // and then five at half-second steps. Six shows that the rate stayed at one a second.
    r.h.StepSeconds(5.5);
    EXPECT_EQ(ticks, 6) << "at 0, 1, 2, 3, 4 and 5 s";

    // Clearing the log first makes the two errors counted below belong to the two calls that
    // follow.
    r.h.ClearLog();
    const auto kept = b->m_tick_rate;
    // Either callback missing makes the call log an error and return with the earlier setup
    // untouched; the tick rate stands for that setup in the check.
    b->MakeTickable(nullptr, [](BubbleNode2*) { return false; });
    b->MakeTickable([](BubbleNode2*) {}, nullptr);
    EXPECT_EQ(r.h.LogCount("Could not setup tickable bubble, actions missing", Engine::LogType::Error), 2);
    EXPECT_FLOAT_EQ(b->m_tick_rate, kept) << "nothing changed";
}

// The timer sits on a label inside the control and submits to the control that is looked at. The
// first second shows nothing, then 3, 2 and 1 stand for a second each, and the submit comes at 4
// s.
TEST(GazeTimer, CountsDownFromThreeAndSubmitsAtFourSecondsAndLookingAwayResets) {
    Rig r;
    Control c(r);
    auto* labelObject = Engine::GameObject::Create("Countdown");
    labelObject->AddComponent<Engine::RectTransform>();
    labelObject->transform()->SetParent(c.object->transform(), false);
    auto* label = labelObject->AddComponent<Engine::Text>();
    // The label lies in front of the control's centre; as a ray target it would take the hit that
    // is meant for the control.
    label->raycastTarget = false;
    label->text = "placeholder";
    auto* timer = labelObject->AddComponent<Zorvik::GazeTimer>();
    r.h.StepFrames(1);
    EXPECT_EQ(label->text, "") << "cleared when enabled";

    struct Sample {
        double at_s;
        const char* shown;
    };
    // Sampled in the middle of each second, so a frame of delay cannot land on a change of text.
    const Sample samples[] = {{0.5, ""}, {1.5, "Selecting in 3 seconds..."}, {2.5, "Selecting in 2 seconds..."},
                              {3.5, "Selecting in 1 seconds..."}};
    const double start = Engine::Time::time();
    for (const Sample& s : samples) {
        // Waiting on the time since the start, and not stepping a second at a time, keeps rounding
        // from adding up over the samples.
        r.h.RunUntil([&] { return Engine::Time::time() - start >= s.at_s; }, 400);
        EXPECT_EQ(label->text, s.shown) << s.at_s << " s";
        EXPECT_EQ(c.submits->count, 0);
    }
    ASSERT_TRUE(r.h.RunUntil([&] { return c.submits->count == 1; }, 60));
    EXPECT_NEAR(Engine::Time::time() - start, 4.0, 3.0 / 60);
    EXPECT_EQ(label->text, "");

    // Looking away during the count resets it.
    r.h.StepSeconds(2.5);
    EXPECT_EQ(label->text, "Selecting in 2 seconds...");
    r.Away();
    r.h.StepFrames(3);
    EXPECT_EQ(label->text, "");
    EXPECT_FLOAT_EQ(timer->selectStart, 0);
    r.Ahead();
    // 3.5 s is just short of a full count. Had the 2.5 s from before been kept, the submit would
    // have come after another 1.5 s.
    r.h.StepSeconds(3.5);
    EXPECT_EQ(c.submits->count, 1) << "a new look counts from the start";
}

// A press submits in the frame it goes down and not again while it is held. A key other than the
// configured one does nothing.
TEST(GazeInputModule, ThePrimaryButtonAndTheSubmitKeySubmitOnceEachPress) {
    Rig r;
    Control c(r);
    // Gives the gaze time to find the control; a submit goes to whatever is looked at.
    r.h.StepFrames(2);
    auto* module = GazeInputModule::instance();
    ASSERT_EQ(module->submitKeyCode, Engine::KeyCode::Space);
    struct Case {
        const char* what;
        std::function<void(bool)> press;
    };
    const Case cases[] = {
        {"space", [&](bool held) { r.device.SetKey(Engine::KeyCode::Space, held); }},
        {"primary button", [&](bool held) { r.device.SetButton("Fire1", held); }},
        {"another key", [&](bool held) { r.device.SetKey(Engine::KeyCode::Return, held); }},
    };
    int expected = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        k.press(true);
        r.h.StepFrames(10);
        k.press(false);
        r.h.StepFrames(2);
        // Return is not the submit key yet, so its turn leaves the total where it was.
        if (std::string(k.what) != "another key") ++expected;
        EXPECT_EQ(c.submits->count, expected) << "held for ten frames: one submit";
    }
    // Another submit key chosen in the scene.
    module->submitKeyCode = Engine::KeyCode::Return;
    r.device.SetKey(Engine::KeyCode::Return, true);
    r.h.StepFrames(2);
    EXPECT_EQ(c.submits->count, expected + 1);
}

// Roll turns the view about its own axis, so the gaze stays on the control throughout. What counts
// is how fast the roll passes through the band from 8 to 10 degrees.
TEST(TwistSelect, AQuickRollPastTenDegreesSubmitsOnceAndASlowRollNever) {
    Rig r;
    Control c(r);
    ASSERT_TRUE(Zorvik::TwistSelect::exists()) << "beside the gaze module";
    r.h.StepFrames(2);
    // From 0 to 12 degrees in one step: the band is crossed at once, so the twist is quick enough.
    r.Rolled(12);
    r.h.StepFrames(3);
    EXPECT_EQ(c.submits->count, 1);
    r.h.StepSeconds(1);
    EXPECT_EQ(c.submits->count, 1) << "staying rolled does not repeat";

    // Upright again, then slowly: through the 8-10 degree band for half a second.
    r.Rolled(0);
    // The twist has to return upright before another can count.
    r.h.StepFrames(2);
    // 9 degrees lies inside the band. After half a second there, going on to 12 is too slow to
    // submit.
    r.Rolled(9);
    r.h.StepSeconds(0.5);
    r.Rolled(12);
    r.h.StepFrames(3);
    EXPECT_EQ(c.submits->count, 1);
    // The other way round counts as well.
    r.Rolled(0);
    r.h.StepFrames(2);
    r.Rolled(-15);
    r.h.StepFrames(3);
    EXPECT_EQ(c.submits->count, 2);
}

// While the gaze rests on a blocker the reticule takes an input block on one frame and gives it
// back on the next. If it stops updating while holding one, it has to give it back, or input would
// stay disabled for good. The four ways of stopping are tried one by one.
TEST(Reticule, ABlockerCountIsGivenBackWhenTheReticuleStopsUpdating) {
    enum class Stop { Hidden, Disabled, Destroyed, PhoneView };
    const Stop stops[] = {Stop::Hidden, Stop::Disabled, Stop::Destroyed, Stop::PhoneView};
    for (Stop stop : stops) {
        SCOPED_TRACE(static_cast<int>(stop));
        Rig r;
        Control c(r, "Blocker");
        // The tag alone marks the control as a blocker.
        c.object->SetTag(Zorvik::Reticule::C_BLOCKER_TAG_NAME);
        Zorvik::Reticule* reticule = Zorvik::Reticule::instance();
        // Taken and given back on alternate frames while the gaze stays.
        std::vector<int> counts;
        for (int i = 0; i < 6; ++i) {
            r.h.StepFrames(1);
            counts.push_back(InteractionController::inputDisabledCount());
        }
        EXPECT_EQ(std::count(counts.begin(), counts.end(), 1), 3) << "alternate frames";
        // Stops on a frame in which the block is held. On the other frames there would be nothing
        // to give back and the test would prove nothing.
        ASSERT_TRUE(r.h.RunUntil([] { return InteractionController::inputDisabledCount() == 1; }, 3));
        switch (stop) {
            case Stop::Hidden: reticule->hidden = true; break;
            case Stop::Disabled: reticule->SetEnabled(false); break;
            case Stop::Destroyed: Engine::Object::Destroy(reticule->gameObject()); break;
            case Stop::PhoneView: BubbleTest::SetView(View::Phone); break;
        }
        r.h.StepFrames(1);
        EXPECT_EQ(InteractionController::inputDisabledCount(), 0);
        // Running on shows that the count neither rises again nor drops below zero through a
        // second release.
        r.h.StepFrames(10);
        EXPECT_EQ(InteractionController::inputDisabledCount(), 0);
    }
}

// Disabling input clears what is looked at and the distance, but a submit asked for meanwhile is
// kept and carried out in the first frame after input returns.
TEST(GazeInputModule, DisabledInputForgetsTheLookAndKeepsASubmitPending) {
    Rig r;
    Control c(r);
    r.h.StepFrames(2);
    GazeInputModule* gaze = GazeInputModule::instance();
    EXPECT_EQ(gaze->lookingAt(), c.object);
    ASSERT_TRUE(gaze->distance());
    EXPECT_NEAR(*gaze->distance(), 2.0f, 0.1f);

    // Input is counted, not switched, so this call needs the matching enable further down.
    InteractionController::DisableInput();
    gaze->TriggerSubmit();
    r.h.StepFrames(3);
    EXPECT_EQ(gaze->lookingAt(), nullptr);
    EXPECT_FALSE(gaze->distance());
    EXPECT_EQ(c.submits->count, 0);
    EXPECT_TRUE(gaze->submitted) << "pending until input returns";
    InteractionController::EnableInput();
    r.h.StepFrames(1);
    EXPECT_EQ(c.submits->count, 1);
    EXPECT_TRUE(gaze->buttonUsed());

    // A submit that reaches nothing only clears the selection.
    r.Away();
    r.h.StepFrames(2);
    gaze->TriggerSubmit();
    r.h.StepFrames(1);
    EXPECT_FALSE(gaze->buttonUsed());
    EXPECT_FALSE(gaze->guiRaycastHit());
}

TEST(GazeInputModule, ThePhoneViewsPointerStaysAtTheTouchDownPointUntilRelease) {
    Rig r(View::Phone);
    Control c(r);
    GazeInputModule* gaze = GazeInputModule::instance();
    Engine::Camera* eye = r.Eye();
    const Engine::Vector2 centre(eye->pixelWidth() / 2.0f, eye->pixelHeight() / 2.0f);
    r.h.StepFrames(2);
    // The cast goes on without a finger, but from the corner, where the control is not.
    EXPECT_EQ(gaze->lookingAt(), nullptr) << "no finger: the cast goes to the corner (0, 0)";

    // A finger on the phone is also the primary button, as the device reports it.
    r.device.TouchDown(0, centre);
    r.device.SetMousePosition({centre.x, centre.y, 0});
    r.device.SetButton("Fire1", true);
    r.h.StepFrames(2);
    EXPECT_TRUE(gaze->Touched());
    EXPECT_EQ(gaze->lookingAt(), c.object);
    // Both the touch and the mouse move away, so a pointer that followed either of them would
    // leave the control.
    r.device.TouchMove(0, Engine::Vector2(5, 5));
    r.device.SetMousePosition({5, 5, 0});
    r.h.StepFrames(3);
    // (The gesture reader's own casts follow the finger; the pointer does not.)
    EXPECT_FLOAT_EQ(gaze->pointerx, centre.x) << "a moving finger does not move the pointer";
    EXPECT_FLOAT_EQ(gaze->pointery, centre.y);
    r.device.TouchUp(0);
    r.device.SetButton("Fire1", false);
    r.h.StepFrames(2);
    EXPECT_FALSE(gaze->Touched());
    // The release puts the pointer back to the corner, which is what ends the look at the control.
    EXPECT_FLOAT_EQ(gaze->pointerx, 0);
    EXPECT_EQ(gaze->lookingAt(), nullptr);
}

// Hiding the menu cuts the repeat off in the middle, without a look away or a limit to end it. The
// action taken away for the repeat must still come back, or the bubble could not be selected
// again.
TEST(BubbleRepeat, ARepeatStoppedByHidingItsMenuLeavesTheBubbleSelectable) {
    Rig r;
    r.Away();
    BubbleNode2* b = r.Bubble("Arrow", BubbleType::Select, nullptr);
    int ticks = 0;
    b->MakeTickable([&ticks](BubbleNode2*) { ++ticks; }, [](BubbleNode2*) { return false; });
    ASSERT_TRUE(r.Settle());
    r.Ahead();
    // 300 frames are 5 s: 1.9 s to the first repeat and 1 s to the second.
    ASSERT_TRUE(r.h.RunUntil([&] { return ticks == 2; }, 300));
    ASSERT_FALSE(b->action) << "repeating";
    r.menu->object->SetActive(false);
    r.h.StepFrames(1);
    EXPECT_TRUE(b->action) << "given back when the repeat is stopped";
    r.menu->object->SetActive(true);
    // Looking away first makes the next turn a new look with a focus and dwell of its own.
    r.Away();
    r.h.StepFrames(2);
    r.Ahead();
    const int before = ticks;
    EXPECT_TRUE(r.h.RunUntil([&] { return ticks > before; }, 200)) << "it repeats again on a new look";
}

TEST(GazeInputModule, ASubmitSelectsAndTintsAControlAndTheAxisDrivesASelectedSlider) {
    Rig r;
    auto* canvas = Engine::GameObject::Create("SliderCanvas");
    canvas->SetActive(false);
    canvas->AddComponent<Engine::RectTransform>()->SetSizeDelta(Engine::Vector2(400, 400));
    canvas->AddComponent<Engine::Canvas>()->renderMode = Engine::RenderMode::WorldSpace;
    canvas->AddComponent<Engine::GraphicRaycaster>();
    canvas->SetActive(true);
    r.PlaceAhead(canvas);
    auto* go = Engine::GameObject::Create("Slider");
    go->AddComponent<Engine::RectTransform>()->SetSizeDelta(Engine::Vector2(200, 200));
    go->transform()->SetParent(canvas->transform(), false);
    go->AddComponent<Engine::Image>();
    auto* slider = go->AddComponent<Engine::Slider>();
    slider->SetValue(0.5f);
    // Kept before the submit, which overwrites the control's colours.
    const Engine::Color normal = slider->colors().normalColor;
    GazeInputModule* gaze = GazeInputModule::instance();
    r.h.StepFrames(2);
    gaze->TriggerSubmit();
    r.h.StepFrames(1);
    ASSERT_EQ(Engine::EventSystem::current()->currentSelectedGameObject(), go) << "selected by the select event";
    EXPECT_TRUE(gaze->buttonUsed());
    EXPECT_EQ(slider->colors().normalColor, gaze->selectColor);
    EXPECT_EQ(slider->colors().highlightedColor, gaze->selectColor);

    // Exactly 0.01 is ignored; 0.5 adds 0.005 a frame (the device's axis is a frame's value).
    auto hold = [&](float axis, int frames) {
        for (int i = 0; i < frames; ++i) {
            r.device.SetAxis("Horizontal", axis);
            r.h.StepFrames(1);
        }
    };
    hold(0.01f, 10);
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    EXPECT_FALSE(gaze->controlAxisUsed());
    // Ten frames at 0.005 add 0.05, taking the slider from 0.5 to 0.55.
    hold(0.5f, 10);
    EXPECT_NEAR(slider->value(), 0.55f, 0.001f);
    EXPECT_TRUE(gaze->controlAxisUsed());
    // Stepped: at most 10 move events a second of a held stick, a tenth of the range each.
    gaze->useSmoothAxis = false;
    slider->SetValue(0);
    // 33 frames are 0.55 s; moves at 0, 0.1 and so on up to 0.5 s make six steps of 0.1. The
    // tolerance allows one step more or less.
    hold(1.0f, 33);
    EXPECT_NEAR(slider->value(), 0.6f, 0.101f) << "about 0.55 s of moves";
    EXPECT_TRUE(gaze->controlAxisUsed());

    // The next submit clears the selection and puts the colours back.
    r.Away();
    r.h.StepFrames(2);
    gaze->TriggerSubmit();
    r.h.StepFrames(1);
    EXPECT_EQ(Engine::EventSystem::current()->currentSelectedGameObject(), nullptr);
    EXPECT_EQ(slider->colors().normalColor, normal);
}

TEST(Reticule, SitsAtWhatIsAheadOrItsDefaultDepthAndTheRingFadesWhenNotFed) {
    Rig r;
    r.Away();
    // The reticule changes depth and opacity over several frames, so it is read only after half a
    // second.
    r.h.StepFrames(30);
    Zorvik::Reticule* reticule = Zorvik::Reticule::instance();
    EXPECT_NEAR(reticule->currentDepth, 5.0f, 0.01f) << "nothing ahead: the default depth";
    EXPECT_LT(reticule->currentAlpha, 0.01f);
    // A depth beyond the maximum is cut down to it. The usual 5 is put back afterwards so that the
    // later checks are not affected.
    reticule->SetDefaultDepth(800);
    EXPECT_FLOAT_EQ(reticule->DefaultDepth(), Zorvik::Reticule::MAX_DEPTH);
    reticule->SetDefaultDepth(5);

    r.Ahead();
    // The new pose needs a frame to reach the camera before the control is placed from it.
    r.h.StepFrames(1);
    Control c(r);
    r.h.StepFrames(30);
    EXPECT_NEAR(reticule->currentDepth, 2.0f, 0.1f) << "at the UI hit";
    EXPECT_GT(reticule->currentAlpha, 0.99f);
    Engine::Transform* eye = reticule->transform()->parent();
    // The depth is the reticule's actual distance from the eye, not just a number kept beside it.
    EXPECT_NEAR((reticule->transform()->position() - eye->position()).magnitude(), reticule->currentDepth, 0.001f);

    // Fed once: up by 0.1 a frame for 0.1 s, then down by 0.2 a frame while the value shrinks.
    reticule->SetProgress(0.5f);
    r.h.StepFrames(1);
    EXPECT_NEAR(reticule->progressAlpha, 0.1f, 0.001f);
    r.h.StepFrames(7);
    const float peak = reticule->progressAlpha;
    EXPECT_NEAR(peak, 0.6f, 0.11f);
    r.h.StepFrames(1);
    EXPECT_NEAR(reticule->progressAlpha, peak - 0.2f, 0.001f);
    EXPECT_LT(reticule->progressValue, 0.5f);
    // At 0.2 a frame, ten frames are more than enough to fade from the peak, and the opacity stops
    // at 0.
    r.h.StepFrames(10);
    EXPECT_FLOAT_EQ(reticule->progressAlpha, 0);
    reticule->SetProgress(0);
    r.h.StepFrames(1);
    EXPECT_FLOAT_EQ(reticule->progressAlpha, 0) << "0 starts no hold";
}
