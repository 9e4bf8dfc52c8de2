// The scripted AR runtime: answers from the device description (not capable
// unless it says otherwise), when checks and install requests answer, what a
// frame reports as new, and that nothing is reported without a running session.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/ar/ARCoreSession.h"
#include "platform/ar/ARFrame.h"
#include "platform/ar/ARLifecycleManager.h"
#include "platform/ar/ARScript.h"
#include "platform/ar/ARSession.h"
#include "platform/engine/GameObject.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::ApkAvailabilityStatus;
using Engine::ApkInstallationStatus;
using Engine::ARScript;
using Engine::ARSession;
using Engine::SessionStatus;

// Pastes the given text unchanged as the value of "ar", so it must be valid JSON itself. Null
// leaves the key out altogether, which gives a description that says nothing about AR.
ZorvikTest::HarnessOptions Described(const char* ar) {
    ZorvikTest::HarnessOptions o;
    o.deviceDescription = std::string(R"({"device": {"uniqueIdentifier": "ar"})") + (ar ? std::string(", \"ar\": ") + ar : "") + "}";
    return o;
}

TEST(ARScript, TheDeviceDescriptionSaysWhatTheCheckAndTheInstallAnswer) {
    // The two answers are read independently: giving just the availability leaves the install at
    // its not-compatible default, even on a supported device. A word that names no known status,
    // such as "Sometimes", counts as not capable.
    const struct {
        const char* ar;
        ApkAvailabilityStatus availability;
        ApkInstallationStatus installation;
    } cases[] = {
        {nullptr, ApkAvailabilityStatus::UnsupportedDeviceNotCapable, ApkInstallationStatus::ErrorDeviceNotCompatible},
        {R"({"availability": "SupportedInstalled"})", ApkAvailabilityStatus::SupportedInstalled,
         ApkInstallationStatus::ErrorDeviceNotCompatible},
        {R"({"availability": "SupportedApkTooOld", "installation": "Success"})", ApkAvailabilityStatus::SupportedApkTooOld,
         ApkInstallationStatus::Success},
        {R"({"availability": "Sometimes"})", ApkAvailabilityStatus::UnsupportedDeviceNotCapable,
         ApkInstallationStatus::ErrorDeviceNotCompatible},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ar ? c.ar : "none");
        ZorvikTest::RuntimeHarness h(Described(c.ar));
        auto check = ARSession::CheckApkAvailability();
        // Until a frame has been stepped the request is pending, and its result reads as still
        // checking.
        EXPECT_EQ(check->Result(), ApkAvailabilityStatus::UnknownChecking);
        EXPECT_FALSE(check->isDone());
        h.StepFrames(1);
        ASSERT_TRUE(check->isDone());
        EXPECT_EQ(check->Result(), c.availability);
        auto install = ARSession::RequestApkInstallation(true);
        h.StepFrames(1);
        ASSERT_TRUE(install->isDone());
        EXPECT_EQ(install->Result(), c.installation);
        // The count is 1 in each pass of the loop, so the script and its counters start over with
        // each harness.
        EXPECT_EQ(ARScript::Current().availabilityChecks, 1);
        EXPECT_EQ(ARScript::Current().installRequests, 1);
    }
}

TEST(ARScript, ACheckWaitsForAnAnswerAndASuccessfulInstallMakesTheDeviceSupported) {
    ZorvikTest::RuntimeHarness h(Described(R"({"availability": "SupportedNotInstalled", "installation": "Success"})"));
    ARScript& s = ARScript::Current();
    // An empty availability means no answer exists yet, so the check stays pending however many
    // frames pass, even beyond the delay of 3.
    s.availability = std::nullopt;
    s.availabilityDelay_frames = 3;
    auto check = ARSession::CheckApkAvailability();
    h.StepFrames(10);
    EXPECT_FALSE(check->isDone()) << "no answer yet";
    s.availability = ApkAvailabilityStatus::SupportedNotInstalled;
    // One frame is enough now, because the delay ran out during the ten frames already stepped.
    h.StepFrames(1);
    EXPECT_EQ(check->Result(), ApkAvailabilityStatus::SupportedNotInstalled);

    auto install = ARSession::RequestApkInstallation(true);
    // Asked in the same frame as the install, yet the check must report the outcome of the install
    // and not the scripted SupportedNotInstalled.
    auto after = ARSession::CheckApkAvailability();
    h.StepFrames(3);
    EXPECT_EQ(install->Result(), ApkInstallationStatus::Success);
    EXPECT_EQ(after->Result(), ApkAvailabilityStatus::SupportedInstalled);
}

