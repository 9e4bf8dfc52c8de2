// The out-of-bounds view's handler on a head whose left eye the test moves:
// the fade and the final bound per experience, lost tracking, the black view
// applied once and restored exactly, the canvases, and its input block.

#include "xr/tracking/OutOfBoundsHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/EventHandlers.h"
#include "foundation/LocalString.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/ui/Image.h"
#include "platform/engine/LayerMask.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "support/ScriptedTrackablePlatform.h"
#include "support/RuntimeHarness.h"
#include "ui/input/InputHandler.h"
#include "ui/input/InteractionController.h"
#include "xr/fade/Fader.h"
#include "xr/fade/ScreenFade.h"
#include "xr/head/CameraPostRender.h"
#include "xr/head/CameraRig.h"
#include "xr/head/Head.h"
#include "xr/tracking/PositionalTrackingSupport.h"

namespace {

using Engine::Vector3;
using Zorvik::OutOfBoundsHandler;
using State = OutOfBoundsHandler::TrackingState;

// The registry as far as the handler asks it: the current experience and
// whether one is loading.
struct Registry : Zorvik::ExperienceCatalogue {
    // Serves as both the experience id and the root id. LoadExperience changes it together with
    // the event that announces the change.
    std::string current = "Library";
    // Read on demand through IsLoading, so a test can flip it between frames without sending an
    // event.
    bool loading = false;
    Engine::GameObject* Home() const override { return nullptr; }
    bool IsLoading() const override { return loading; }
    std::string CurrentExperienceID() const override { return current; }
    std::optional<std::string> CurrentRootID() const override { return current; }
    Engine::GameObject* SpectatePoint(int) const override { return nullptr; }
    bool Load(const std::string&, std::function<void()>, bool, bool, std::function<void()>) override { return false; }
    bool ValidateAndLoad(const std::string&) override { return false; }
    std::vector<std::string> Available() const override { return {current}; }
};

struct Platform : ZorvikTest::ScriptedTrackablePlatform {
    // A text of its own, so finding it on the canvas proves that the message came from the
    // platform.
    Platform() { lostMessage = "Tracking lost here"; }
};

std::string Text(Zorvik::LocalizedStrings id) { return Zorvik::LocalString::Get(id).value_or(""); }

class Bounds : public ::testing::Test {
protected:
    // Builds in two steps with a frame after each. The registry goes in before any object exists,
    // and the rig comes before the view because the view is instantiated under the left eye.
    void SetUp() override {
        Zorvik::ExperienceCatalogue::Install(registry);
        h.Build([&] {
            auto* body = Engine::GameObject::Create("Body");
            auto* head = Engine::GameObject::Create("Head", body->transform());
            auto* rig = head->AddComponent<Zorvik::CameraRig>();
            rig->MonoCamera = Camera("Mono", head);
            rig->leftEye = left = Camera("Left", head);
            rig->rightEye = Camera("Right", head);
            hook = left->gameObject()->AddComponent<Zorvik::CameraPostRender>();
            fade = head->AddComponent<Zorvik::ScreenFade>();
            head->AddComponent<Zorvik::Head>()->CameraRig = rig;
            Engine::GameObject::Create("Input")->AddComponent<Zorvik::InputHandler>();
        });
        h.StepFrames(1);
        // The view's own object under the left eye, as the support places it.
        h.Build([&] {
            auto view = Engine::Resources::Load<Engine::Template>("OutOfBoundsView");
            Engine::GameObject* go = Engine::Instantiate(view, left->transform());
            handler = go->GetComponent<OutOfBoundsHandler>();
            // Activated explicitly, so the handler runs whether or not the template is stored
            // active.
            go->SetActive(true);
        });
        h.StepFrames(1);
    }
    // The installed registry outlives a single test unless it is taken out, and the next test must
    // not reach this fixture's one.
    void TearDown() override { Zorvik::ExperienceCatalogue::Install(nullptr); }

