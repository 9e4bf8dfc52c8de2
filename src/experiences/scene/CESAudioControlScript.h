#pragma once
// A show's audio source (in its parents): plays when enabled, optionally
// fading in by 0.2 x frame time / m_fadeInTime per frame up to the target;
// stops when disabled with m_StopOnDisable.

#include "foundation/BaseComponent.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {

class CESAudioControlScript : public BaseComponent {
public:
    bool m_StopOnDisable = false;
    bool m_fadeInOnEnable = false;
    float m_fadeInTime = 1;
    float m_targetFadeInVolume = 1;
    Engine::Ref<Engine::AudioSource> m_audioSource;

    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Coroutine FadeIn();
};

}  // namespace Zorvik
