/*
 * Starts, fades in and stops an audio source found on enabling. OnEnable either plays at the
 * source's present volume or starts from silence and leaves the rise to the FadeIn coroutine,
 * which shares the same source reference.
 */
#include "experiences/scene/CESAudioControlScript.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"

using Zorvik::CESAudioControlScript;
ZORVIK_REGISTER_COMPONENT(CESAudioControlScript, "Zorvik.CESAudioControlScript",
                          Engine::Field("m_StopOnDisable", &CESAudioControlScript::m_StopOnDisable),
                          Engine::Field("m_fadeInOnEnable", &CESAudioControlScript::m_fadeInOnEnable),
                          Engine::Field("m_fadeInTime", &CESAudioControlScript::m_fadeInTime),
                          Engine::Field("m_targetFadeInVolume", &CESAudioControlScript::m_targetFadeInVolume));

namespace Zorvik {

void CESAudioControlScript::OnEnable() {
    m_audioSource = Engine::Ref<Engine::AudioSource>(gameObject()->GetComponentInParent<Engine::AudioSource>());
    if (!m_audioSource) return;
    if (!m_fadeInOnEnable) {
        m_audioSource->Play();
        return;
    }
    // Silenced before Play so that the sound is not heard at its old volume first.
    m_audioSource->volume = 0;
    m_audioSource->Play();
    StartCoroutine(FadeIn());
}

Engine::Coroutine CESAudioControlScript::FadeIn() {
    // A zero or negative fade time jumps straight to the target.
    while (m_audioSource && m_fadeInTime > 0 && m_audioSource->volume < m_targetFadeInVolume) {
        // With m_fadeInTime 1 and a target of 1, the volume rises 0.2 per second and takes about 5
        // seconds.
        m_audioSource->volume += 0.2f * static_cast<float>(Engine::Time::deltaTime()) / m_fadeInTime;
        co_await Engine::NextFrame();
    }
    // The last step may overshoot, so the volume is set to the exact target.
    if (m_audioSource) m_audioSource->volume = m_targetFadeInVolume;
}

void CESAudioControlScript::OnDisable() {
    if (m_StopOnDisable && m_audioSource) m_audioSource->Stop();
}

}  // namespace Zorvik
