/*
 * Static front of the AR runtime: it gates status and surfaces on a running session and hands
 * availability checks and installs to the current ARScript. Those two need no session.
 */
#include "platform/ar/ARSession.h"

#include "platform/ar/ARLifecycleManager.h"
#include "platform/ar/ARScript.h"

namespace Engine {

SessionStatus ARSession::Status() {
    if (!ARLifecycleManager::SessionRunning()) return SessionStatus::None;
    return ARScript::Current().status;
}

ARAsyncTaskPtr<ApkAvailabilityStatus> ARSession::CheckApkAvailability() {
    return ARScript::Current().StartAvailabilityCheck();
}

ARAsyncTaskPtr<ApkInstallationStatus> ARSession::RequestApkInstallation(bool) {
    return ARScript::Current().StartInstallRequest();
}

void ARSession::GetTrackables(std::vector<DetectedPlane>& planes, TrackableQueryFilter filter) {
    // Cleared before the session test, so a caller's reused vector never keeps surfaces from an
    // earlier query.
    planes.clear();
    if (!ARLifecycleManager::SessionRunning()) return;
    const ARScript& script = ARScript::Current();
    const auto& source = filter == TrackableQueryFilter::New ? script.NewPlanes() : script.AllPlanes();
    planes.insert(planes.end(), source.begin(), source.end());
}

}  // namespace Engine
