#pragma once
// One clip on a timeline track: the span [start, end) in seconds of timeline
// time and the name the timeline shows for it.

#include <string>

namespace Engine {

class TimelineClip {
public:
    std::string displayName;
    double start = 0;
    double end = 0;

    double duration() const noexcept { return end - start; }
    // Active at timeline time t: start <= t < end.
    bool Contains(double t) const noexcept { return start <= t && t < end; }
};

}  // namespace Engine
