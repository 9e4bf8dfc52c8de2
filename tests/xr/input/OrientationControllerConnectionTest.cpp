// The orientation controller's connection debounce: the first stable 1.5 s
// choose between the pointer and head gaze without a notification, a read
// state that flips back within 1.5 s changes nothing, later changes are
// announced (a disconnection only after a connection was), and the UI's
// custom controls follow as the platform and the UI allow.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "xr/input/OrientationControllerRig.h"
#include "ui/input/InputHandler.h"
#include "foundation/EventHandlers.h"
#include "platform/engine/Object.h"
#include "ui/input/InteractionController.h"

namespace {

using OrientationTest::Rig;
using Zorvik::InteractionController;
using Zorvik::OrientationController;

constexpr const char* kConnected = "Controller connected";
constexpr const char* kDisconnected = "Controller disconnected";

// Compares whole texts, so a notification with anything added to the expected words is not
// counted.
int Count(const std::vector<std::string>& texts, const std::string& text) {
    return static_cast<int>(std::count(texts.begin(), texts.end(), text));
}

TEST(OrientationControllerConnection, TheFirstStableStateChoosesQuietlyBetweenPointerAndGaze) {
    struct Case {
        const char* what;
        bool connected;
    };
    for (const Case c : {Case{"connected from the start: the pointer", true}, Case{"absent: gaze", false}}) {
        SCOPED_TRACE(c.what);
        Rig r(c.connected);
        ASSERT_TRUE(r.oc);
        r.h.ExpectLogged("Initializing Orientation Controller");
        // 1.4 s is just inside the debounce and the 0.2 s further down brings it to 1.6, just past
        // it.
        r.h.StepSeconds(1.4);
        EXPECT_FALSE(r.oc->showingReticule) << "nothing decided before 1.5 s";
        EXPECT_FALSE(OrientationController::IsActive());
        r.h.StepSeconds(0.2);
        EXPECT_EQ(r.Pointing(), c.connected);
        EXPECT_EQ(Rig::GazeReticuleShown(), !c.connected);
        EXPECT_EQ(InteractionController::instance()->customControls != nullptr, c.connected);
        r.h.ExpectLogged(c.connected ? "UpdateConnectionState: Controller enabled"
                                     : "UpdateConnectionState: Controller disabled -> gaze mode");
        EXPECT_EQ(Count(r.Notified(), kConnected) + Count(r.Notified(), kDisconnected), 0);
        // Two more debounce periods with the same state. The two messages are summed, so handling
        // it again in either direction would raise the count above 1.
        r.h.StepSeconds(3);
        EXPECT_EQ(r.h.LogCount("UpdateConnectionState: Controller enabled") +
                      r.h.LogCount("UpdateConnectionState: Controller disabled -> gaze mode"),
                  1)
            << "a stable state is handled once";
    }
}

TEST(OrientationControllerConnection, AStateThatFlipsBackWithinTheDebounceChangesNothing) {
    Rig r(true);
    r.Settle();
    ASSERT_TRUE(r.Pointing());
    // Settling has itself logged that the controller was enabled, which would spoil the checks for
    // absent messages below.
    r.h.ClearLog();
    // The controller is away for 3 * 1.4 = 4.2 s in all, but never 1.5 s at a stretch. The
    // debounce must therefore start over at each flip instead of adding up the absences.
    for (int i = 0; i < 3; ++i) {
        r.pad.connected = false;
        r.h.StepSeconds(1.4);
        r.pad.connected = true;
        r.h.StepSeconds(0.5);
    }
    r.h.StepSeconds(3);
    EXPECT_TRUE(r.Pointing());
    r.h.ExpectNotLogged("UpdateConnectionState: Controller disabled -> gaze mode");
    r.h.ExpectNotLogged("UpdateConnectionState: Controller enabled");
    EXPECT_TRUE(r.Notified().empty());
}

TEST(OrientationControllerConnection, LaterChangesAreAnnouncedAndADisconnectionOnlyAfterAConnection) {
    Rig r(true);
    r.Settle();
    // Connected from the start, nothing was announced: its loss is not either.
    r.pad.connected = false;
    r.h.StepSeconds(1.6);
    EXPECT_FALSE(r.Pointing());
    EXPECT_TRUE(Rig::GazeReticuleShown());
    EXPECT_EQ(Count(r.Notified(), kDisconnected), 0);

    // This return is the first change to be announced, and it is what makes the next loss worth
    // announcing. The order of the three steps is the point of the test.
    r.pad.connected = true;
    r.h.StepSeconds(1.6);
    EXPECT_TRUE(r.Pointing());
    EXPECT_FALSE(Rig::GazeReticuleShown());
    EXPECT_EQ(Count(r.Notified(), kConnected), 1);
    EXPECT_TRUE(r.oc->ControllerFound);

    r.pad.connected = false;
    r.h.StepSeconds(1.6);
    EXPECT_FALSE(r.Pointing());
    EXPECT_EQ(Count(r.Notified(), kDisconnected), 1);
}

TEST(OrientationControllerConnection, TwoControllersAreAnnouncedHandByHand) {
    Rig r(true);
    r.pad.multiple = true;
    r.pad.connectedSet = Zorvik::IKNode::Left_Hand;
    r.Settle();
    // Unlike a single controller, whose first stable state is silent, a platform with several
    // compares sets of hands from the start, so this first hand is announced.
    EXPECT_EQ(Count(r.Notified(), kConnected), 1) << "the left hand is new against the empty set";
    r.pad.connectedSet = Zorvik::IKNode::Left_Hand | Zorvik::IKNode::Right_Hand;
    r.h.StepSeconds(1.6);
    // The total goes from 1 to 2: only the added right hand is announced, not the left one again.
    EXPECT_EQ(Count(r.Notified(), kConnected), 2);
    // Only the set changes here; the platform's general connected flag stays true throughout,
    // which is why the pointer remains.
    r.pad.connectedSet = Zorvik::IKNode::Right_Hand;
    r.h.StepSeconds(1.6);
    EXPECT_EQ(Count(r.Notified(), kDisconnected), 1) << "the left hand went";
    EXPECT_TRUE(r.Pointing()) << "still connected";
}

TEST(OrientationControllerConnection, OnLossTheCustomControlsGoBackOnlyWhenThePlatformAllows) {
    for (bool allow : {true, false}) {
        SCOPED_TRACE(allow ? "reset allowed" : "kept");
        Rig r(true);
        r.pad.allowReset = allow;
        r.Settle();
        // Without controls installed first, finding none after the loss would prove nothing.
        ASSERT_NE(InteractionController::instance()->customControls, nullptr);
        r.pad.connected = false;
        r.h.StepSeconds(1.6);
        ASSERT_FALSE(r.Pointing());
        // With the reset allowed the controls must be gone; without it they must still be there,
        // although the pointer itself is hidden in both cases.
        EXPECT_EQ(InteractionController::instance()->customControls == nullptr, allow);
    }
}

TEST(OrientationControllerConnection, ProtectedCustomControlsAreLeftAlone) {
    Rig r(false);
    struct Other : Zorvik::IInteractionControls {
        bool SelectHeld() const override { return false; }
        bool SelectDown() const override { return false; }
        bool SelectUp() const override { return false; }
    } other;
    // The second argument marks the controls as protected. They are installed before the first
    // debounce ends, so they are already in place when the pointer takes over.
    InteractionController::instance()->SetCustomControls(&other, true);
    r.pad.connected = true;
    r.h.StepSeconds(1.6);
    r.Settle();
    ASSERT_TRUE(r.Pointing());
    EXPECT_EQ(InteractionController::instance()->customControls, &other);
    // The controls are a local object that is destroyed before the rig, so they are taken out
    // while they still exist.
    InteractionController::instance()->SetCustomControls(nullptr, false);
}

TEST(OrientationControllerConnection, WhilePointingSelectReachesTheUIAsTheControllersInput) {
    Rig r(true);
    r.Settle();
    ASSERT_TRUE(r.Pointing());
    r.pad.selectDown = true;
    r.h.StepFrames(1);
    EXPECT_TRUE(InteractionController::instance()->SelectDown()) << "the controller's select as custom controls";
    EXPECT_EQ(Zorvik::InputHandler::instance()->GetActivation(), Zorvik::SupportedControls::DaydreamController);
    // The scripted flag stays set until it is cleared by hand; the next frame then passes the
    // release on.
    r.pad.selectDown = false;
    r.h.StepFrames(1);
    EXPECT_FALSE(InteractionController::instance()->SelectDown());
}

TEST(OrientationControllerConnection, LeavingTheMagicWindowWithThePointerHidesTheGazeReticuleAgain) {
    Rig r(true);
    r.Settle();
    ASSERT_TRUE(r.Pointing());
    ZorvikTest::SetStereo(false);
    r.h.StepFrames(2);
    EXPECT_FALSE(OrientationController::IsActive()) << "no pointer in the magic window";
    // The view's own switch shows the gaze reticule for the magic window.
    Zorvik::Reticule::instance()->gameObject()->SetActive(true);
    // Both the reticule and its cursor are switched on, since the rig counts the gaze reticule as
    // shown only when both are active.
    Zorvik::Reticule::instance()->cursor->SetActive(true);
    ZorvikTest::SetStereo(true);
    // Two frames are enough for the pointer to return: the connection was already settled, so no
    // new debounce is waited for.
    r.h.StepFrames(2);
    EXPECT_TRUE(OrientationController::IsActive());
    EXPECT_FALSE(Rig::GazeReticuleShown());
}

}  // namespace

