// The platform adapter's flows against scripted answers of the AR runtime,
// through ARSupport's check as the reality menu makes it: the availability
// check and its 5 s limit, the install dialog and request, the dialogs of
// the answers, a second check stopping the first; the session re-created
// with its configuration when AR goes off, the start and focus tasks living
// with the adapter's object while the re-creation lives with the switch; and
// nothing passed on while the platform does not track.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ar/ARWorld.h"
#include "foundation/LocalString.h"
#include "platform/ar/ARLifecycleManager.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"

namespace {

using ARTest::ARWorld;
using Engine::ApkAvailabilityStatus;
using Engine::ApkInstallationStatus;
using Zorvik::DialogButtons;
using Zorvik::LocalizedStrings;

// An id without a text gives an empty string here, not a failure of its own.
std::string Text(LocalizedStrings id) { return Zorvik::LocalString::Get(id).value_or(std::string()); }

// Counters instead of flags, so that a callback made twice shows up as a total of 2.
struct Answers {
    int supported = 0, notSupported = 0;
    int total() const { return supported + notSupported; }
};

// Both callbacks hold the Answers by reference, so it has to outlive every frame in which the
// check may still answer.
void Check(ARWorld& w, Answers& a) {
    w.ar->checkARCompatible([&a] { ++a.supported; }, [&a] { ++a.notSupported; });
}

// One row of the table: what the runtime is scripted to answer, the buttons pressed on the way,
// and the result expected at the end.
struct Flow {
    const char* name;
    ApkAvailabilityStatus availability;
    // Empty in the rows that never get as far as an install request.
    std::optional<ApkInstallationStatus> installation;
    // The dialogs met in order, each answered with its button.
    std::vector<std::pair<LocalizedStrings, DialogButtons>> dialogs;
    bool supported;
    int installRequests;
};

// Plays each row in turn: script the runtime, start a check, answer the dialogs in order, then
// count the callbacks. In the last row, yes in the install dialog makes one request, its Error
// brings up the not-supported dialog, and only the OK there gives notSupported = 1.
TEST(GoogleARSupport, EachAvailabilityAnswerLeadsToExactlyOneCallbackThroughItsDialogs) {
    const Flow flows[] = {
        {"supported and installed: no dialog", ApkAvailabilityStatus::SupportedInstalled, std::nullopt, {}, true, 0},
        {"device not capable", ApkAvailabilityStatus::UnsupportedDeviceNotCapable, std::nullopt,
         {{LocalizedStrings::Menu_ArCore_Not_Supported, DialogButtons::OK}}, false, 0},
        {"unknown error", ApkAvailabilityStatus::UnknownError, std::nullopt,
         {{LocalizedStrings::Menu_ArCore_Unknown, DialogButtons::OK}}, false, 0},
        {"not installed, no: at once, no second dialog", ApkAvailabilityStatus::SupportedNotInstalled, std::nullopt,
         {{LocalizedStrings::Menu_ArCore_Install, DialogButtons::no}}, false, 0},
        {"too old, yes, installed", ApkAvailabilityStatus::SupportedApkTooOld, ApkInstallationStatus::Success,
         {{LocalizedStrings::Menu_ArCore_Update, DialogButtons::yes}}, true, 1},
        {"not installed, yes, user declines", ApkAvailabilityStatus::SupportedNotInstalled,
         ApkInstallationStatus::ErrorUserDeclined, {{LocalizedStrings::Menu_ArCore_Install, DialogButtons::yes}}, false, 1},
        {"not installed, yes, install fails", ApkAvailabilityStatus::SupportedNotInstalled, ApkInstallationStatus::Error,
         {{LocalizedStrings::Menu_ArCore_Install, DialogButtons::yes},
          {LocalizedStrings::Menu_ArCore_Not_Supported, DialogButtons::OK}},
         false, 1},
    };
    for (const Flow& f : flows) {
        SCOPED_TRACE(f.name);
        // A new world for each row starts installRequests afresh and leaves no dialog over from
        // the row before. The dialog layer is needed because the rows look for dialogs and press
        // their buttons.
        ARWorld w(true);
        w.script().availability = f.availability;
        w.script().installation = f.installation;
        Answers a;
        Check(w, a);
        for (const auto& dialog : f.dialogs) {
            const LocalizedStrings message = dialog.first;
            const DialogButtons button = dialog.second;
            ASSERT_TRUE(w.h.RunUntil([&] { return ZorvikTest::DialogWithText(Text(message)) != nullptr; }, 60));
            // In a row with two dialogs this also checks that the failed install has not answered
            // by itself before its second dialog is closed.
            EXPECT_EQ(a.total(), 0) << "no answer before the dialog is answered";
            ASSERT_TRUE(ZorvikTest::PressDialog(ZorvikTest::DialogWithText(Text(message)), button));
        }
        ASSERT_TRUE(w.h.RunUntil([&] { return a.total() > 0; }, 60));
        // Time for a surplus callback to arrive; stopping at the first answer would miss it.
        w.h.StepFrames(30);
        EXPECT_EQ(a.total(), 1);
        EXPECT_EQ(a.supported, f.supported ? 1 : 0);
        EXPECT_EQ(w.script().installRequests, f.installRequests);
        EXPECT_FALSE(w.adapter->checkRunning());
        EXPECT_FALSE(w.adapter->installRunning());
        if (f.dialogs.empty()) {
            EXPECT_TRUE(ZorvikTest::OpenDialogs().empty());
        }
        // Only the "too old" row comes here. The test does not touch the scripted availability
        // again, so a second check without a dialog rests on the install that just succeeded.
        if (f.installation == ApkInstallationStatus::Success) {
            // Installed now: the next check does not ask again.
            Answers again;
            Check(w, again);
            ASSERT_TRUE(w.h.RunUntil([&] { return again.total() > 0; }, 60));
            EXPECT_EQ(again.supported, 1);
            // The count runs over both checks: 1 from the first and none added by the second.
            EXPECT_EQ(w.script().installRequests, 1);
            EXPECT_EQ(ZorvikTest::DialogWithText(Text(LocalizedStrings::Menu_ArCore_Update)), nullptr);
        }
    }
}

TEST(GoogleARSupport, ANoInTheInstallDialogAnswersInTheNextFrame) {
    ARWorld w(true);
    w.script().availability = ApkAvailabilityStatus::SupportedNotInstalled;
    Answers a;
    Check(w, a);
    const std::string install = Text(LocalizedStrings::Menu_ArCore_Install);
    ASSERT_TRUE(w.h.RunUntil([&] { return ZorvikTest::DialogWithText(install) != nullptr; }, 60));
    ASSERT_TRUE(ZorvikTest::PressDialog(ZorvikTest::DialogWithText(install), DialogButtons::no));
    // Exactly one frame: a longer wait would hide an answer that comes late.
    w.h.StepFrames(1);
    EXPECT_EQ(a.notSupported, 1);
    EXPECT_EQ(w.script().installRequests, 0);
}

TEST(GoogleARSupport, ACheckUnansweredForFiveSecondsAnswersNotSupportedInThatFrame) {
    ARWorld w;
    // No value means that the runtime leaves the availability request unanswered.
    w.script().availability = std::nullopt;
    Answers a;
    const double start = Engine::Time::time();
    Check(w, a);
    double answeredAt = 0;
    ASSERT_TRUE(w.h.RunUntil(
        [&] {
            // Keeps the time of the first frame with an answer, which the bounds below are
            // measured against.
            if (a.total() > 0 && answeredAt == 0) answeredAt = Engine::Time::time();
            return a.total() > 0;
        },
        600));
    EXPECT_EQ(a.notSupported, 1);
    EXPECT_GE(answeredAt - start, 5.0);
    // The limit can be noticed only on a frame, so the answer may come up to one frame after 5 s;
    // the 1e-6 allows for rounding.
    EXPECT_LE(answeredAt - start, 5.0 + ZorvikTest::RuntimeHarness::kFrame + 1e-6);
    w.h.ExpectLoggedInOrder({"DRM AR Result After UnknownChecking", "GoogleARCore.Session.CheckApkAvailability did not return"},
                            Engine::LogType::Error);
    EXPECT_FALSE(w.adapter->checkRunning());
    // An answer arriving after the limit changes nothing.
    w.script().availability = ApkAvailabilityStatus::SupportedInstalled;
    w.h.StepFrames(5);
    EXPECT_EQ(a.total(), 1);
}

TEST(GoogleARSupport, ASecondCheckStopsTheFirstAndOnlyTheSecondAnswers) {
    ARWorld w;
    w.script().availability = std::nullopt;
    Answers first, second;
    Check(w, first);
    // Lets the first check get under way and wait before the second one replaces it.
    w.h.StepFrames(2);
    Check(w, second);
    w.h.ExpectLogged("Several CheckARCompatibility tasks are trying to run! Stopping the earlier one.",
                     Engine::LogType::Error);
    // Given only after the second check has begun, so the first cannot have finished normally.
    w.script().availability = ApkAvailabilityStatus::SupportedInstalled;
    ASSERT_TRUE(w.h.RunUntil([&] { return second.total() > 0; }, 60));
    // Runs on for the first check's 5 s limit to pass: had it only been forgotten and not stopped,
    // it would answer not supported and first.total() would be 1.
    w.h.StepFrames(400);
    EXPECT_EQ(first.total(), 0) << "stopped, not timed out";
    EXPECT_EQ(second.supported, 1);
}

TEST(GoogleARSupport, OffAndOnGivesANewSessionWithTheOldConfigurationAndTheResourceFilter) {
    ARWorld w;
    // The reference is kept across the whole switch because it turns false once its component is
    // destroyed, which is how the end of the old session is seen below.
    Engine::Ref<Engine::ARCoreSession> session = w.adapter->m_ar_session;
    ASSERT_TRUE(session) << "re-created a frame after the boot's disable";
    // Held apart from the session, since the session is gone by the time the two configurations
    // are compared.
    const auto config = session->SessionConfig;
    ASSERT_NE(config, nullptr);

    w.EnterAR();
    // Entering AR uses the session that is already there; only leaving AR replaces it.
    EXPECT_EQ(w.adapter->m_ar_session.get(), session.get());
    EXPECT_TRUE(Engine::ARLifecycleManager::SessionRunning());
    w.h.StepFrames(1);
    EXPECT_TRUE(w.adapter->autoFocus());
    EXPECT_EQ(config->CameraFocusMode, Engine::CameraFocusMode::Auto) << "focus set once the configuration exists";
    w.LeaveAR();
    Engine::ARCoreSession* next = w.adapter->m_ar_session.get();
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(session) << "the old component is gone";
    // The new session takes over the very same configuration, so settings made on it, such as the
    // focus mode, carry over.
    EXPECT_EQ(next->SessionConfig, config);
    ASSERT_NE(next->CameraConfigFilter, nullptr);
    EXPECT_EQ(next->CameraConfigFilter->name(), "ARCoreCameraConfigFilter");
    EXPECT_FALSE(next->CameraConfigFilter->TargetFps60) << "as the resource says";
}

TEST(GoogleARSupport, TheStartTaskEndsWithItsObjectWhileTheSessionTaskLivesWithTheSwitch) {
    ARWorld w;
    // The start task stopped at its wait for a session when the platform went
    // off at boot: it never reached the step that turns light estimation off.
    w.h.ExpectLogged("AR Session is null, waiting for AR session to be created.", Engine::LogType::Error);
    EXPECT_EQ(w.h.LogCount("AR Session is null, waiting for AR session to be created."), 1);
    // The re-creation ran on the reality switch while the adapter was inactive.
    EXPECT_FALSE(w.adapter->gameObject()->activeSelf());
    ASSERT_TRUE(w.adapter->m_ar_session);
    w.EnterAR();
    w.h.StepFrames(5);
    ASSERT_TRUE(w.adapter->m_ambient && w.adapter->m_ambient->m_light_estimator);
    // Still on after five frames in AR with a session present: had the start task gone on, it
    // would have turned the estimation off.
    EXPECT_TRUE(w.adapter->m_ambient->m_light_estimator->ambientEstimationEnabled());
    EXPECT_TRUE(w.adapter->m_ar_session->enabled());
}

TEST(GoogleARSupport, TheCameraRigFollowsTheSessionAfterAllUpdates) {
    ARWorld w;
    // The pose is set before AR starts, so the rig must take it from the session and not from a
    // later change.
    w.script().devicePose.position = Engine::Vector3(1, 0.5f, 2);
    w.script().devicePose.rotation = Engine::Quaternion::Euler(0, 30, 0);
    w.EnterAR();
    w.h.StepFrames(1);
    Engine::Transform* rig = Zorvik::Head::instance()->CameraRig->transform();
    // A squared length below 1e-8 means that the rig is within 0.0001 units of the device's
    // position.
    EXPECT_LT((rig->localPosition() - Engine::Vector3(1, 0.5f, 2)).sqrMagnitude(), 1e-8f);
    EXPECT_NEAR(rig->localEulerAngles().y, 30, 1e-3);
}

TEST(GoogleARSupport, WhileNotTrackingNoPlaneOrPointPassesAndTheScreenMaySleepAfter15s) {
    ARWorld w;
    w.EnterAR();
    w.ar->showARPlanes(true);
    // Set before the surface and the points are added, so that no frame can report them while the
    // platform still tracks.
    w.script().status = Engine::SessionStatus::NotTracking;
    w.AddSurface(7, Engine::Vector3(0, -1, 2));
    w.script().SetPointCloud({Engine::Vector3(1, 2, 3)});
    w.h.StepFrames(3);
    EXPECT_TRUE(w.PlaneIds().empty());
    EXPECT_EQ(w.ar->PointCloudVisualiser()->mesh()->vertexCount(), 0);
    EXPECT_EQ(Engine::Screen::sleepTimeout(), 15);

    // Tracking again: what the platform finds from now on passes, in its order.
    w.script().status = Engine::SessionStatus::Tracking;
    w.AddSurface(9, Engine::Vector3(0, -1, 2));
    // Handle 9 is added before 8 so that a list sorted by handle, 8 then 9, would fail the
    // comparison.
    w.AddSurface(8, Engine::Vector3(1, -1, 2));
    w.h.StepFrames(1);
    // Surface 7, first reported while the platform was not tracking, must not turn up afterwards
    // either.
    EXPECT_EQ(w.PlaneIds(), (std::vector<std::string>{"9", "8"}));
    w.h.ExpectLogged("GoogleAR - spawning new plane");
}

}  // namespace
