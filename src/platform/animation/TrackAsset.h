#pragma once
// One output track of a timeline: its name, its kind and its clips in time
// order. An activation track switches the object bound to it on while the
// timeline's time lies within one of its clips, off otherwise; the other
// kinds carry clips that their readers interpret; a Playable track's clips
// carry behaviours that the director runs with the track's bound object.

#include <string>
#include <vector>

#include "platform/animation/TimelineClip.h"

namespace Engine {

enum class TrackKind { Activation = 0, Animation = 1, Audio = 2, Control = 3, Signal = 4, Playable = 5 };

class TrackAsset {
public:
    std::string name;
    TrackKind kind = TrackKind::Activation;

    const std::vector<TimelineClip>& GetClips() const noexcept { return m_clips; }
    void AddClip(TimelineClip clip);
    // Whether some clip is active at t.
    bool ActiveAt(double t) const noexcept;

private:
    std::vector<TimelineClip> m_clips;
};

}  // namespace Engine
