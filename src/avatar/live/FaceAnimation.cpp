/*
 * Looks frames up and trims them by index or time; the time searches rely on ascending timestamps
 * and on entries that are not null.
 */
#include "avatar/live/FaceAnimation.h"

namespace Zorvik {

std::shared_ptr<FaceFrame> FaceAnimation::getFrame(std::uint32_t index) const {
    return index < m_frames.size() ? m_frames[index] : nullptr;
}

int FaceAnimation::getFrameIndex(double t) const {
    const std::size_t n = m_frames.size();
    if (n == 0) return -1;
    if (t >= m_frames.back()->m_timestamp) return static_cast<int>(n - 1);
    if (t < m_frames.front()->m_timestamp) return 0;
    // For timestamps 0, 1, 2 and t = 1.5 the scan stops at index 1.
    std::size_t i = 0;
    while (i + 1 < n && !(m_frames[i + 1]->m_timestamp > t)) ++i;
    return static_cast<int>(i);
}

void FaceAnimation::setFrame(std::shared_ptr<FaceFrame> frame, std::uint32_t index) {
    if (index < m_frames.size()) m_frames[index] = std::move(frame);
}

void FaceAnimation::trimTo(std::int32_t n) {
    // The signed 64-bit comparison lets a negative n through to the resize below instead of
    // turning it into a huge count.
    if (m_frames.empty() || n >= static_cast<std::int64_t>(m_frames.size())) return;
    m_frames.resize(n < 0 ? 0 : static_cast<std::size_t>(n) + 1);
}

void FaceAnimation::trimTo(double t) {
    const std::size_t n = m_frames.size();
    if (n <= 1 || t >= m_frames.back()->m_timestamp) return;
    for (std::size_t i = n - 1; i >= 1; --i) {
        // Timestamps 0, 1, 2, 3 with t = 1.5 match at i = 2 and keep two frames; a t equal to a
        // timestamp removes nothing.
        if (m_frames[i - 1]->m_timestamp < t && t < m_frames[i]->m_timestamp) {
            m_frames.resize(i);
            return;
        }
    }
}

}  // namespace Zorvik
