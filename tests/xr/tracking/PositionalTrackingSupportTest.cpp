// The tracking support against a scripted headset platform: loading, the
// recentre hold, the prompt and the delayed focus change, controllers made
// and destroyed with the tracked hands, and the input block it takes.

#include "xr/tracking/PositionalTrackingSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "avatar/live/AvatarIK.h"
#include "backend/Profile.h"
#include "menus/SystemMenu.h"
#include "onboarding/Onboarding.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/LocalString.h"
#include "foundation/SceneObjectExt.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/input/InputDevice.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Text.h"
#include "platform/xr/TrackedPoseDriver.h"
#include "support/ScriptedTrackablePlatform.h"
#include "foundation/ObjectSync.h"
#include "xr/tracking/HandsTracked.h"
#include "support/AvatarRig.h"
#include "support/NotificationDriver.h"
#include "support/RealityScript.h"
#include "support/RuntimeHarness.h"
#include "support/XRScript.h"
#include "ui/input/InputHandler.h"
#include "ui/input/InteractionController.h"
#include "xr/fade/ScreenFade.h"
#include "xr/head/CameraRig.h"
#include "xr/head/Head.h"
#include "xr/input/DragToLook.h"
#include "xr/reality/ViewModeChanged.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace {

using Zorvik::IKNode;
using Zorvik::PositionalTrackingSupport;
using ViewMode = Zorvik::ViewModeChanged::ViewMode;

// Only a Head device is described, so no hand in these tests comes from the XR input: hands appear
// when a test sets platform.nodes.
constexpr const char* kDevice =
    R"({"device": {"uniqueIdentifier": "pts"}, "xr": {"loaders": [{"name": "Viewer", "display": "Viewer Display",
        "input": "Viewer Input", "devices": ["Head"], "originModes": ["Device", "Floor"], "origin": "Floor"}]}})";

using ScriptedPlatform = ZorvikTest::ScriptedTrackablePlatform;

// SetUp does not hand this to the platform. A test that wants controllers puts it in
// platform.controller first, and the missing-template test relies on that gap.
std::shared_ptr<Engine::Template> ControllerTemplate() { return ZorvikTest::TrackedControllerTemplate(); }

// A model of two renderers, each on the stock material.
std::shared_ptr<Engine::Template> ModelTemplate(const std::string& name) {
    // Both renderers name the same resource, so a test can tell a private copy of the material
    // from the stock one by comparing pointers.
    const nlohmann::json renderer = {{"type", "Engine.MeshRenderer"},
                                     {"fields", {{"sharedMaterials", {{{"resource", "hubMaterial"}}}}}}};
    // The child is inactive on purpose: a search that skips inactive objects would find one
    // renderer here instead of two.
    return Engine::Template::FromJson(
        {{"name", name},
         {"components", {renderer}},
         {"children", {{{"name", "Part"}, {"active", false}, {"components", {renderer}}}}}});
}

// Every test gets its own harness, scene and scripted platform. The scene starts in the magic
// window and without a Profile, so a test first picks the view and the onboarding state it needs,
// then loads the support, then changes platform fields or sends events and steps frames to see the
// effect.
class TrackingSupport : public ::testing::Test {
protected:
    TrackingSupport() : h(Options()) {}

    // Static because it runs in the initialiser of h, before the members declared after h exist.
    static ZorvikTest::HarnessOptions Options() {
        ZorvikTest::HarnessOptions o;
        o.deviceDescription = kDevice;
        return o;
    }

    void SetUp() override {
        platform.active.Controller = Zorvik::SupportedControls::RiftTouch;
        platform.active.RecenterButton = "Grip";
        // References between the components are wired in the same callback that creates them. The
        // first frame comes only at the end of SetUp, so no frame sees a Head without its rig or
        // its drag.
        h.Build([&] {
            body = Engine::GameObject::Create("Body");
            auto* head = Engine::GameObject::Create("Head", body->transform());
            auto* rig = head->AddComponent<Zorvik::CameraRig>();
            rig->MonoCamera = Engine::GameObject::Create("Mono", head->transform())->AddComponent<Engine::Camera>();
            rig->leftEye = Engine::GameObject::Create("Left", head->transform())->AddComponent<Engine::Camera>();
            rig->rightEye = Engine::GameObject::Create("Right", head->transform())->AddComponent<Engine::Camera>();
            // Kept in the fixture so that the magic window test can turn it away from identity and
            // watch the hold bring it back.
            drag = Engine::GameObject::Create("DragLook", head->transform())->AddComponent<Zorvik::DragToLook>();
            head->AddComponent<Zorvik::ScreenFade>();
            auto* h2 = head->AddComponent<Zorvik::Head>();
            h2->CameraRig = rig;
            h2->DragLook = drag;
            // The select button test reads its result from InputHandler::instance(), which has to
            // exist before the support feeds it.
            Engine::GameObject::Create("Input")->AddComponent<Zorvik::InputHandler>();
            ZorvikTest::EnsureRealitySwitch();
        });
        // Every applied view change is recorded, so an empty modes proves that no change was sent,
        // not just that the final view looks right. The number in the key tells this handler from
        // those that tests add under the same owner with 2 and 3.
        Zorvik::EventHandlers::Add(Zorvik::Handler<void(const void*, Zorvik::ViewModeChanged&)>(
            Zorvik::HandlerKey{this, 1}, [this](const void*, Zorvik::ViewModeChanged& e) { modes.push_back(e.mode); }));
        h.StepFrames(1);
    }

