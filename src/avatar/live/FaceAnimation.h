#pragma once
// A time-ordered list of face frames with look-up and trimming by time.
// The list holds shared frames (whoever put them there shares them).
// Nothing in the app fills one yet. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "avatar/live/FaceFrame.h"

namespace Zorvik {

class FaceAnimation {
public:
    FaceAnimation() = default;
    // Room for reserve frames; the count stays 0.
    explicit FaceAnimation(std::size_t reserve) { m_frames.reserve(reserve); }

    std::size_t frameCount() const { return m_frames.size(); }
    // The last frame's timestamp, 0 without frames.
    double animationTime() const { return m_frames.empty() ? 0.0 : m_frames.back()->m_timestamp; }

    // Null when index is not below the count.
    std::shared_ptr<FaceFrame> getFrame(std::uint32_t index) const;
    // -1 without frames; the last index at or after the last timestamp; 0
    // before the first; else the last frame whose timestamp is not after t.
    int getFrameIndex(double t) const;
    // Replaces the frame at index when it is below the count; never appends.
    void setFrame(std::shared_ptr<FaceFrame> frame, std::uint32_t index);
    // Keeps frames 0 to n (n + 1 of them) when n is below the count; a
    // negative n keeps none.
    void trimTo(std::int32_t n);
    // Removes the frames from the first one after the last neighbour pair
    // that encloses t strictly; nothing when no pair does.
    void trimTo(double t);

    std::vector<std::shared_ptr<FaceFrame>> m_frames;
};

}  // namespace Zorvik