    // Gives the cameras a sky clear, a tinted background and an unusual mask. None of these equals
    // its black-view counterpart, so a setting that was not restored shows up.
    Engine::Camera* Camera(const char* name, Engine::GameObject* head) {
        auto* c = Engine::GameObject::Create(name, head->transform())->AddComponent<Engine::Camera>();
        c->clearFlags = Engine::CameraClearFlags::Skybox;
        c->backgroundColor = Engine::Color(0.2f, 0.3f, 0.4f, 1);
        c->cullingMask = 0x1234;
        return c;
    }
    void LoadExperience(const std::string& id) {
        // Set before the event is sent, so a listener that asks the registry while handling Loaded
        // already sees the new id.
        registry->current = id;
        Zorvik::ExperienceCatalogue::Loaded e;
        Zorvik::EventHandlers::Send(e);
    }
    // The position is relative to the head object, whose origin stands for the seat, so the
    // vector's length is the distance from it in metres. The frame lets the handler react before
    // the caller checks anything.
    void EyeAt(const Vector3& local) {
        left->transform()->SetLocalPosition(local);
        h.StepFrames(1);
    }
    // Ties the tracking state to the fixture's platform, so flipping platform.tracked simulates a
    // loss. Tests that don't call this run without a support.
    Zorvik::PositionalTrackingSupport* Support() {
        Zorvik::PositionalTrackingSupport* s = nullptr;
        h.Build([&] { s = Zorvik::PositionalTrackingSupport::Load(&platform, false); });
        return s;
    }
    // A canvas reference that is empty counts as not shown.
    bool Shown(const Engine::Ref<Engine::GameObject>& canvas) const { return canvas && canvas->activeSelf(); }
    // Looks at the clear mode and colour only; the culling mask is compared separately where it
    // matters.
    bool Black(const Engine::Camera* c) const {
        return c->clearFlags == Engine::CameraClearFlags::SolidColor && c->backgroundColor == Engine::Color(0, 0, 0, 1);
    }

    ZorvikTest::RuntimeHarness h;
    // Shared with the catalogue while installed; the fixture keeps its own reference so that tests
    // can change the answers afterwards.
    std::shared_ptr<Registry> registry = std::make_shared<Registry>();
    Platform platform;
    // The one eye the tests move. Like the pointers below it, it refers to an object in the
    // harness scene and owns nothing.
    Engine::Camera* left = nullptr;
    Zorvik::CameraPostRender* hook = nullptr;
    Zorvik::ScreenFade* fade = nullptr;
    OutOfBoundsHandler* handler = nullptr;
};

TEST_F(Bounds, TheFadeStartsAndTheViewGoesOutAtEachExperiencesBounds) {
    struct Case {
        const char* experience;
        float distance;
        float alpha;
        State state;
    };
    // The rows fit a linear fade from 0.4 to 0.5 m for Library and from 0.8 to 1.0 m for
    // VuzIvorada360: at 0.45 m, (0.45 - 0.4) / 0.1 = 0.5, and at 0.9 m, (0.9 - 0.8) / 0.2 = 0.5.
    // Full fade comes slightly before the state changes. The last row needs its place after the
    // others: 0.9 m was only half faded a moment ago, so it shows that loading Library again
    // brings the tighter bounds back.
    const Case cases[] = {
        {"Library", 0.39f, 0.0f, State::Tracked},        {"Library", 0.45f, 0.5f, State::Tracked},
        {"Library", 0.505f, 1.0f, State::Tracked},       {"Library", 0.515f, 1.0f, State::OutOfBounds},
        {"VuzIvorada360", 0.79f, 0.0f, State::Tracked},  {"VuzIvorada360", 0.9f, 0.5f, State::Tracked},
        {"VuzIvorada360", 1.015f, 1.0f, State::Tracked}, {"VuzIvorada360", 1.025f, 1.0f, State::OutOfBounds},
        {"Library", 0.9f, 1.0f, State::OutOfBounds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.experience) + " at " + std::to_string(c.distance));
        LoadExperience(c.experience);
        EyeAt(Vector3(c.distance, 0, 0));
        EXPECT_EQ(handler->State, c.state);
        ASSERT_TRUE(handler->fade);
        EXPECT_NEAR(handler->fade->GetAlpha(), c.alpha, 1e-4);
    }
}

