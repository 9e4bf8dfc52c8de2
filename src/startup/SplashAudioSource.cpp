#include "startup/SplashAudioSource.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SplashAudioSource, "Zorvik.SplashAudioSource",
                          Engine::Field("clipLength_s", &Zorvik::SplashAudioSource::clipLength_s),
                          Engine::Field("playOnAwake", &Zorvik::SplashAudioSource::playOnAwake));

namespace Zorvik {

void SplashAudioSource::Play() {
    m_playing = true;
    m_startTime = Engine::Time::time();
}

bool SplashAudioSource::isPlaying() const { return m_playing && Engine::Time::time() - m_startTime < clipLength_s; }

void SplashAudioSource::OnEnable() {
    if (playOnAwake) Play();
}

}  // namespace Zorvik
