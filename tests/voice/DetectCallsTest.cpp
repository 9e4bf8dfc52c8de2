// Call detection on one device: nothing is registered before the permissions
// are granted; then seven frame steps register the plug-in's listener once;
// each step that fails logs why and leaves detection off; call changes
// reported on the plug-in's thread reach the flag and the notices on the
// main thread, once per change.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/BackgroundTasks.h"
#include "foundation/EventHandlers.h"
#include "foundation/GotAndroidPermissions.h"
#include "platform/android/TelephonyManager.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "support/NotificationDriver.h"
#include "support/RuntimeHarness.h"
#include "ui/panes/Notifications.h"
#include "voice/DetectCalls.h"

using Engine::TelephonyManager;
using Zorvik::DetectCalls;
using ZorvikTest::NotificationDriver;

namespace {

// Runs the call detector against a simulated phone and watches it from three sides: the log, the
// number of registered listeners, and the flag with its notices. The rig builds the task runner,
// the notification pane and the detector; a test then sends the permission event and steps frames
// until registration is done. Time is counted in frames throughout, since set-up advances one step
// a frame and a reported call state needs a further frame to reach the main thread. A test that
// looks too early sees the old state.
constexpr const char* kComplete = "Detect Calls Complete.";

struct CallsRig {
    explicit CallsRig(nlohmann::json failing = nullptr) {
        h.Log().SetCapture(true);
        // Failures are set before the detector is built, so they hold from its first step. A null
        // argument leaves the description untouched.
        if (!failing.is_null()) Engine::Runtime::Get().Service<Engine::DeviceDescription>().Set("/android/failingCalls", failing);
        h.Build([] {
            Engine::GameObject::Create("Tasks")->AddComponent<Zorvik::BackgroundTasks>();
            NotificationDriver::Add();
            Engine::GameObject::Create("VoiceDetection")->AddComponent<DetectCalls>();
        });
        NotificationDriver::Resume();
        h.StepFrames(1);
    }
    void Permissions() { Zorvik::EventHandlers::Send(Zorvik::GotAndroidPermissions()); }
    // The platform changes the call state; the main thread hears it in the next frame.
    void Call(int state) {
        TelephonyManager::SetCallState(state);
        h.StepFrames(1);
    }
    std::vector<std::string> Stack() { return NotificationDriver::Stack(); }