namespace {

// A platform that is itself a component, as a headset platform's support is.
class PlatformComponent : public Zorvik::BaseComponent, public OrientationTest::ScriptedController {};

TEST(OrientationControllerLifetime, AGonePlatformIsNoLongerRead) {
    // The rig's own platform is disconnected, so pointing can only come from the component
    // platform, whose script starts connected.
    Rig r(false);
    auto* platform = Engine::GameObject::Create("Platform")->AddComponent<PlatformComponent>();
    r.oc->Initialize(platform);
    r.Settle();
    ASSERT_TRUE(r.Pointing()) << "the new platform's controller is connected";
    Engine::Object::DestroyImmediate(platform->gameObject());
    EXPECT_EQ(r.oc->controller(), nullptr);
    // Longer than the debounce, so a loss read from the destroyed platform would have hidden the
    // reticule by now.
    r.h.StepSeconds(2);
    EXPECT_TRUE(r.oc->showingReticule) << "nothing is read from a platform that has gone";
}

// Its two bus handlers go with it: a later load or avatar move reaches no freed controller.
TEST(OrientationControllerLifetime, ADestroyedControllerNoLongerHearsTheBus) {
    Rig r;
    r.Settle();
    Engine::Object::Destroy(r.oc->gameObject());
    // Destroy does not act at once, so frames are run before the controller is expected to be
    // gone.
    r.h.StepFrames(3);
    ASSERT_FALSE(OrientationController::exists());
    // Empty events suffice, as it only matters who is called: a handler left behind would run on
    // the destroyed controller.
    Zorvik::ExperienceCatalogue::Loaded loaded;
    Zorvik::EventHandlers::Send(loaded);
    Zorvik::NetBehaviourAvatar::LocalAvatarMoved moved;
    Zorvik::EventHandlers::Send(moved);
    r.h.ExpectNoErrors();
}

}  // namespace
