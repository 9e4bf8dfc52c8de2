/*
 * Polls the AR session once a frame and turns newly detected planes into ARPlaneInfo records for
 * the registry that ARSupport holds.
 */
#include "ar/GoogleARPlaneManager.h"

#include <memory>
#include <string>

#include "ar/ARPlaneManager.h"
#include "ar/ARSupport.h"
#include "foundation/DetectedDevice.h"
#include "platform/ar/ARSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::GoogleARPlaneManager, "Zorvik.GoogleARPlaneManager");

namespace Zorvik {

void GoogleARPlaneManager::Update() {
    if (Engine::ARSession::Status() != Engine::SessionStatus::Tracking) {
        DetectedDevice::EnableScreenTimeout(LOST_TRACKING_SLEEP_TIMEOUT);
        return;
    }
    Engine::ARSession::GetTrackables(m_newPlanes, Engine::TrackableQueryFilter::New);
    for (const Engine::DetectedPlane& plane : m_newPlanes) {
        Engine::Debug::Log("GoogleAR - spawning new plane");
        // The extents are scaled here: a plane of 2 by 1 is registered with the size 0.2 by 0.1.
        auto info = std::make_shared<ARPlaneManager::ARPlaneInfo>(
            std::to_string(plane.NativeHandle), plane.CenterPose.position, plane.CenterPose.rotation,
            Engine::Vector2(plane.ExtentX * 0.1f, plane.ExtentZ * 0.1f), Engine::Vector3());
        // A plane found while ARSupport or its registry is absent is dropped, because the New
        // filter reports a plane only in the frame it first appears.
        if (!ARSupport::exists()) continue;
        if (ARPlaneManager* registry = ARSupport::instance()->PlaneManager()) registry->addARPlane(info);
    }
}

}  // namespace Zorvik