    ZorvikTest::RuntimeHarness h{ZorvikTest::HarnessOptions{.name = "detect-calls"}};
};

TEST(DetectCalls, NothingBeforeThePermissionsThenSevenStepsRegisterOnceEvenWhenTheEventComesTwice) {
    CallsRig rig;
    rig.Call(TelephonyManager::CALL_STATE_OFFHOOK);
    EXPECT_EQ(TelephonyManager::CallStateListenerCount(), 0u);
    EXPECT_FALSE(DetectCalls::IsCallInProgress()) << "no listener, no call known";
    // The phone goes back to idle because a listener is told the current state when it registers;
    // left off the hook, it would report a call later in this test.
    rig.Call(TelephonyManager::CALL_STATE_IDLE);

    // Both events arrive before a frame has run. If each started its own set-up, the counts below
    // would be two instead of one.
    rig.Permissions();
    rig.Permissions();
    rig.h.StepFrames(5);
    EXPECT_EQ(rig.h.LogCount(kComplete), 0) << "one step a frame: the seventh is six frames after the event";
    EXPECT_EQ(TelephonyManager::CallStateListenerCount(), 0u);
    rig.h.StepFrames(1);
    EXPECT_EQ(rig.h.LogCount(kComplete), 1);
    EXPECT_EQ(TelephonyManager::CallStateListenerCount(), 1u);
    rig.h.StepFrames(20);
    // A third event, long after set-up is complete, must not start it again either.
    rig.Permissions();
    rig.h.StepFrames(20);
    EXPECT_EQ(rig.h.LogCount(kComplete), 1) << "the handler unsubscribed itself";
    EXPECT_EQ(TelephonyManager::CallStateListenerCount(), 1u);
}

TEST(DetectCalls, AChangeReachesTheFlagOnTheMainThreadOncePerChangeWithOneNoticeReplacingTheLast) {
    CallsRig rig;
    rig.Permissions();
    rig.h.StepFrames(7);
    ASSERT_EQ(TelephonyManager::CallStateListenerCount(), 1u);

    // Set directly and not through Call, which also steps a frame and would hide the moment
    // between the report and its arrival on the main thread.
    TelephonyManager::SetCallState(TelephonyManager::CALL_STATE_RINGING);
    EXPECT_FALSE(DetectCalls::IsCallInProgress()) << "the plug-in's thread does not touch the flag";
    rig.h.StepFrames(1);
    EXPECT_TRUE(DetectCalls::IsCallInProgress());
    EXPECT_EQ(rig.Stack(), (std::vector<std::string>{"Phone call started"}));

    // Off the hook is still a call; the same report again changes nothing.
    rig.Call(TelephonyManager::CALL_STATE_OFFHOOK);
    rig.Call(TelephonyManager::CALL_STATE_OFFHOOK);
    EXPECT_TRUE(DetectCalls::IsCallInProgress());
    // Shown keeps every notice there has been, while Stack holds those still displayed. Ringing
    // followed by two off-hook reports adds up to one call and so one notice.
    EXPECT_EQ(NotificationDriver::Shown(rig.h), (std::vector<std::string>{"Phone call started"}));

    rig.Call(TelephonyManager::CALL_STATE_IDLE);
    EXPECT_FALSE(DetectCalls::IsCallInProgress());
    EXPECT_EQ(rig.Stack(), (std::vector<std::string>{"Phone call ended"})) << "the started notice is withdrawn";
    rig.Call(TelephonyManager::CALL_STATE_IDLE);
    EXPECT_EQ(NotificationDriver::Shown(rig.h), (std::vector<std::string>{"Phone call started", "Phone call ended"}));
}

TEST(DetectCalls, ACallInProgressWhenTheListenerRegistersIsHeardAtOnce) {
    CallsRig rig;
    TelephonyManager::SetCallState(TelephonyManager::CALL_STATE_OFFHOOK);
    rig.Permissions();
    // Registration takes six frames after the event, and the state reported at that moment needs
    // another to reach the main thread, so eight frames leave room for both.
    rig.h.StepFrames(8);
    EXPECT_TRUE(DetectCalls::IsCallInProgress());
    EXPECT_EQ(rig.Stack(), (std::vector<std::string>{"Phone call started"}));
}

TEST(DetectCalls, AFailingStepLogsItsMessageWithTheExceptionTextAndLeavesDetectionOff) {
    struct Case {
        const char* call;
        const char* message;
    };
    // Each entry names the call that is made to fail and the message expected for it. Creating the
    // plug-in object and setting its callback share one message, so eight failures give seven
    // different texts.
    const Case cases[] = {
        {"AndroidPlayer", "Error getting the player class, aborting."},
        {"currentActivity", "Error getting current activity, aborting."},
        {"android.content.Context", "Error getting class android.content.Context, aborting."},
        {"TELEPHONY_SERVICE", "Error getting telephony service, aborting."},
        {"getSystemService", "Error getting telephony manager, aborting."},
        {"CallStatePlugin", "Error creating detect calls object, aborting."},
        {"setCallback", "Error creating detect calls object, aborting."},
        {"listen", "Error setting up listen callback, aborting."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const std::string text = std::string("java.lang.IllegalStateException: no ") + c.call;
        // A new rig for each case starts with an empty log and an unregistered detector, so the
        // counts below belong to this failure alone.
        CallsRig rig(nlohmann::json{{c.call, text}});
        rig.Permissions();
        // Ten frames are more than the six a full set-up needs, so a missing completion line means
        // that it stopped, not that it is still under way.
        rig.h.StepFrames(10);
        // The exception text follows the message directly, with no separator between them.
        EXPECT_EQ(rig.h.LogCount(std::string(c.message) + text, Engine::LogType::Error), 1);
        EXPECT_EQ(rig.h.LogCount(kComplete), 0);
        EXPECT_EQ(TelephonyManager::CallStateListenerCount(), 0u);
        rig.Call(TelephonyManager::CALL_STATE_OFFHOOK);
        EXPECT_FALSE(DetectCalls::IsCallInProgress());
        EXPECT_TRUE(rig.Stack().empty());
    }
}

TEST(DetectCalls, AFailedReleaseIsLoggedAndTheRegisteredListenerStillReportsCalls) {
    CallsRig rig(nlohmann::json{{"dispose", "java.lang.IllegalStateException: gone"}});
    rig.Permissions();
    rig.h.StepFrames(7);
    // The release comes after completion, so its failure is only logged; the listener registered
    // by then stays in place and the call below still gets through.
    rig.h.ExpectLoggedInOrder({kComplete, "Failed at disposing in detect calls for some magical reason...:"
                                          "java.lang.IllegalStateException: gone"});
    rig.Call(TelephonyManager::CALL_STATE_OFFHOOK);
    EXPECT_TRUE(DetectCalls::IsCallInProgress());
}

}  // namespace
