#pragma once
// Time-stamped local rotations of an avatar's replicated IK bones, played
// back by interpolation and kept as comma-separated text for the developer
// tools' avatar scripts. Text: every frame as time "," count "," and count
// rotations x "," y "," z "," w ","; then the head-only flag "1" or "0" and
// a comma.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/math/Quaternion.h"

namespace Zorvik {

class AvatarIK;
class AvatarPopulateTrackingHelper;

class TransformRecorder {
public:
    struct Frame {
        float m_time = 0;
        std::vector<Engine::Quaternion> m_ik_info;
    };

    // The longest replicated bone list (tracked fingers); a text frame
    // claiming more bones is refused.
    static constexpr std::int32_t c_max_bones = 42;

    Engine::Ref<AvatarPopulateTrackingHelper> m_helper;

    bool ForceHeadOnly() const { return m_force_head_only; }
    void SetForceHeadOnly(bool on) { m_force_head_only = on; }

    void addFrame(AvatarIK& ik, float time);
    // Rotations for a playback time. The position only moves forward: an
    // earlier time answers the current frame until resetPlayback.
    std::vector<Engine::Quaternion> getFrame(float time);
    static std::vector<Engine::Quaternion> lerpFrames(const std::vector<Engine::Quaternion>& frame0,
                                                      const std::vector<Engine::Quaternion>& frame1, float lerp);

    bool hasFrames() const { return !m_frames.empty(); }
    void clearFrames() { m_frames.clear(); }
    std::size_t frameCount() const { return m_frames.size(); }
    bool hasFramesBeyond(float time) const { return !m_frames.empty() && time <= m_frames.back().m_time; }
    void resetPlayback() { m_index = 0; }
    const std::vector<Frame>& frames() const { return m_frames; }

    void toString(std::string& b) const;
    // Appends the frames of s, then takes its head-only flag. A text that is
    // cut short, holds a field that is no number or a bone count outside
    // 0..42 keeps the whole frames before the fault, leaves the flag, logs
    // the fault and answers false.
    bool fromString(std::string_view s);

private:
    static void frameToString(std::string& b, const Frame& frame);
    static void quatToString(std::string& b, const Engine::Quaternion& q);

    bool m_force_head_only = false;
    std::vector<Frame> m_frames;
    std::int32_t m_index = 0;
};

}  // namespace Zorvik
