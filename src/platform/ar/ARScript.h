#pragma once
// The AR runtime of one Runtime (a service), driven by a script: what the
// availability check and the install request answer and when, the session's
// tracking status while a session runs, the device pose, the surfaces and
// feature points it "finds" and the camera image's pixel intensity.
//
// Tests fill it between frames; in `zorvik` it answers from the device
// description's "ar" object:
//   {"ar": {"availability": "SupportedInstalled", "installation": "Success",
//           "status": "Tracking", "pixelIntensity": 0.18}}
// Without that object the device is not capable of AR
// (UnsupportedDeviceNotCapable), an install fails (ErrorDeviceNotCompatible)
// and a running session tracks a still pose.
//
// Timing, in the runtime's EarlyUpdate phase of each frame: a surface or
// point cloud given during frame F (or between F and F+1) is the one first
// seen in frame F+1 and only then; an availability check or install request
// made in frame F answers in the first frame at or after F + its delay in
// which the script holds an answer (none: it keeps waiting). A successful
// install makes later checks answer SupportedInstalled.
//
// Main thread only.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/ar/ARAsyncTask.h"
#include "platform/ar/ARTypes.h"
#include "platform/ar/DetectedPlane.h"
#include "platform/math/Vector3.h"

namespace Engine {

class Runtime;

class ARScript {
public:
    explicit ARScript(Runtime& runtime);
    ~ARScript();
    ARScript(const ARScript&) = delete;
    ARScript& operator=(const ARScript&) = delete;

    // The current runtime's.
    static ARScript& Current();

    // --- Answers (set by tests or the device description) ---
    // None: checks never answer.
    std::optional<ApkAvailabilityStatus> availability = ApkAvailabilityStatus::UnsupportedDeviceNotCapable;
    int availabilityDelay_frames = 1;
    // None: install requests never answer.
    std::optional<ApkInstallationStatus> installation = ApkInstallationStatus::ErrorDeviceNotCompatible;
    int installationDelay_frames = 1;
    // The status while a session component runs (None without one).
    SessionStatus status = SessionStatus::Tracking;
    // Where the device is in tracking space while tracking.
    Pose devicePose;
    float pixelIntensity = 0;

    // A surface first seen in the next frame.
    void AddPlane(const DetectedPlane& plane);
    // The feature points of the next frame (updated in that frame only).
    void SetPointCloud(std::vector<Vector3> points);

    // --- What was asked ---
    int availabilityChecks = 0;
    int installRequests = 0;

    // --- The runtime's side (ARSession, ARFrame) ---
    ARAsyncTaskPtr<ApkAvailabilityStatus> StartAvailabilityCheck();
    ARAsyncTaskPtr<ApkInstallationStatus> StartInstallRequest();
    const std::vector<DetectedPlane>& NewPlanes() const noexcept { return m_newPlanes; }
    const std::vector<DetectedPlane>& AllPlanes() const noexcept { return m_allPlanes; }
    const std::vector<Vector3>& Points() const noexcept { return m_points; }
    bool PointsUpdatedThisFrame() const;

private:
    template <class T>
    struct Pending {
        ARAsyncTaskPtr<T> task;
        std::int64_t dueFrame = 0;
    };
    void Step();

    Runtime& m_runtime;
    int m_hook = 0;
    std::vector<DetectedPlane> m_queuedPlanes;
    std::vector<DetectedPlane> m_newPlanes;
    std::vector<DetectedPlane> m_allPlanes;
    std::optional<std::vector<Vector3>> m_queuedPoints;
    std::vector<Vector3> m_points;
    std::int64_t m_pointsFrame = -1;
    std::vector<Pending<ApkAvailabilityStatus>> m_checks;
    std::vector<Pending<ApkInstallationStatus>> m_installs;
};

}  // namespace Engine
