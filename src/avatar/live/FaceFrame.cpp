/*
 * Blends two face frames field by field, keeping the pose and weights between the inputs while the
 * timestamp may run past them.
 */
#include "avatar/live/FaceFrame.h"

#include "platform/math/Mathf.h"

namespace Zorvik {

void FaceFrame::Lerp(const FaceFrame& a, const FaceFrame& b, float lerp, FaceFrame& target) {
    const float c = Engine::Mathf::Clamp01(lerp);
    // Each step reads both inputs before it writes, so target may alias either.
    const Engine::Vector3 pa = a.m_position, pb = b.m_position;
    target.m_position = Engine::Vector3(pa.x + (pb.x - pa.x) * c, pa.y + (pb.y - pa.y) * c, pa.z + (pb.z - pa.z) * c);
    target.m_rotation = Engine::Quaternion::LerpUnclamped(a.m_rotation, b.m_rotation, c);
    // With timestamps 10 and 12, a lerp of 1.5 gives 13, while the position and weights stop at
    // b's.
    const double l = lerp;
    target.m_timestamp = (1.0 - l) * a.m_timestamp + l * b.m_timestamp;
    for (std::size_t i = 0; i < target.m_blends.size(); ++i) {
        const float wa = a.m_blends[i], wb = b.m_blends[i];
        target.m_blends[i] = wa + (wb - wa) * c;
    }
}

}  // namespace Zorvik