    // The headset view: the stereo display runs in the virtual reality.
    void HeadsetView() {
        // Both settings are needed for the headset view; later a test turns stereo off alone and
        // is back in the magic window.
        ZorvikTest::SetCurrentReality(Zorvik::ZorvikDynamicReality::Reality::Virtual);
        ZorvikTest::SetStereo(true);
        // A failed ASSERT returns from this helper only, so the calling test would still run on.
        ASSERT_FALSE(Zorvik::ZorvikDynamicReality::isMagicWindow());
    }

    // Until this has run, a request for the flat view is turned into a gain of focus. It may come
    // after the support is loaded, as long as it precedes the first request that has to apply.
    void OnboardingDone() {
        h.Build([] {
            auto* profile = Engine::GameObject::Create("Profile")->AddComponent<Zorvik::Profile>();
            profile->profile = nlohmann::json{{"completed", {{"onboarding", true}}}};
        });
    }

    // The support keeps the pointer to platform, so later writes to the platform's fields steer
    // the support that is already loaded. One frame follows the load, so a test's own steps start
    // after the first update.
    PositionalTrackingSupport* LoadSupport() {
        PositionalTrackingSupport* s = nullptr;
        h.Build([&] { s = PositionalTrackingSupport::Load(&platform, true); });
        h.StepFrames(1);
        return s;
    }

    // The local user's avatar, as its template and network start make it.
    AvatarRig::Rig LocalAvatar() {
        // The IK reference is set before _internal_init runs, and two frames follow. After that
        // the avatar is LocalInstance(), which the tests that depend on it assert for themselves.
        AvatarRig::Rig avatar;
        h.Build([&] { avatar = AvatarRig::Build(true, "Me"); });
        avatar.avatar->m_ik = Engine::Ref<Zorvik::AvatarIK>(avatar.ik);
        avatar.avatar->_internal_init();
        h.StepFrames(2);
        return avatar;
    }

    // The key is down for exactly one stepped frame. That frame counts towards any delay the key
    // press starts.
    void PressReturn() {
        Engine::InputDevice::Instance().SetKey(Engine::KeyCode::Return, true);
        h.StepFrames(1);
        Engine::InputDevice::Instance().SetKey(Engine::KeyCode::Return, false);
    }

    ZorvikTest::RuntimeHarness h;
    ScriptedPlatform platform;
    Engine::GameObject* body = nullptr;
    Zorvik::DragToLook* drag = nullptr;
    std::vector<ViewMode> modes;
};

TEST_F(TrackingSupport, LoadMakesOneSupportUnderTheBodyAndASecondLoadReturnsIt) {
    PositionalTrackingSupport* first = LoadSupport();
    ASSERT_TRUE(first);
    h.ExpectLogged("Adding Positional Tracking Support.");
    EXPECT_EQ(first->transform()->parent(), body->transform());
    EXPECT_EQ(first->Platform, &platform);
    EXPECT_TRUE(first->CanChangeViewMode);
    EXPECT_TRUE(PositionalTrackingSupport::VRModeEnabled());
    EXPECT_TRUE(first->usefingers);
    // A missing string becomes "?" here, so it fails as a plain text mismatch instead of reading
    // an empty optional.
    EXPECT_EQ(first->MonoCanvasText->text,
              Zorvik::LocalString::Get(Zorvik::LocalizedStrings::Notifications_MonoPrompt).value_or("?"));
    EXPECT_FALSE(first->MonoCanvas->activeSelf()) << "the prompt waits for the headset to come off";

    PositionalTrackingSupport* second = nullptr;
    // The second call passes false where the first passed true, and still gets the existing object
    // back with a warning.
    h.Build([&] { second = PositionalTrackingSupport::Load(&platform, false); });
    EXPECT_EQ(second, first);
    h.ExpectLogged("PositionalTrackingSupport already instantiated.", Engine::LogType::Warning);
}

TEST_F(TrackingSupport, HoldingTheRecentreGestureRecentresOncePerHoldOfOneAndAHalfSeconds) {
    HeadsetView();
    LoadSupport();
    // Recentres are counted as a difference, so any that happened while loading do not disturb the
    // result.
    const int before = platform.recenters;
    platform.recentering = true;
    // Three seconds is twice the 1.5 s hold. A timer that simply restarted after firing would
    // recentre a second time here.
    h.StepSeconds(3.0);
    EXPECT_EQ(platform.recenters - before, 1) << "a 3 s hold recentres once";

    // One frame without the gesture ends the hold and arms the next one. Without it the support
    // would still be in the hold that has already been used.
    platform.recentering = false;
    h.StepFrames(1);
    platform.recentering = true;
    h.StepSeconds(1.4);
    EXPECT_EQ(platform.recenters - before, 1) << "not before 1.5 s";
    // The new hold now stands at 1.4 + 0.2 = 1.6 s, just past the limit.
    h.StepSeconds(0.2);
    EXPECT_EQ(platform.recenters - before, 2) << "a new hold recentres again";
}