TEST_F(Bounds, StepBackWithTrackedHandsHalvesTheBounds) {
    Zorvik::PositionalTrackingSupport* s = Support();
    h.StepFrames(1);
    EyeAt(Vector3(0, 0, -0.26f));
    EXPECT_EQ(handler->State, State::Tracked) << "without hands the default bounds hold";
    EXPECT_NEAR(handler->fade->GetAlpha(), 0.0f, 1e-4);

    h.Build([&] {
        // One tracked hand is enough; the right controller stays unset.
        s->LeftController = Engine::GameObject::Create("Hand")->AddComponent<Zorvik::TrackedController>();
    });
    EyeAt(Vector3(0, 0, -0.19f));
    EXPECT_NEAR(handler->fade->GetAlpha(), 0.0f, 1e-4);
    // The halved fade runs from 0.2 to 0.25 m, so 0.225 m is its midpoint and gives an alpha of
    // 0.5.
    EyeAt(Vector3(0, 0, -0.225f));
    EXPECT_NEAR(handler->fade->GetAlpha(), 0.5f, 1e-3) << "the fade starts at 0.2 m";
    EXPECT_EQ(handler->State, State::Tracked);
    EyeAt(Vector3(0, 0, -0.26f));
    EXPECT_EQ(handler->State, State::OutOfBounds) << "out at 0.255 m";
    // The same distance as the step before, but forwards, so only the direction can account for
    // the different result.
    EyeAt(Vector3(0, 0, 0.26f));
    EXPECT_EQ(handler->State, State::Tracked) << "leaning forward keeps the full bounds";
}

TEST_F(Bounds, LostTrackingCountsOnlyAfterHalfASecondAndTheFadeHoldsMeanwhile) {
    Support();
    EyeAt(Vector3(0.45f, 0, 0));
    ASSERT_NEAR(handler->fade->GetAlpha(), 0.5f, 1e-4);

    platform.tracked = false;
    // Short of the half second, so the state, the fade and the cameras must all look as if
    // tracking had never stopped.
    h.StepSeconds(0.4);
    EXPECT_EQ(handler->State, State::Tracked);
    EXPECT_NEAR(handler->fade->GetAlpha(), 0.5f, 1e-4) << "the fade holds its alpha during the loss";
    EXPECT_FALSE(Black(left));
    platform.tracked = true;
    // Well inside the bounds, so in the second loss the full fade and black view can come only
    // from the lost tracking, not from distance.
    EyeAt(Vector3(0.2f, 0, 0));
    EXPECT_NEAR(handler->fade->GetAlpha(), 0.0f, 1e-4);

    platform.tracked = false;
    h.StepSeconds(0.52);
    EXPECT_EQ(handler->State, State::TrackingLost);
    EXPECT_FLOAT_EQ(handler->fade->GetAlpha(), 1.0f);
    EXPECT_TRUE(Shown(handler->TrackingLostCanvas));
    EXPECT_FALSE(Shown(handler->OutOfBoundsCanvas));
    EXPECT_EQ(handler->TrackingLostText->text, "Tracking lost here");
    EXPECT_TRUE(Black(left));

    platform.tracked = true;
    h.StepFrames(1);
    EXPECT_EQ(handler->State, State::Tracked) << "back to the distance test at once";
    EXPECT_FALSE(Shown(handler->TrackingLostCanvas));
    EXPECT_FALSE(Black(left));
}

