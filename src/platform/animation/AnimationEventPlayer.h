#pragma once
// Plays an animation's events on its object over game time: each event
// fires once per pass when the play time reaches its time (see
// AnimationEvent.h). Scene data names it "Engine.AnimationEventPlayer":
// "length" (seconds of one pass), "loop", "playOnEnable" (default true) and
// "events". A pass that is not looped ends after its last event and length.

#include <vector>

#include "platform/animation/AnimationEvent.h"
#include "platform/engine/Behaviour.h"

namespace Engine {

class AnimationEventPlayer : public Behaviour {
public:
    float length = 0;
    bool loop = false;
    bool playOnEnable = true;
    std::vector<AnimationEvent> events;

    void Play();
    void Stop() { m_playing = false; }
    bool isPlaying() const noexcept { return m_playing; }
    double time() const noexcept { return m_time; }

    void OnEnable() override;
    void Update() override;

private:
    // Fires the events of this pass with time <= upTo, in time order.
    void FireUpTo(double upTo);

    std::vector<AnimationEvent> m_sorted;
    std::size_t m_next = 0;
    double m_time = 0;
    bool m_playing = false;
};

}  // namespace Engine
