// The menu ball on the frame clock: the system menu as boot places it, the
// camera rig, the head pose scripted through the XR tracking.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "backend/Profile.h"
#include "experiences/ExperienceEvents.h"
#include "experiences/ExperienceLibrary.h"
#include "foundation/EventHandlers.h"
#include "menus/LookDownController.h"
#include "menus/LookUpController.h"
#include "menus/MonoMenu.h"
#include "menus/SystemMenu.h"
#include "menus/SystemMenuBall.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/input/InputDevice.h"
#include "platform/physics/Collider.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/xr/InputTracking.h"
#include "support/MenuBall.h"
#include "support/MenuJournal.h"
#include "support/RealityScript.h"
#include "support/RuntimeHarness.h"
#include "support/XRScript.h"
#include "ui/bubbles/UISFX.h"
#include "ui/panes/UIStack.h"
#include "xr/head/Head.h"
#include "xr/reality/ViewModeChanged.h"

using Zorvik::LookDownController;
using Zorvik::LookUpController;
using Zorvik::MonoMenu;
using Zorvik::SystemMenu;

namespace {

// The app the ball tests run in. The members are built in the order they stand and torn down in
// reverse, so the harness outlives the journal, and the journal is there before the constructor
// builds the menu. The raw pointers are borrowed from the built objects: a test that destroys one,
// such as the profile, must not use its pointer afterwards.
struct BallRig {
    ZorvikTest::RuntimeHarness h;
    SystemMenu* menu = nullptr;
    Zorvik::Profile* profile = nullptr;
    ZorvikTest::MenuJournal journal;

    // The reality and the stereo flag are set before Build, so the menu is created in the mode
    // under test. `stereo` false gives the phone's magic window, where the 3D ball is off and
    // MonoMenu's button takes its place.
    explicit BallRig(bool stereo = true) {
        h.Log().SetCapture(true);
        ZorvikTest::SetCurrentReality(Zorvik::ZorvikDynamicReality::Reality::Virtual);
        ZorvikTest::SetStereo(stereo);
        h.Build([&] {
            Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/UISFX"));
            menu = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/SystemMenu"))
                       ->GetComponent<SystemMenu>();
            Engine::Instantiate(Engine::Resources::Load<Engine::Template>("ZorvikGoogleVR"));
            // The profile that lets the ball show is kept, because tests edit its "completed"
            // entries to take that permission away again.
            profile = ZorvikTest::AllowMenuBall();
        });
        // A known pose goes in before the first frames, so the ball is first placed from a head
        // looking straight ahead.
        Ahead();
        h.StepFrames(2);
    }

    Engine::Transform* Eye() const { return Zorvik::Head::instance()->ActiveCameraTransform(); }
    Engine::Color BallColour() const { return menu->ballMaterial->color(); }
    // The colour expected at a share `t` of the dwell: 0 is the unselected colour, 1 the selected
    // one, and half a second of the one-second look is 0.5.
    Engine::Color Blend(float t) const { return Engine::Color::Lerp(menu->unselectedColor, menu->selectedColor, t); }