TEST_F(Bounds, TheBlackViewIsAppliedOncePerEntryAndRestoredExactly) {
    const Engine::Camera* cams[] = {left, Zorvik::Head::instance()->RightEye(), Zorvik::Head::instance()->MonoCamera()};
    // While the view is black only these two layers are drawn, so the mask is exactly two bits.
    const int expectedMask = (1 << Engine::LayerMask::NameToLayer("Overlay")) |
                             (1 << Engine::LayerMask::NameToLayer("Local Avatar"));
    // The second pass shows that the cameras' settings are saved afresh on each entry and that a
    // restore leaves the handler ready for the next one.
    for (int entry = 0; entry < 2; ++entry) {
        SCOPED_TRACE(entry);
        EyeAt(Vector3(0.6f, 0, 0));
        // If the settings were saved again on each of these frames, the black values would
        // overwrite the originals and the restore below would bring back black.
        h.StepFrames(5);  // out of bounds is handled every frame
        for (const Engine::Camera* c : cams) {
            EXPECT_TRUE(Black(c));
            EXPECT_EQ(c->cullingMask, expectedMask);
        }
        EXPECT_FALSE(hook->Enabled);
        EyeAt(Vector3(0.1f, 0, 0));
        for (const Engine::Camera* c : cams) {
            EXPECT_EQ(c->clearFlags, Engine::CameraClearFlags::Skybox);
            EXPECT_EQ(c->backgroundColor, Engine::Color(0.2f, 0.3f, 0.4f, 1));
            EXPECT_EQ(c->cullingMask, 0x1234);
        }
        EXPECT_TRUE(hook->Enabled);
    }
}

TEST_F(Bounds, LookingBackTowardsTheSeatSwapsTheCanvasAtACosineOfPointEightFive) {
    EyeAt(Vector3(0.6f, 0, 0));  // the head's origin lies along -x
    struct Case {
        float yaw;  // degrees from looking straight back
        bool original;
    };
    // The cosine of 30 degrees is about 0.866, above 0.85, and that of 35 degrees is about 0.819,
    // below it, so these two cases enclose the limit.
    for (const Case c : {Case{0, true}, Case{30, true}, Case{35, false}, Case{90, false}}) {
        SCOPED_TRACE(c.yaw);
        // A yaw of -90 turns the eye's forward from +z to -x, straight at the seat, and the case's
        // angle is added to that.
        left->transform()->SetLocalRotation(Engine::Quaternion::Euler(0, -90 + c.yaw, 0));
        h.StepFrames(1);
        EXPECT_EQ(Shown(handler->OriginalPositionCanvas), c.original);
        EXPECT_EQ(Shown(handler->OutOfBoundsCanvas), !c.original);
        EXPECT_FALSE(Shown(handler->TrackingLostCanvas));
    }
    // The last case left the eye facing +z, so an arrow along -x follows the seat and not the
    // gaze.
    const Vector3 arrow = handler->DirectionArrow->transform()->forward();
    EXPECT_NEAR(arrow.x, -1.0f, 1e-3) << "the arrow points back towards the seat";
}

TEST_F(Bounds, OverrideHideHidesTheCanvasesWhileTheBlackViewAndTheFadeStay) {
    EyeAt(Vector3(0.6f, 0, 0));
    ASSERT_TRUE(Shown(handler->OutOfBoundsCanvas));
    handler->OverrideHide(true);
    // Checked with no frame in between: hiding takes effect inside the call. The frames after it
    // show that the handler's own update does not bring the canvas back.
    EXPECT_FALSE(Shown(handler->OutOfBoundsCanvas));
    h.StepFrames(3);
    EXPECT_FALSE(Shown(handler->OutOfBoundsCanvas));
    EXPECT_FALSE(Shown(handler->OriginalPositionCanvas));
    EXPECT_TRUE(Black(left));
    EXPECT_FLOAT_EQ(handler->fade->GetAlpha(), 1.0f);
    handler->OverrideHide(false);
    h.StepFrames(1);
    EXPECT_TRUE(Shown(handler->OutOfBoundsCanvas));
}

