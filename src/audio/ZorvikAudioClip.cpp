#include "audio/ZorvikAudioClip.h"

#include <algorithm>

#include "audio/ZorvikMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ZorvikAudioClip, "Zorvik.ZorvikAudioClip",
                          Engine::Field("doNotPlayInAR", &Zorvik::ZorvikAudioClip::doNotPlayInAR),
                          Engine::Field("m_playSequenceOnAwake", &Zorvik::ZorvikAudioClip::m_playSequenceOnAwake),
                          Engine::Field("m_audioSourceToUse", &Zorvik::ZorvikAudioClip::m_audioSourceToUse),
                          Engine::Field("m_shouldFadeIn", &Zorvik::ZorvikAudioClip::m_shouldFadeIn),
                          Engine::Field("m_audioFadeInTime", &Zorvik::ZorvikAudioClip::m_audioFadeInTime),
                          Engine::Field("finalSummedTargetVolumeValue",
                                        &Zorvik::ZorvikAudioClip::finalSummedTargetVolumeValue));

namespace Zorvik {

bool ZorvikAudioClip::IsPlaying() const { return m_audioSourceToUse && m_audioSourceToUse->isPlaying(); }

float ZorvikAudioClip::SoundLength() const {
    if (!m_audioSourceToUse || !m_audioSourceToUse->clip) return 0;
    return m_audioSourceToUse->clip->length();
}

float ZorvikAudioClip::TargetLevel() const {
    float level = std::clamp(audioSourceVolume, 0.0f, 1.0f);
    if (ZorvikMixer::exists()) {
        const ZorvikMixer* mixer = ZorvikMixer::instance();
        level *= mixer->finalSFXVolumeMultiplier() * mixer->arSFXVolumeMultiplier();
        if (mixer->m_isDipActive) level *= mixer->m_dipValueMultiplier;
    }
    return level;
}

void ZorvikAudioClip::AdjustStillPlayingAudioVolume() {
    if (IsPlaying()) m_audioSourceToUse->volume = TargetLevel();
}

void ZorvikAudioClip::UpdateStillPlayingAudioVolume() {
    if (IsPlaying()) m_audioSourceToUse->volume = TargetLevel();
}

void ZorvikAudioClip::StopSingleShotAudio(float, bool) {
    // Its own fade-out comes with the clip's fade settings; until then it stops at once.
    if (m_audioSourceToUse) m_audioSourceToUse->Stop();
    m_isFadingOut = false;
}

void ZorvikAudioClip::StartClip(bool resetMute) {
    if (!m_audioSourceToUse) return;
    if (resetMute) m_audioSourceToUse->mute = false;
    if (!m_playSequenceOnAwake || doNotPlayInAR) return;
    m_audioSourceToUse->volume = TargetLevel();
    m_audioSourceToUse->Play();
}

void ZorvikAudioClip::DipAudio() {
    if (IsPlaying()) m_audioSourceToUse->volume = TargetLevel();
}

}  // namespace Zorvik