TEST(ARScript, SurfacesAndPointsAreNewInTheNextFrameOnlyAndNeedARunningSession) {
    ZorvikTest::RuntimeHarness h;
    ARScript& s = ARScript::Current();
    EXPECT_EQ(ARSession::Status(), SessionStatus::None);
    std::vector<Engine::DetectedPlane> planes;
    Engine::DetectedPlane a;
    a.NativeHandle = 11;
    s.AddPlane(a);
    // The plane and the points are added while no session runs, so the frame that follows must
    // report neither of them.
    s.SetPointCloud({Engine::Vector3(1, 2, 3)});
    h.StepFrames(1);
    ARSession::GetTrackables(planes, Engine::TrackableQueryFilter::New);
    EXPECT_TRUE(planes.empty()) << "no session";
    EXPECT_EQ(Engine::ARFrame::PointCloud::PointCount(), 0);

    Engine::ARCoreSession* session = nullptr;
    // The status is already Tracking once Build returns, with no frame stepped in between.
    h.Build([&] { session = Engine::GameObject::Create("Session")->AddComponent<Engine::ARCoreSession>(); });
    EXPECT_EQ(Engine::ARLifecycleManager::SessionComponent(), session);
    EXPECT_EQ(ARSession::Status(), SessionStatus::Tracking);
    Engine::DetectedPlane b;
    b.NativeHandle = 12;
    s.AddPlane(b);
    s.SetPointCloud({Engine::Vector3(4, 5, 6), Engine::Vector3(7, 8, 9)});
    h.StepFrames(1);
    ARSession::GetTrackables(planes, Engine::TrackableQueryFilter::New);
    // Plane 11 was added before the session, so it no longer counts as new here, though it is
    // still listed under All below.
    ASSERT_EQ(planes.size(), 1u);
    EXPECT_EQ(planes[0].NativeHandle, 12u);
    // The same vector is passed again and ends up with 2 entries, not 3, so each query replaces
    // the earlier contents.
    ARSession::GetTrackables(planes, Engine::TrackableQueryFilter::All);
    EXPECT_EQ(planes.size(), 2u);
    EXPECT_TRUE(Engine::ARFrame::PointCloud::IsUpdatedThisFrame());
    // The two points replace the cloud set earlier, and indices start at 0, so index 1 is the
    // second point.
    EXPECT_EQ(Engine::ARFrame::PointCloud::PointCount(), 2);
    EXPECT_EQ(Engine::ARFrame::PointCloud::GetPoint(1), Engine::Vector3(7, 8, 9));

    // Nothing was added since the last frame, so both the planes and the point cloud stop being
    // new.
    h.StepFrames(1);
    ARSession::GetTrackables(planes, Engine::TrackableQueryFilter::New);
    EXPECT_TRUE(planes.empty());
    EXPECT_FALSE(Engine::ARFrame::PointCloud::IsUpdatedThisFrame());

    // Disabling the component is enough to end the session: the status drops to None and the
    // manager lets go of its pointer, with no frame stepped.
    session->SetEnabled(false);
    EXPECT_EQ(ARSession::Status(), SessionStatus::None);
    EXPECT_EQ(Engine::ARLifecycleManager::SessionComponent(), nullptr);
}

}  // namespace