TEST_F(TrackingSupport, InTheMagicWindowTheHoldRecentresDragToLookNotThePlatform) {
    LoadSupport();
    ASSERT_TRUE(Zorvik::ZorvikDynamicReality::isMagicWindow());
    // A yaw of 40 degrees gives the hold something to undo; starting from identity the last check
    // would pass even if nothing happened.
    drag->m_rotation = Engine::Quaternion::Euler(0, 40, 0);
    const int before = platform.recenters;
    platform.recentering = true;
    h.StepSeconds(1.6);
    EXPECT_EQ(platform.recenters, before);
    EXPECT_NEAR(Engine::Quaternion::Angle(drag->m_rotation, Engine::Quaternion::identity), 0.0f, 0.01f);
}

// This follows the whole path from the prompt to the flat view: the headset comes off, the prompt
// takes the UI input, Return starts the delay, and the change then sends its event, toggles the
// platform, hides the prompt, turns drag to look on and posts a notification.
TEST_F(TrackingSupport, TakingTheHeadsetOffShowsThePromptAndReturnSwitchesToTheFlatViewHalfASecondLater) {
    HeadsetView();
    OnboardingDone();
    // The notification side has to be running before the view changes, since the test ends by
    // reading what was shown.
    h.Build([] { ZorvikTest::NotificationDriver::Add(); });
    ZorvikTest::NotificationDriver::Resume();
    PositionalTrackingSupport* s = LoadSupport();
    const int toggles = platform.toggles;

    s->HMDUnmounted();
    h.StepFrames(1);
    EXPECT_TRUE(s->MonoCanvas->activeSelf());
    EXPECT_TRUE(Zorvik::InteractionController::inputDisabled()) << "UI input is held off under the prompt";

    PressReturn();
    // The frame inside PressReturn plus 0.45 s stays short of the 0.5 s delay, so the view must
    // still be the headset's.
    h.StepSeconds(0.45);
    EXPECT_TRUE(modes.empty()) << "nothing before 0.5 s";
    EXPECT_TRUE(PositionalTrackingSupport::VRModeEnabled());
    // Polling for the event avoids assuming which frame crosses 0.5 s.
    ASSERT_TRUE(h.RunUntil([&] { return !modes.empty(); }, 10));
    EXPECT_EQ(modes, (std::vector<ViewMode>{ViewMode::Mono}));
    EXPECT_FALSE(PositionalTrackingSupport::VRModeEnabled());
    EXPECT_EQ(platform.toggles - toggles, 1);
    EXPECT_FALSE(s->MonoCanvas->activeSelf());
    EXPECT_TRUE(Zorvik::DragToLook::Active());
    // The input block is checked one frame after the change, not together with the event.
    h.StepFrames(1);
    EXPECT_FALSE(Zorvik::InteractionController::inputDisabled()) << "the prompt's block is given back";
    const std::string magic =
        Zorvik::LocalString::Get(Zorvik::LocalizedStrings::Notifications_EnteredMagic).value_or("?");
    const auto shown = ZorvikTest::NotificationDriver::Shown(h);
    // The notification is matched as part of a line, so other text around the message does not
    // matter.
    EXPECT_NE(std::find_if(shown.begin(), shown.end(),
                           [&](const std::string& line) { return line.find(magic) != std::string::npos; }),
              shown.end())
        << "shown: " << ::testing::PrintToString(shown);
}

TEST_F(TrackingSupport, BeforeOnboardingEndsThereIsNoPromptAndEveryRequestKeepsTheHeadsetView) {
    HeadsetView();
    PositionalTrackingSupport* s = LoadSupport();
    s->HMDUnmounted();
    h.StepFrames(1);
    EXPECT_FALSE(s->MonoCanvas->activeSelf());

    // The first argument is the focus asked for: false asks for the flat view, true for the
    // headset view. The refusal shows at once in m_hasFocus, before any delay has run.
    s->ChangeFocus(false, false);
    EXPECT_TRUE(s->m_hasFocus) << "a change onboarding does not allow becomes a gain of focus";
    // Twice the 0.5 s delay, so a change that was merely late would have arrived by now.
    h.StepSeconds(1.0);
    EXPECT_TRUE(modes.empty());
    EXPECT_TRUE(PositionalTrackingSupport::VRModeEnabled());
}

