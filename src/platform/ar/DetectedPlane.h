#pragma once
// One surface the AR platform has found: its centre pose and extents in
// tracking space, and the platform's handle that identifies it.

#include <cstdint>

#include "platform/ar/ARTypes.h"

namespace Engine {

struct DetectedPlane {
    Pose CenterPose;
    float ExtentX = 0;
    float ExtentZ = 0;
    // Unique per surface for the run.
    std::uint64_t NativeHandle = 0;
};

}  // namespace Engine
