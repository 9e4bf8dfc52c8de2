#include "voice/NetVoiceReceive.h"

#include <algorithm>
#include <cmath>

#include "audio/ZorvikMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::NetVoiceReceive, "Zorvik.NetVoiceReceive",
                          Engine::Field("m_audioSource", &Zorvik::NetVoiceReceive::m_audioSource));

namespace Zorvik {

void NetVoiceReceive::SetAudioSourceVolume(float value) {
    m_audioSourceVolumeScale = value;
    const float ar = ZorvikMixer::exists() ? ZorvikMixer::instance()->arVOIPVolumeMultiplier() : 1.0f;
    if (m_audioSource) m_audioSource->volume = value * ar;
}

void NetVoiceReceive::FadeVolume(float volume) {
    StopCoroutine(CommsFader);
    CommsFader = StartCoroutine(Fade(volume));
}

Engine::Coroutine NetVoiceReceive::Fade(float target) {
    // fadeTime covers the whole range 0..1.
    const float rate = fadeTime > 0 ? 1.0f / fadeTime : 1e9f;
    while (m_audioSourceVolumeScale != target) {
        const float step = rate * static_cast<float>(Engine::Time::deltaTime());
        const float now = m_audioSourceVolumeScale;
        SetAudioSourceVolume(now < target ? std::min(target, now + step) : std::max(target, now - step));
        if (m_audioSourceVolumeScale != target) co_await Engine::NextFrame();
    }
}

}  // namespace Zorvik