TEST_F(TrackingSupport, OfTwoFocusRequestsWithinHalfASecondOnlyTheSecondApplies) {
    HeadsetView();
    OnboardingDone();
    PositionalTrackingSupport* s = LoadSupport();

    // The flat view is asked for at 0 s and the headset view at 0.3 s. The first request would
    // have applied at 0.5 s. The second asks for the view already in use, so no event comes at
    // all.
    s->ChangeFocus(false, false);
    h.StepSeconds(0.3);
    s->ChangeFocus(true, false);
    h.StepSeconds(1.5);
    EXPECT_TRUE(modes.empty()) << "the flat view asked first never applies";

    // The same timing the other way round. The flat view is asked for at 0.3 s and so is due at
    // 0.8 s: nothing may have happened at 0.7 s, though 0.5 s have passed since the first request,
    // and at 0.9 s it must have applied.
    s->ChangeFocus(true, false);
    h.StepSeconds(0.3);
    s->ChangeFocus(false, false);
    h.StepSeconds(0.4);
    EXPECT_TRUE(modes.empty()) << "the delay runs from the second request";
    h.StepSeconds(0.2);
    EXPECT_EQ(modes, (std::vector<ViewMode>{ViewMode::Mono}));
}

TEST_F(TrackingSupport, TrackedHandsMakeAndDestroyTheirControllersAndModels) {
    // The templates are in place before the hands are reported, because controller and model are
    // both made in the frame that sees the change of nodes.
    platform.controller = ControllerTemplate();
    platform.leftModel = ModelTemplate("LeftModel");
    platform.rightModel = ModelTemplate("RightModel");
    PositionalTrackingSupport* s = LoadSupport();

    // The nodes are bit flags, so both hands can appear in one change. TrackedControllers()
    // answers in the same form.
    platform.nodes = IKNode::Left_Hand | IKNode::Right_Hand;
    h.StepFrames(1);
    ASSERT_TRUE(s->LeftController);
    ASSERT_TRUE(s->RightController);
    EXPECT_EQ(s->LeftController->gameObject()->name(), "Tracked Controller (Left)");
    EXPECT_EQ(s->RightController->gameObject()->name(), "Tracked Controller (Right)");
    EXPECT_EQ(s->LeftController->transform()->parent(), s->transform());
    EXPECT_EQ(s->LeftController->GetComponent<Engine::TrackedPoseDriver>()->poseSource(),
              Engine::TrackedPoseDriver::TrackedPose::LeftPose);
    EXPECT_EQ(s->RightController->GetComponent<Engine::TrackedPoseDriver>()->poseSource(),
              Engine::TrackedPoseDriver::TrackedPose::RightPose);
    EXPECT_EQ(s->TrackedControllers(), IKNode::Left_Hand | IKNode::Right_Hand);

    // One new material, shared by every renderer of the model (inactive ones too).
    ASSERT_TRUE(s->m_right_model.m_instance);
    EXPECT_EQ(s->m_right_model.m_instance->transform()->parent(), s->RightController->transform());
    // The argument true includes inactive objects; without it the inactive Part would be left out
    // and the count would be 1.
    const auto renderers = s->m_right_model.m_instance->GetComponentsInChildren<Engine::Renderer>(true);
    ASSERT_EQ(renderers.size(), 2u);
    ASSERT_TRUE(s->m_right_model.m_instance_material);
    for (const Engine::Renderer* r : renderers) {
        EXPECT_EQ(r->sharedMaterials().front(), s->m_right_model.m_instance_material);
        EXPECT_EQ(r->sortingOrder, 201) << "drawn over the hand";
    }
    EXPECT_NE(s->m_right_model.m_instance_material, Engine::Resources::Load<Engine::Material>("hubMaterial"))
        << "a copy: fading one model leaves the stock material alone";

    // These references turn false once their object is destroyed, so they can be tested after the
    // hand has gone, when a plain pointer could not be used.
    Engine::Ref<Engine::GameObject> left(s->LeftController->gameObject());
    Engine::Ref<Engine::GameObject> right(s->RightController->gameObject());
    Engine::Ref<Engine::GameObject> rightModel(s->m_right_model.m_instance.get());
    // Only the right hand's bit is cleared. The left controller must remain the very same object,
    // not an equal one made again.
    platform.nodes = IKNode::Left_Hand;
    h.StepFrames(2);
    EXPECT_FALSE(right) << "the right controller goes";
    EXPECT_FALSE(rightModel) << "and its model";
    EXPECT_FALSE(s->RightController);
    EXPECT_FALSE(s->m_right_model.m_instance_material);
    EXPECT_TRUE(left) << "the left one stays";
    EXPECT_EQ(s->LeftController->gameObject(), left.get());

    // The hand's return builds a fresh controller and model, since the earlier ones were destroyed
    // and not merely hidden.
    platform.nodes = IKNode::Left_Hand | IKNode::Right_Hand;
    h.StepFrames(1);
    ASSERT_TRUE(s->RightController) << "a new right controller";
    EXPECT_TRUE(s->m_right_model.m_instance);
    EXPECT_EQ(s->LeftController->gameObject(), left.get());
    h.ExpectNoErrors();
}

