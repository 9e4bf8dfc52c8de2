#pragma once
// A timeline of the splash: plays for its duration of game time once started.

#include "platform/engine/Behaviour.h"

namespace Zorvik {

class SplashTimeline : public Engine::Behaviour {
public:
    double duration_s = 0;

    void Play();
    void Stop() { m_playing = false; }
    bool isPlaying() const;

private:
    bool m_playing = false;
    double m_startTime = 0;
};

}  // namespace Zorvik
