#pragma once
// An ident sound of the splash: a clip of a given length that starts playing
// when the source is enabled (play on awake) and plays for the clip's length
// of game time.

#include "platform/engine/Behaviour.h"

namespace Zorvik {

class SplashAudioSource : public Engine::Behaviour {
public:
    double clipLength_s = 0;
    bool playOnAwake = true;

    void Play();
    void Stop() { m_playing = false; }
    bool isPlaying() const;

    void OnEnable() override;
    void OnDisable() override { Stop(); }

private:
    bool m_playing = false;
    double m_startTime = 0;
};

}  // namespace Zorvik