TEST_F(TrackingSupport, AMissingControllerTemplateMakesNoControllerAndTheNextChangeTriesAgain) {
    PositionalTrackingSupport* s = LoadSupport();
    // A hand is reported while platform.controller is still unset. The support logs an error and
    // leaves RightController empty, without creating a partial controller.
    platform.nodes = IKNode::Right_Hand;
    h.StepFrames(1);
    EXPECT_FALSE(s->RightController);
    EXPECT_EQ(h.LogCount("PositionalTrackingSupport: the platform has no controller template", Engine::LogType::Error),
              1);

    platform.controller = ControllerTemplate();
    // The nodes go through None because the support acts on a change: with the right hand still
    // reported, supplying the template alone would be no reason to try again.
    platform.nodes = IKNode::None;
    h.StepFrames(1);
    platform.nodes = IKNode::Right_Hand;
    h.StepFrames(1);
    EXPECT_TRUE(s->RightController);
    EXPECT_FALSE(s->m_right_model.m_instance_material) << "no model from the platform: an empty object";
    EXPECT_TRUE(s->m_right_model.m_instance);
}

TEST_F(TrackingSupport, NonHandNodesAreRefusedWithTheirErrors) {
    // With a template present, the refusals below can only come from the node that is passed, not
    // from a missing controller.
    platform.controller = ControllerTemplate();
    PositionalTrackingSupport* s = LoadSupport();
    s->destroyController(IKNode::None);
    h.ExpectLogged("Invalid controller passed!", Engine::LogType::Error);
    EXPECT_EQ(s->getObjectOnHand(IKNode::None, "Pointer"), nullptr);
    h.ExpectLogged("Trying to get a non-hand IKNode object!", Engine::LogType::Error);
    EXPECT_EQ(s->getObjectOnHand(IKNode::Left_Hand, "Pointer"), nullptr) << "no controller: none, without an error";
    // A non-hand node still yields a controller along with its error, but it is stored as neither
    // the left nor the right one.
    Zorvik::TrackedController* odd = s->createController(IKNode::None);
    h.ExpectLogged("Can't create controller for non-hand IK Node?", Engine::LogType::Error);
    EXPECT_TRUE(odd);
    EXPECT_FALSE(s->LeftController);
    EXPECT_FALSE(s->RightController);
}

// The prompt takes one block of the shared input count and gives back only
// that one; a lost and regained focus gives back nothing it did not take.
TEST_F(TrackingSupport, AnotherHoldersInputBlockSurvivesThePromptAndRegainedFocus) {
    HeadsetView();
    OnboardingDone();
    PositionalTrackingSupport* s = LoadSupport();
    // The block is taken after the load and belongs to nobody in the support, so the count has to
    // come back to 1, not to 0, once the prompt has gone.
    Zorvik::InteractionController::DisableInput();  // another holder (the fade, start-up, a pane)
    ASSERT_EQ(Zorvik::InteractionController::inputDisabledCount(), 1);

    s->HMDUnmounted();
    // Several frames pass with the prompt up. Taking a block in each of them would push the count
    // above 2, and a single release could not undo that.
    h.StepFrames(3);
    EXPECT_EQ(Zorvik::InteractionController::inputDisabledCount(), 2) << "one block, however many frames";
    s->HMDMounted();
    h.StepFrames(2);
    EXPECT_EQ(Zorvik::InteractionController::inputDisabledCount(), 1);

    // No prompt is up and the support holds no block. If regaining focus released one regardless,
    // these calls would use up the other holder's block and switch UI input on too early.
    for (int i = 0; i < 3; ++i) s->FocusAcquired();
    s->CheckFocus();
    h.StepFrames(2);
    EXPECT_EQ(Zorvik::InteractionController::inputDisabledCount(), 1);
    EXPECT_TRUE(Zorvik::InteractionController::inputDisabled());
}

// The count is shared and outlives the support. If the support went without returning its block,
// UI input would stay off with nobody left to release it.
TEST_F(TrackingSupport, DestroyingTheSupportGivesBackThePromptsBlock) {
    HeadsetView();
    OnboardingDone();
    PositionalTrackingSupport* s = LoadSupport();
    s->HMDUnmounted();
    h.StepFrames(2);
    ASSERT_EQ(Zorvik::InteractionController::inputDisabledCount(), 1);
    // The prompt is still up at this point, so the block must be returned by the destruction
    // itself; neither HMDMounted nor a focus change runs first.
    Engine::Object::Destroy(s->gameObject());
    h.StepFrames(1);
    EXPECT_FALSE(PositionalTrackingSupport::exists());
    EXPECT_EQ(Zorvik::InteractionController::inputDisabledCount(), 0);
}