TEST_F(Bounds, WhileAnExperienceLoadsNoCanvasShowsButTheViewIsBlackAndInputOff) {
    // Set before the eye moves, so the handler already finds the experience loading when it goes
    // out of bounds.
    registry->loading = true;
    EyeAt(Vector3(0.6f, 0, 0));
    EXPECT_FALSE(Shown(handler->OutOfBoundsCanvas));
    EXPECT_FALSE(Shown(handler->OriginalPositionCanvas));
    EXPECT_TRUE(Black(left));
    EXPECT_TRUE(Zorvik::InteractionController::inputDisabled());
}

TEST_F(Bounds, WithoutTheSupportTheMessagesUseTheFallbackButton) {
    // Both setters are called while in bounds; the texts are read after going out, where each
    // message is a first half, the button name and a second half.
    handler->SetControllerRecenterButton("Trigger");
    handler->SetControllerTrackingLostMessage("Lost");
    EyeAt(Vector3(0.6f, 0, 0));
    EXPECT_EQ(handler->OutOfBoundsText->text, Text(Zorvik::LocalizedStrings::Menu_OutOfBoundsOne) + "Trigger" +
                                                  Text(Zorvik::LocalizedStrings::Menu_OutOfBoundsTwo));
    EXPECT_EQ(handler->OriginalPositionText->text,
              Text(Zorvik::LocalizedStrings::Menu_OrigPosOne) + "Trigger" + Text(Zorvik::LocalizedStrings::Menu_OrigPosTwo));
    // The tracking-lost text is filled in as well, although the state here is out of bounds.
    EXPECT_EQ(handler->TrackingLostText->text, "Lost");
    EXPECT_FALSE(handler->OutOfBoundsImage->gameObject()->activeSelf()) << "no icon: the images hide";
}

// The handler holds one block of the shared input count while out of bounds
// and gives back only that one, on return and on Disable.
TEST_F(Bounds, AnotherHoldersInputBlockSurvivesReturnAndDisable) {
    // Stands for some other part of the program that blocks input, raising the shared count to 1
    // before the handler adds anything.
    Zorvik::InteractionController::DisableInput();
    EyeAt(Vector3(0.6f, 0, 0));
    // The extra frames show that the handler takes its block once per exit; one block per frame
    // would push the count past 3.
    h.StepFrames(3);
    EXPECT_EQ(Zorvik::InteractionController::inputDisabledCount(), 3) << "this holder's, the covered fade's, the handler's";
    EyeAt(Vector3(0.1f, 0, 0));
    h.StepFrames(1);
    EXPECT_EQ(Zorvik::InteractionController::inputDisabledCount(), 1);
    // A release repeated on each frame in bounds would use up the other holder's block and bring
    // the count to 0.
    h.StepFrames(2);
    EXPECT_EQ(Zorvik::InteractionController::inputDisabledCount(), 1) << "staying in bounds gives back nothing more";

    EyeAt(Vector3(0.6f, 0, 0));
    // Called while still out of bounds, so the handler has to give back its block here without
    // ever seeing a return.
    handler->Disable();
    h.StepFrames(1);
    EXPECT_EQ(Zorvik::InteractionController::inputDisabledCount(), 1);
    EXPECT_TRUE(Zorvik::InteractionController::inputDisabled());
}

TEST_F(Bounds, DisableRemovesTheFadeLayerAndRestoresTheCameras) {
    EyeAt(Vector3(0.6f, 0, 0));
    ASSERT_EQ(fade->stack().size(), 1u);
    // The eye stays at 0.6 m, so the cleared fade and the restored cameras come from Disable
    // itself and not from a return into bounds.
    handler->Disable();
    h.StepFrames(1);
    EXPECT_FALSE(handler->gameObject()->activeSelf());
    EXPECT_TRUE(fade->stack().empty());
    EXPECT_FALSE(Black(left));
    EXPECT_EQ(left->cullingMask, 0x1234);

    // Disable left the object inactive but alive, so the same handler can be switched on again and
    // must go through a full entry.
    handler->gameObject()->SetActive(true);
    EyeAt(Vector3(0.6f, 0, 0));
    EXPECT_EQ(fade->stack().size(), 1u) << "enabling again adds a new layer";
    EXPECT_TRUE(Black(left));
}

}  // namespace
