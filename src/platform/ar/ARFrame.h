#pragma once
// The current camera frame of the AR platform: its feature points and the
// light estimate of the image. Valid while the session tracks.

#include "platform/math/Vector3.h"

namespace Engine {

class ARFrame {
public:
    struct PointCloud {
        static int PointCount();
        static bool IsUpdatedThisFrame();
        // The point's position in tracking space; zero outside the cloud.
        static Vector3 GetPoint(int index);
    };
    struct LightEstimate {
        // Average intensity of the camera image, 0 (dark) upwards.
        static float PixelIntensity();
    };
};

}  // namespace Engine