TEST_F(TrackingSupport, TheSelectButtonReachesTheUIOnlyInTheHeadsetView) {
    // SetUp's controller is replaced before the load, so that the activation found below can be
    // traced to this platform.
    platform.active.Controller = Zorvik::SupportedControls::QuestTouch;
    LoadSupport();
    auto* input = Zorvik::InputHandler::instance();
    // The tap stays set for the rest of the test. It is ignored in the magic window and accepted
    // after the switch, so the view alone makes the difference.
    platform.selectTap = true;
    h.StepFrames(2);
    EXPECT_NE(input->GetActivation(), Zorvik::SupportedControls::QuestTouch) << "the magic window reads the screen";

    HeadsetView();
    h.StepFrames(1);
    EXPECT_EQ(input->GetActivation(), Zorvik::SupportedControls::QuestTouch);
}

TEST_F(TrackingSupport, TheFirstLocalAvatarSpawnMakesTheBoundsViewUnderTheLeftEye) {
    HeadsetView();
    PositionalTrackingSupport* s = LoadSupport();
    // Taken after the load, because making the bounds view recentres the platform once, and that
    // count is what shows how many views were made.
    const int recenters = platform.recenters;
    Zorvik::NetBehaviourAvatar::LocalAvatarSpawned spawned;
    // Both spawns arrive before any frame runs, so the second comes while the first is still
    // waiting to make its view.
    Zorvik::EventHandlers::Send(spawned);
    Zorvik::EventHandlers::Send(spawned);
    h.StepFrames(2);
    ASSERT_TRUE(s->m_outBoundsObj) << "two frames later";
    EXPECT_EQ(platform.recenters - recenters, 1) << "one view for two spawns";
    EXPECT_EQ(s->m_outBoundsObj->transform()->parent(), Zorvik::Head::instance()->LeftEye()->transform());
    EXPECT_FALSE(s->m_outBoundsObj->activeSelf());
    h.StepFrames(1);
    EXPECT_TRUE(s->m_outBoundsObj->activeSelf()) << "and active one frame after that";
    ASSERT_TRUE(s->GetBoundsHandle());

    // Moving the eye 0.7 to the side is enough to leave the bounds; putting it back at zero needs
    // two frames before the state reads Tracked again.
    Zorvik::Head::instance()->LeftEye()->transform()->SetLocalPosition(Engine::Vector3(0.7f, 0, 0));
    h.StepFrames(1);
    EXPECT_TRUE(s->isOutofBoundsOrLost());
    Zorvik::Head::instance()->LeftEye()->transform()->SetLocalPosition(Engine::Vector3::zero);
    h.StepFrames(2);
    EXPECT_FALSE(s->isOutofBoundsOrLost());
    EXPECT_EQ(s->m_last_state, Zorvik::OutOfBoundsHandler::TrackingState::Tracked);

    // Onboarding is completed only now, because the flat view asked for next would otherwise be
    // refused.
    OnboardingDone();
    s->ChangeFocus(false, false);
    h.StepSeconds(0.7);
    EXPECT_FALSE(s->m_outBoundsObj->activeSelf()) << "the flat view disables the bounds view";
    s->ChangeFocus(true, false);
    h.StepSeconds(0.7);
    EXPECT_TRUE(s->m_outBoundsObj->activeSelf()) << "the headset view brings it back";
}

TEST_F(TrackingSupport, AfterALoadALostFocusShowsThePrompt) {
    HeadsetView();
    OnboardingDone();
    PositionalTrackingSupport* s = LoadSupport();
    // Nobody calls HMDUnmounted here. The support learns of the lost focus by asking the platform
    // after the Loaded event, and the second Loaded clears the prompt in the same way.
    platform.focus = false;
    Zorvik::ExperienceCatalogue::Loaded loaded;
    Zorvik::EventHandlers::Send(loaded);
    h.StepFrames(4);
    EXPECT_TRUE(s->MonoCanvas->activeSelf());

    platform.focus = true;
    Zorvik::EventHandlers::Send(loaded);
    h.StepFrames(4);
    EXPECT_FALSE(s->MonoCanvas->activeSelf());
}