    // Head poses: straight ahead, turned, pitched, or looking at a point.
    void Ahead() { Engine::InputTracking::SetHeadPose({0, 0, 0}, Engine::Quaternion::identity); }
    // In degrees, and Euler takes the pitch first. Positive yaw turns right, so 90 faces along +x;
    // positive pitch looks down, so Turned(0, 50) has forward.y = -0.766 and Turned(0, -10) looks
    // a little above the horizon.
    void Turned(float yaw, float pitch = 0) {
        Engine::InputTracking::SetHeadPose({0, 0, 0}, Engine::Quaternion::Euler(pitch, yaw, 0));
    }
    // The direction is measured from the eye's present position, not from the pose's origin, so
    // the aim holds where the rig stands the eye elsewhere. It is worked out once: a point that
    // moves later is not followed.
    void LookAt(const Engine::Vector3& point) {
        Engine::InputTracking::SetHeadPose({0, 0, 0},
                                           Engine::Quaternion::LookRotation(point - Eye()->position()));
    }
    // Aims at where the ball is at this call. Call it again after the ball has moved.
    void LookAtBall() { LookAt(menu->ball->transform()->position()); }
    // Counts the requests for the expand clip over both one-shot sources, so it does not matter
    // which of the two the menu picks. Other clips on those sources are left out.
    int ExpandsPlayed() const {
        int n = 0;
        for (auto* source : {menu->singleShotSound.get(), menu->singleShotSound2.get()})
            for (const auto& r : source->oneShotRequests())
                if (r.clip == Zorvik::UISFX::instance()->bubbleExpand.audio) ++n;
        return n;
    }
};

// Compares red, green and blue; alpha is not looked at.
void ExpectColour(const Engine::Color& got, const Engine::Color& want, float tolerance = 0.02f) {
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
}

TEST(MenuBall, TheTemplateGivesTheBallItsPartsAndPicksTheLookUpController) {
    BallRig rig;
    ASSERT_TRUE(rig.menu && rig.menu->ball);
    EXPECT_TRUE(rig.menu->ball->GetComponent<Zorvik::SystemMenuBall>());
    EXPECT_TRUE(rig.menu->ball->GetComponent<Engine::Collider>());
    EXPECT_TRUE(rig.menu->ballMaterial) << "the renderer's own material shows the gesture";
    // Other tests static_cast the controller to LookUpController without asking; this is the check
    // that the template bears them out.
    EXPECT_TRUE(dynamic_cast<LookUpController*>(rig.menu->controller.get()));
    EXPECT_EQ(SystemMenu::GetController(), rig.menu->controller.get());
    EXPECT_TRUE(rig.menu->ball->activeInHierarchy());
    EXPECT_TRUE(rig.menu->m_menuballState);
    EXPECT_TRUE(MonoMenu::exists());
    // Up and ahead of the head, at the controller's size.
    const Engine::Vector3 ball = rig.menu->ball->transform()->position();
    const Engine::Vector3 eye = rig.Eye()->position();
    // Loose bounds: they pin the side of the head the ball stands on, not the exact spot.
    EXPECT_GT(ball.y, eye.y + 0.5f);
    EXPECT_GT(ball.z, eye.z + 1.0f);
    EXPECT_FLOAT_EQ(rig.menu->ball->transform()->localScale().x, 0.3f);
    rig.h.ExpectNoErrors();
}

TEST(MenuBall, AOneSecondLookOpensTheMenuWithTheExpandSound) {
    BallRig rig;
    rig.LookAtBall();
    // Taken before any frame runs, then compared exactly below: if the ball drifted under the
    // gaze, the fixed aim could slide off it and the dwell would be lost.
    const Engine::Vector3 placed = rig.menu->ball->transform()->position();
    rig.h.StepSeconds(0.9);
    EXPECT_TRUE(rig.journal.events.empty()) << "not before a second";
    EXPECT_EQ(rig.menu->ball->transform()->position(), placed) << "the ball stays put while looked at";
    // Waits on the event instead of stepping exactly to one second, because the gaze takes some
    // frames to reach the controller before the dwell starts to count.
    ASSERT_TRUE(rig.h.RunUntil([&] { return rig.journal.Opened(); }, 12));
    EXPECT_EQ(rig.ExpandsPlayed(), 1);
    ExpectColour(rig.BallColour(), rig.menu->selectedColor);
    EXPECT_EQ(static_cast<LookUpController*>(rig.menu->controller.get())->state.value(), LookUpController::State::Opened);
    // The gaze is still on the ball here. Two more seconds are enough for another dwell, so a
    // second event would show if the opened state kept counting.
    rig.h.StepSeconds(2);
    EXPECT_EQ(rig.journal.events.size(), 1u) << "opened once";

    // No frame is stepped after Close: the event and the controller's reset have to happen inside
    // the call, which leaves the ball ready for a new look.
    SystemMenu::Close();
    EXPECT_TRUE(rig.journal.Closed());
    EXPECT_EQ(static_cast<LookUpController*>(rig.menu->controller.get())->state.value(),
              LookUpController::State::NotLookingAt);
}

TEST(MenuBall, AHalfSecondLookColoursTheBallHalfWayAndLookingAwayResetsIt) {
    BallRig rig;
    rig.LookAtBall();
    // The half second has to start with the dwell, so the test waits for the gaze to land and for
    // the controller to see it. Frames spent on that would otherwise eat into the 0.5 s and pull
    // the colour below the half-way blend.
    ASSERT_TRUE(rig.h.RunUntil([&] { return rig.menu->systemMenuBall->lookingAt; }, 5));
    rig.h.StepFrames(1);  // the controller sees the gaze
    rig.h.StepSeconds(0.5);
    ExpectColour(rig.BallColour(), rig.Blend(0.5f), 0.04f);
    rig.Turned(120);
    rig.h.StepFrames(3);  // the head turns, the gaze leaves the ball, the controller sees it
    // The tolerance is much tighter than for the half-way colour: the ball must be fully back
    // within these frames, not fading back.
    ExpectColour(rig.BallColour(), rig.menu->unselectedColor, 0.001f);
    rig.LookAtBall();
    // 0.5 s before and 0.8 s now would make 1.3 s and open the menu if the dwell were kept; 0.8 s
    // alone falls short of the second.
    rig.h.StepSeconds(0.8);
    EXPECT_TRUE(rig.journal.events.empty()) << "the dwell starts over";
}

TEST(MenuBall, WithFollowTheBallEasesAfterTheHeadingOnlyWhileNotLookedAt) {
    BallRig rig;
    auto* up = static_cast<LookUpController*>(rig.menu->controller.get());
    rig.Turned(90);
    // Lets the new heading reach the controller first, so that the difference measured next is
    // exactly one step of the easing.
    rig.h.StepFrames(1);
    const float before = up->followAngle;
    rig.h.StepFrames(1);
    // 1 % of the remaining angle a frame.
    const float pi2 = 1.5707964f;
    // followAngle is in radians. From 0 the first step is 1.5708 * 0.01 = 0.0157, far above the
    // tolerance of 0.001, so a ball that stood still or jumped round would fail.
    EXPECT_NEAR(up->followAngle - before, (pi2 - before) * 0.01f, 1e-3f);
    rig.h.StepSeconds(10);
    // Each frame leaves 99 % of the remaining angle. At sixty frames a second, ten seconds leave
    // 0.99^600, about 0.24 %, or some 0.004 rad, well inside the tolerance.
    EXPECT_NEAR(up->followAngle, pi2, 0.05f);
    EXPECT_GT(rig.menu->ball->transform()->position().x, 1.0f) << "round to the right";
}

TEST(MenuBall, LookingDownBringsTheLapBallWhichALookThenOpens) {
    BallRig rig;
    // The scene's other controller.
    Engine::GameObject* down = rig.menu->transform()->Find("LookDownController")->gameObject();
    // Both controllers size the same ball (0.3 for looking up, 0.1 here), so one goes off before
    // the other comes on. The menu's own reference must be swapped as well, since Close resets the
    // controller through the menu.
    rig.menu->controller->gameObject()->SetActive(false);
    down->SetActive(true);
    rig.menu->controller = Engine::Ref<Zorvik::MenuBallController>(down->GetComponent<LookDownController>());
    auto* c = down->GetComponent<LookDownController>();
    rig.h.StepFrames(2);
    EXPECT_EQ(c->state.value(), LookDownController::State::Ready);
    EXPECT_FLOAT_EQ(rig.menu->ball->transform()->localScale().x, 0.1f);

    rig.Turned(0, 50);  // forward.y = -sin 50° = -0.766
    rig.h.StepFrames(2);
    EXPECT_EQ(c->state.value(), LookDownController::State::LookingDown);
    rig.h.StepSeconds(1.0);
    rig.Turned(0, -10);  // a glance above the horizon restarts the look-down
    rig.h.StepFrames(1);
    rig.Turned(0, 50);
    // 1.0 s before the glance plus 1.5 s after it would be 2.5 s, yet the ball is not there: the
    // glance threw the first second away. With the next 0.4 s the unbroken look reaches 1.9 s, so
    // the time needed lies between 1.5 s and 1.9 s.
    rig.h.StepSeconds(1.5);
    EXPECT_EQ(c->state.value(), LookDownController::State::LookingDown) << "restarted, so not yet there";
    rig.h.StepSeconds(0.4);
    EXPECT_EQ(c->state.value(), LookDownController::State::Hovering);
    EXPECT_FLOAT_EQ(rig.menu->ball->transform()->localScale().x, 0.2f);

    // Aimed again now that the ball hovers: the steep look down that brought it need not pass
    // through it.
    rig.LookAtBall();
    ASSERT_TRUE(rig.h.RunUntil([&] { return c->state.value() == LookDownController::State::Opening; }, 5));
    rig.h.StepSeconds(0.8);
    EXPECT_TRUE(rig.journal.events.empty());
    ASSERT_TRUE(rig.h.RunUntil([&] { return rig.journal.Opened(); }, 20));
    EXPECT_EQ(rig.ExpandsPlayed(), 1);
    SystemMenu::Close();
    EXPECT_EQ(c->state.value(), LookDownController::State::Ready);
}

// The ball's state each frame: the hide flag, an open pane, the override.
TEST(MenuBall, TheHideFlagAnOpenPaneAndTheOverrideDecideWhetherTheBallIsUsable) {
    // The rows follow one rule: usable = force || (!hidden && !pane). So a hidden ball that is
    // forced is usable, and the override beats an open pane too.
    struct Case {
        const char* name;
        bool hidden;
        bool pane;
        bool force;
        bool usable;
    };
    const Case cases[] = {
        {"nothing in the way", false, false, false, true},
        {"hidden", true, false, false, false},
        {"a pane is open", false, true, false, false},
        {"hidden, forced", true, false, true, true},
        {"a pane, forced", false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BallRig rig;
        // The rig does not build the pane stack itself, and UIStack::instance() is needed below to
        // push a pane.
        rig.h.Build([] { Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/PaneStack")); });
        if (c.hidden) SystemMenu::SetMenuBallHidden(true);
        if (c.pane) Zorvik::UIStack::instance()->Push(Engine::GameObject::Create("Pane"));
        rig.menu->ballForceActive(c.force);
        // The state is worked out on the frame clock, so the flags set above show in it after a
        // step, not at once.
        rig.h.StepFrames(2);
        EXPECT_EQ(rig.menu->m_menuballState, c.usable);
        EXPECT_EQ(SystemMenu::CanOpenSystemMenu(), c.usable);
        EXPECT_EQ(rig.menu->ball->activeSelf(), c.usable);
        SystemMenu::Open();
        EXPECT_EQ(rig.journal.Opened(), c.usable) << "Open does nothing while the ball is not usable";
    }
}

// Every condition that forbids the ball, one at a time.
TEST(MenuBall, AllowMenuBallRefusesWhileAnyConditionHolds) {
    // `make` brings about one forbidding condition on a rig that otherwise allows the ball. It
    // takes the rig by reference so that it can reach that rig's profile.
    struct Case {
        const char* name;
        std::function<void(BallRig&)> make;
    };
    const Case cases[] = {
        {"onboarding not completed", [](BallRig& r) { (*r.profile->profile)["completed"].erase("onboarding"); }},
        {"no profile", [](BallRig& r) { Engine::Object::DestroyImmediate(r.profile->gameObject()); }},
        {"avatar step started, not finished",
         [](BallRig& r) { (*r.profile->profile)["completed"]["onboard_avatar_started"] = true; }},
        {"avatar customisation experience",
         [](BallRig&) {
             // Uses the library if the app has one and makes one otherwise, so the case does not
             // depend on what the templates bring.
             auto* lib = Zorvik::ExperienceLibrary::exists()
                             ? Zorvik::ExperienceLibrary::instance()
                             : Engine::GameObject::Create("Library")->AddComponent<Zorvik::ExperienceLibrary>();
             lib->currentExperienceID = "Customisation";
         }},
        {"reality switching", [](BallRig&) { ZorvikTest::SetTargetReality(Zorvik::ZorvikDynamicReality::Reality::Augmented); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BallRig rig;
        // Without this, a refusal below could come from the rig's set-up instead of the case's
        // condition.
        ASSERT_TRUE(SystemMenu::AllowMenuBall());
        // Hidden while the ball is still allowed, before the condition is made, so that the show
        // below has something to undo and its being ignored can be seen.
        SystemMenu::SetMenuBallHidden(true);
        SystemMenu::SetMenuBallHidden(true);
        c.make(rig);
        EXPECT_FALSE(SystemMenu::AllowMenuBall());
        SystemMenu::SetMenuBallHidden(false);
        EXPECT_TRUE(SystemMenu::IsHidden()) << "a show is ignored";
        EXPECT_EQ(SystemMenu::ballState().value(), SystemMenu::State::Hiding);
        rig.h.StepFrames(1);
        EXPECT_FALSE(rig.menu->ball->activeSelf());
        EXPECT_FALSE(rig.menu->controller->gameObject()->activeSelf());
    }
    // All clear: one show undoes two hides and resets the controller.
    BallRig rig;
    SystemMenu::SetMenuBallHidden(true);
    SystemMenu::SetMenuBallHidden(true);
    // The hide is a flag and not a count: after two hides a single show must leave IsHidden false.
    SystemMenu::SetMenuBallHidden(false);
    EXPECT_FALSE(SystemMenu::IsHidden());
    EXPECT_EQ(SystemMenu::ballState().value(), SystemMenu::State::Closed);
    // No frame has run since the show, so both objects must be active by the time that call
    // returns.
    EXPECT_TRUE(rig.menu->controller->gameObject()->activeSelf());
    EXPECT_TRUE(rig.menu->ball->activeSelf());
}

TEST(MenuBall, ThePhoneBallGrowsAFrameAtATimeAndATapOnItOpensTheMenu) {
    BallRig rig(false);
    MonoMenu* mono = MonoMenu::instance();
    ASSERT_TRUE(mono->m_monoBall);
    EXPECT_FALSE(rig.menu->ball->activeSelf()) << "no 3D ball in the magic window";
    // The view mode arrives: the button shows and grows from 0.
    Zorvik::EventHandlers::Send(Zorvik::ViewModeChanged(Zorvik::ViewModeChanged::ViewMode::Mono));
    // Read before any frame: the handler shows the button inside Send, and the frames then grow
    // it.
    EXPECT_TRUE(mono->m_monoBall->activeSelf());
    EXPECT_TRUE(MonoMenu::s_bigUp());
    rig.h.StepFrames(1);
    const float first = mono->m_scale;
    rig.h.StepFrames(1);
    // The step is measured between two frames, so it does not rest on the size after the first. At
    // 0.05 a frame the ball needs 20 frames from 0 to 1; the 22 stepped in all pass that, and the
    // scale must stop at exactly 1.
    EXPECT_NEAR(mono->m_scale - first, 0.05f, 1e-5f);
    rig.h.StepFrames(20);
    EXPECT_FLOAT_EQ(mono->m_scale, 1.0f);
    EXPECT_FALSE(MonoMenu::s_bigUp());
    EXPECT_FLOAT_EQ(mono->m_monoBall->transform()->localScale().x, 1.0f);

    auto* rect = mono->m_monoBall->GetComponent<Engine::RectTransform>();
    // Corners 0 and 2 lie diagonally opposite, so their mean is the centre. The result is used
    // directly as a mouse position.
    const auto corners = rect->GetWorldCorners();
    const Engine::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
    Engine::InputDevice& device = Engine::InputDevice::Instance();
    // Press and release each get a frame of their own. Set within one frame, the release would
    // overwrite the press before the input was read, and no tap would be seen.
    auto click = [&](const Engine::Vector3& at) {
        device.SetMousePosition(at);
        device.SetMouseButton(0, true);
        rig.h.StepFrames(1);
        device.SetMouseButton(0, false);
        rig.h.StepFrames(1);
    };
    // The miss comes first, because a tap that opens the menu also takes the ball down.
    click(centre + Engine::Vector3(400, 0, 0));
    EXPECT_TRUE(rig.journal.events.empty()) << "a tap beside the ball";
    click(centre);
    ASSERT_TRUE(rig.journal.Opened());
    EXPECT_EQ(rig.ExpandsPlayed(), 1);
    EXPECT_TRUE(MonoMenu::s_HideBall()) << "the ball goes down as the menu opens";
}

// A notice shows on a screen canvas sorted above the ball's: a tap on the
// notice where it covers the ball is the notice's, not the ball's. Once the
// notice has gone the same tap opens the menu.
TEST(MenuBall, ATapOnANoticeLyingOverThePhoneBallLeavesTheMenuShut) {
    BallRig rig(false);
    MonoMenu* mono = MonoMenu::instance();
    ASSERT_TRUE(mono->m_monoBall);
    Zorvik::EventHandlers::Send(Zorvik::ViewModeChanged(Zorvik::ViewModeChanged::ViewMode::Mono));
    // Growth takes 20 frames at 0.05 each; 25 leave some over, so the corners below are those of
    // the full-size ball.
    rig.h.StepFrames(25);
    ASSERT_FLOAT_EQ(mono->m_scale, 1.0f);
    const auto corners = mono->m_monoBall->GetComponent<Engine::RectTransform>()->GetWorldCorners();
    const Engine::Vector3 centre = (corners[0] + corners[2]) * 0.5f;

    // A notice's panel laid over the ball, on the screen canvas the
    // notification stack sorts its notices to.
    Engine::GameObject* notice = nullptr;
    // The raycaster on the canvas and raycastTarget on the image let the panel take the tap;
    // without them it would be drawn over the ball and the tap would pass through. The sorting
    // order of 200 puts it in front.
    rig.h.Build([&] {
        notice = Engine::Instantiate(Engine::Template::FromJson(
            {{"name", "Notice"},
             {"components",
              {{{"type", "Engine.RectTransform"}},
               {{"type", "Engine.Canvas"}, {"fields", {{"renderMode", 0}, {"sortingOrder", 200}}}},
               {{"type", "Engine.GraphicRaycaster"}}}},
             {"children",
              {{{"name", "Panel"},
                {"components",
                 {{{"type", "Engine.RectTransform"},
                   {"fields", {{"anchorMin", {0, 0}}, {"anchorMax", {0, 0}}, {"anchoredPosition", {90, 90, 0}},
                               {"sizeDelta", {600, 300}}}}},
                  {{"type", "Engine.Image"}, {"fields", {{"raycastTarget", true}}}}}}}}}}));
    });
    rig.h.StepFrames(1);
    Engine::InputDevice& device = Engine::InputDevice::Instance();
    auto click = [&](const Engine::Vector3& at) {
        device.SetMousePosition(at);
        device.SetMouseButton(0, true);
        rig.h.StepFrames(1);
        device.SetMouseButton(0, false);
        rig.h.StepFrames(1);
    };
    click(centre);
    EXPECT_FALSE(rig.journal.Opened()) << "the notice took the tap";
    // The hide flag is set when a tap opens the menu, so its staying down shows that the tap did
    // not reach the ball by that way either.
    EXPECT_FALSE(MonoMenu::s_HideBall());

    // Destroyed at once, so the notice is gone before the next tap. That tap is at the same point,
    // which also proves that the first one was aimed at the ball and was stopped by the notice
    // alone.
    rig.h.Build([&] { Engine::Object::DestroyImmediate(notice); });
    click(centre);
    EXPECT_TRUE(rig.journal.Opened()) << "with the notice gone the ball is hit first";
}

TEST(MenuBall, AfterALoadThePhoneBallWaitsForTheAvatarStep) {
    BallRig rig(false);
    auto* lib = Zorvik::ExperienceLibrary::exists()
                    ? Zorvik::ExperienceLibrary::instance()
                    : Engine::GameObject::Create("Library")->AddComponent<Zorvik::ExperienceLibrary>();
    // The default experience keeps the avatar customisation condition out of the way, leaving the
    // unfinished avatar step as the reason to hide.
    lib->currentExperienceID = Zorvik::ExperienceLibrary::defaultExperienceID();
    (*rig.profile->profile)["completed"]["onboard_avatar_started"] = true;
    // Set growing first, so that the hide flag checked below comes from the load event and not
    // from how the ball started.
    MonoMenu::BigUpBall();
    Zorvik::PostLoadExperience loaded;
    Zorvik::EventHandlers::Send(loaded);
    rig.h.ExpectLogged("### Haven't completed the looking good tutorial pop up thing so should be no menu ball yet ..");
    EXPECT_TRUE(MonoMenu::s_HideBall());

    (*rig.profile->profile)["completed"]["onboard_avatar"] = true;
    // The first event's message would still be in the captured log, and the check below would find
    // it.
    rig.h.ClearLog();
    Zorvik::EventHandlers::Send(loaded);
    EXPECT_FALSE(rig.h.LogContains("### Haven't completed"));
    EXPECT_TRUE(MonoMenu::s_bigUp());
    // An account clean-up keeps it down.
    MonoMenu::HideBall();
    // The avatar step is done and the same event has just made the ball grow, so the busy flag is
    // what holds it down this time. HideBall came first to clear the growing flag left by that
    // event.
    rig.menu->isBusy = true;
    Zorvik::EventHandlers::Send(loaded);
    EXPECT_FALSE(MonoMenu::s_bigUp());
}

}  // namespace
