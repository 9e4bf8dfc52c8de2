/*
 * Answers static queries about the camera frame from the current runtime's ARScript, with an
 * empty, unchanged cloud while no session runs.
 */
#include "platform/ar/ARFrame.h"

#include <cstddef>

#include "platform/ar/ARLifecycleManager.h"
#include "platform/ar/ARScript.h"

namespace Engine {

int ARFrame::PointCloud::PointCount() {
    if (!ARLifecycleManager::SessionRunning()) return 0;
    return static_cast<int>(ARScript::Current().Points().size());
}

bool ARFrame::PointCloud::IsUpdatedThisFrame() {
    return ARLifecycleManager::SessionRunning() && ARScript::Current().PointsUpdatedThisFrame();
}

Vector3 ARFrame::PointCloud::GetPoint(int index) {
    const auto& points = ARScript::Current().Points();
    // The negative test comes first, since a cast of -1 to size_t would give a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= points.size()) return Vector3();
    return points[static_cast<std::size_t>(index)];
}

float ARFrame::LightEstimate::PixelIntensity() { return ARScript::Current().pixelIntensity; }

}  // namespace Engine