TEST_F(TrackingSupport, TheMagicWindowReleasesTheAvatarsHandsAndSendsOneInactive) {
    std::vector<bool> sent;
    Zorvik::EventHandlers::Add(Zorvik::Handler<void(const void*, PositionalTrackingSupport::TrackedControllerActive&)>(
        Zorvik::HandlerKey{this, 2},
        [&](const void*, PositionalTrackingSupport::TrackedControllerActive& e) { sent.push_back(e.Active); }));
    // The avatar exists before the support is loaded, so the hands can be given to it as soon as
    // their poses are valid.
    AvatarRig::Rig avatar = LocalAvatar();
    ASSERT_EQ(Zorvik::ZorvikAvatar::LocalInstance(), avatar.avatar);
    HeadsetView();
    platform.controller = ControllerTemplate();
    PositionalTrackingSupport* s = LoadSupport();
    platform.nodes = IKNode::Left_Hand | IKNode::Right_Hand;
    h.StepFrames(1);
    ASSERT_TRUE(s->LeftController && s->RightController);
    // Both hands have a tracked pose (the platform feeds them itself).
    s->LeftController->m_tracked_position_IsValid = s->RightController->m_tracked_position_IsValid = true;
    h.StepFrames(1);
    EXPECT_EQ(avatar.ik->m_left_controller.get(), s->LeftController.get());
    EXPECT_EQ(avatar.ik->m_right_controller.get(), s->RightController.get());
    EXPECT_TRUE(avatar.ik->IKHandsActive());
    EXPECT_TRUE(s->isHandActive(true));
    // Two hands became active but one event was sent: it reports whether any controller drives the
    // avatar, not each hand.
    EXPECT_EQ(sent, (std::vector<bool>{true}));

    // The platform goes on reporting both hands as tracked, so it is the view alone that makes the
    // avatar let go of them.
    ZorvikTest::SetStereo(false);
    h.StepFrames(3);
    EXPECT_FALSE(avatar.ik->m_left_controller);
    EXPECT_FALSE(avatar.ik->m_right_controller);
    EXPECT_FALSE(avatar.ik->IKHandsActive());
    EXPECT_FALSE(s->AnyHandActive());
    EXPECT_EQ(sent, (std::vector<bool>{true, false})) << "one TrackedControllerActive(false)";
}

// With a local avatar the support keeps on the hub whether tracked hands
// drive it: the menus offer the gesture wheel only while none does.
TEST_F(TrackingSupport, WhetherHandsAreTrackedIsKeptOnTheHubForTheMenus) {
    std::vector<bool> seen;
    Zorvik::ObjectSync::Subscribe(
        Zorvik::Handler<void(const std::shared_ptr<Zorvik::HandsTracked>&)>(
            Zorvik::HandlerKey{this, 3}, [&](const std::shared_ptr<Zorvik::HandsTracked>& t) {
                // The hub may deliver an empty value, which is skipped so that seen holds only
                // real answers.
                if (t) seen.push_back(t->m_value);
            }));
    HeadsetView();
    platform.controller = ControllerTemplate();
    LoadSupport();
    h.StepFrames(2);
    EXPECT_TRUE(seen.empty()) << "nothing to say without a local avatar";
    // Creating the local avatar produces the first value. It is false because the platform has not
    // reported a hand yet.
    AvatarRig::Rig avatar = LocalAvatar();
    ASSERT_EQ(Zorvik::ZorvikAvatar::LocalInstance(), avatar.avatar);
    EXPECT_EQ(seen, (std::vector<bool>{false}));
    platform.nodes = IKNode::Right_Hand;
    h.StepFrames(3);
    EXPECT_EQ(seen, (std::vector<bool>{false, true})) << "told once, though refreshed every frame";
    platform.nodes = IKNode::None;
    h.StepFrames(2);
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false}));
    // The subscription is found by its key, so an empty function serves for removing it. It has to
    // go before the test returns, because the handler refers to the local seen.
    Zorvik::ObjectSync::UnSubscribe(
        Zorvik::Handler<void(const std::shared_ptr<Zorvik::HandsTracked>&)>(
            Zorvik::HandlerKey{this, 3}, [](const std::shared_ptr<Zorvik::HandsTracked>&) {}));
}

TEST_F(TrackingSupport, AnIdleControllerFadesItsModelOutAndLeavesTheHand) {
    HeadsetView();
    OnboardingDone();
    platform.controller = ControllerTemplate();
    platform.leftModel = ModelTemplate("LeftModel");
    PositionalTrackingSupport* s = LoadSupport();
    // Ranges that show the model fully wherever the hand is.
    s->m_controller_visibility_range = Engine::Vector2(-1.0f, -0.5f);
    s->m_controller_to_head_fade_range = Engine::Vector2(-1.0f, -0.5f);
    platform.nodes = IKNode::Left_Hand;
    h.StepFrames(1);
    ASSERT_TRUE(s->LeftController);
    Zorvik::TrackedController* left = s->LeftController.get();
    // Both are set by hand: idling applies only when it is enabled, and a controller without a
    // valid position would not be given to the avatar.
    left->CheckForIdle = true;
    left->m_tracked_position_IsValid = true;
    ASSERT_TRUE(s->m_left_model.m_instance_material);
    // The profile already says that onboarding is complete, yet the model is hidden: it waits for
    // the EndOnboarding event and not for the stored flag.
    EXPECT_FLOAT_EQ(s->m_left_model.m_instance_material->color().a, 0.0f) << "hidden until onboarding ends";
    Zorvik::EventHandlers::Send(Zorvik::Onboarding::OnboardingStateChange(Zorvik::Onboarding::OnboardingState::EndOnboarding));
    h.StepFrames(1);
    EXPECT_FLOAT_EQ(s->m_left_model.m_instance_material->color().a, 1.0f);
    left->SetIdle();
    h.StepFrames(1);
    EXPECT_FLOAT_EQ(s->m_left_model.m_instance_material->color().a, 0.0f);
    left->SetNotIdle();
    h.StepFrames(1);
    EXPECT_FLOAT_EQ(s->m_left_model.m_instance_material->color().a, 1.0f);

    // With the local avatar: bound to it, and an idle hand does not drive it.
    AvatarRig::Rig avatar = LocalAvatar();
    Zorvik::ZorvikAvatar::LocalAvatarChanged changed;
    changed.m_avatar = Engine::Ref<Zorvik::ZorvikAvatar>(avatar.avatar);
    // The controller is bound while the event is being sent, which is why its owner is checked
    // before the next frame. Giving it to the avatar's hand takes that frame.
    Zorvik::EventHandlers::Send(changed);
    EXPECT_EQ(left->Owner(), avatar.avatar);
    h.StepFrames(1);
    EXPECT_EQ(avatar.ik->m_left_controller.get(), left);
    EXPECT_TRUE(s->isHandActive(true));
    left->SetIdle();
    h.StepFrames(1);
    EXPECT_FALSE(avatar.ik->m_left_controller) << "an idle controller does not drive the hand";
    EXPECT_FALSE(s->isHandActive(true));
    left->SetNotIdle();
    h.StepFrames(1);
    EXPECT_EQ(avatar.ik->m_left_controller.get(), left);

    // An event with no avatar in it means the local avatar has gone. This too takes effect during
    // Send.
    Zorvik::ZorvikAvatar::LocalAvatarChanged gone;
    Zorvik::EventHandlers::Send(gone);
    EXPECT_FALSE(left->Initialized()) << "the local avatar going unbinds the controllers";
}

