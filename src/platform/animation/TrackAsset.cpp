/*
 * Keeps a track's clips sorted by start and tests whether a time falls within one.
 */
#include "platform/animation/TrackAsset.h"

#include <algorithm>

namespace Engine {

void TrackAsset::AddClip(TimelineClip clip) {
    // upper_bound puts a clip after those with an equal start, keeping their insertion order.
    const auto at = std::upper_bound(m_clips.begin(), m_clips.end(), clip.start,
                                     [](double t, const TimelineClip& c) { return t < c.start; });
    m_clips.insert(at, std::move(clip));
}

bool TrackAsset::ActiveAt(double t) const noexcept {
    return std::any_of(m_clips.begin(), m_clips.end(), [t](const TimelineClip& c) { return c.Contains(t); });
}

}  // namespace Engine
