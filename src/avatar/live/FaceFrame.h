#pragma once
// One sample of a face animation: when it was taken (on its producer's
// clock; for network frames the sender's session age), the head's position
// and rotation, and the 52 blend-shape weights in the face's fixed order.
// A frame owns its weights: copies never share them. Main thread only; a
// frame handed to a buffer is not changed by its producer afterwards.

#include <array>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class FaceFrame {
public:
    static constexpr int c_maxBlendCount = 52;

    // Weights all 0, timestamp 0, position zero, rotation all four 0.
    FaceFrame() = default;
    FaceFrame(const FaceFrame& other) = default;
    FaceFrame& operator=(const FaceFrame& other) = default;

    // Blends a and b into target by lerp: position, rotation (normalised)
    // and weights with the factor clamped to 0..1, the timestamp with it
    // unclamped (so it extrapolates). target may be a or b.
    static void Lerp(const FaceFrame& a, const FaceFrame& b, float lerp, FaceFrame& target);

    std::array<float, c_maxBlendCount> m_blends{};
    double m_timestamp = 0;
    Engine::Vector3 m_position{0, 0, 0};
    Engine::Quaternion m_rotation{0, 0, 0, 0};
};

}  // namespace Zorvik