// The feature flag switches hand tracking: off destroys the controllers,
// another feature's events leave them alone.
TEST_F(TrackingSupport, TheHandTrackingFlagSwitchesTheControllers) {
    platform.controller = ControllerTemplate();
    PositionalTrackingSupport* s = LoadSupport();
    platform.nodes = IKNode::Left_Hand | IKNode::Right_Hand;
    h.StepFrames(1);
    ASSERT_TRUE(s->LeftController && s->RightController);

    // Both directions are tried with an unrelated feature; reacting to the Disabled event alone
    // would already destroy the controllers.
    Zorvik::Features::Disabled other(Zorvik::Feature::Messaging);
    Zorvik::EventHandlers::Send(other);
    Zorvik::Features::Enabled otherOn(Zorvik::Feature::Messaging);
    Zorvik::EventHandlers::Send(otherOn);
    h.ExpectLogged("Not Enabling Hand Tracking :)");
    EXPECT_TRUE(s->LeftController && s->RightController);

    Zorvik::Features::Disabled off(Zorvik::Feature::HandTracking);
    // The controllers are gone as soon as the event returns, with no frame in between.
    Zorvik::EventHandlers::Send(off);
    h.ExpectLogged("Disabling Hand Tracking");
    EXPECT_FALSE(s->LeftController);
    EXPECT_FALSE(s->RightController);
    EXPECT_EQ(s->TrackedControllers(), IKNode::None);

    Zorvik::Features::Enabled on(Zorvik::Feature::HandTracking);
    // platform.nodes has not changed since the hands appeared, so enabling has to build the
    // controllers from the hands tracked now instead of waiting for a change.
    Zorvik::EventHandlers::Send(on);
    h.ExpectLogged("Enabling Hand Tracking");
    EXPECT_TRUE(s->LeftController && s->RightController) << "the platform's tracked hands come back";
}

// The menus' account switch and the onboarding's start reach the support
// through their lower bases and force the headset view back.
TEST_F(TrackingSupport, SwitchingUserOrStartingOnboardingForcesTheHeadsetView) {
    HeadsetView();
    OnboardingDone();
    PositionalTrackingSupport* s = LoadSupport();
    // Each half has to start in the flat view, otherwise forcing the headset view would change
    // nothing. The recorded events are cleared so that only the forced change is seen.
    auto flat = [&] {
        s->ChangeFocus(false, false);
        h.StepSeconds(0.7);
        ASSERT_FALSE(PositionalTrackingSupport::VRModeEnabled());
        modes.clear();
    };
    flat();
    Zorvik::SystemMenu::SwitchingUser switching;
    Zorvik::EventHandlers::Send(switching);
    h.StepSeconds(0.7);
    EXPECT_EQ(modes, (std::vector<ViewMode>{ViewMode::Stereo}));
    EXPECT_TRUE(PositionalTrackingSupport::VRModeEnabled());

    flat();
    // Emptying the completed entries puts the profile back before onboarding, the state in which
    // StartedOnboarding really arrives. The user switch above ran with onboarding complete, so
    // both states are covered.
    Zorvik::Profile::instance()->profile = nlohmann::json{{"completed", nlohmann::json::object()}};
    Zorvik::EventHandlers::Send(Zorvik::Onboarding::OnboardingStateChange(Zorvik::Onboarding::OnboardingState::StartedOnboarding));
    h.StepSeconds(0.7);
    EXPECT_EQ(modes, (std::vector<ViewMode>{ViewMode::Stereo})) << "onboarding starts in the headset view";
}

}  // namespace
