#pragma once
// The AR platform's session calls, as the adapter makes them: the tracking
// status, the availability check and the user-requested install, and the
// surfaces of the current frame. Answers come from the runtime's ARScript.

#include <vector>

#include "platform/ar/ARAsyncTask.h"
#include "platform/ar/ARTypes.h"
#include "platform/ar/DetectedPlane.h"

namespace Engine {

class ARSession {
public:
    // None while no session component runs (ARLifecycleManager), else the
    // script's status.
    static SessionStatus Status();
    static ARAsyncTaskPtr<ApkAvailabilityStatus> CheckApkAvailability();
    static ARAsyncTaskPtr<ApkInstallationStatus> RequestApkInstallation(bool userRequested);
    // Fills `planes` (cleared first) with the surfaces first seen this frame
    // (New) or every surface seen so far (All); nothing while no session runs.
    static void GetTrackables(std::vector<DetectedPlane>& planes, TrackableQueryFilter filter);
};

}  // namespace Engine
