#pragma once
// One clip on a timeline track: the span [start, end) in seconds of timeline
// time and the name the timeline shows for it. A clip of a Playable track
// also names its behaviour type and that behaviour's field data
// (PlayableBehaviourRegistry).

#include <string>

#include <nlohmann/json.hpp>

namespace Engine {

class TimelineClip {
public:
    std::string displayName;
    double start = 0;
    double end = 0;
    std::string behaviourType;
    nlohmann::json behaviourFields;

    double duration() const noexcept { return end - start; }
    // Active at timeline time t: start <= t < end.
    bool Contains(double t) const noexcept { return start <= t && t < end; }
};

}  // namespace Engine
