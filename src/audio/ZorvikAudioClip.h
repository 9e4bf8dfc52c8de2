#pragma once
// The scene component that plays one sound of an experience on its engine
// source. Only what the scene mixer drives is here so far: the level the
// mixer's volume changes re-apply, the entry fade it arms, its stop, start
// and dip.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class AudioSource;
}

namespace Zorvik {

class ZorvikAudioClip : public BaseComponent {
public:
    // Neither starts nor plays while set (the mixer sets it in AR for the
    // clips of its AR list).
    bool doNotPlayInAR = false;
    // Plays once the scene's audio is ready after the component starts.
    bool m_playSequenceOnAwake = false;
    // The source this component drives.
    Engine::Ref<Engine::AudioSource> m_audioSourceToUse;
    // Every play starts with a fade-in.
    bool m_shouldFadeIn = false;
    // The first completed fade-in clears m_shouldFadeIn (the entry fade).
    bool m_shouldClearFadeInFlag = false;
    float m_audioFadeInTime = 0;
    // The reference level of the clip, before the SFX multiplier.
    float audioSourceVolume = 0;
    // The level a fade-in rises to, before the SFX multiplier.
    float finalSummedTargetVolumeValue = 0;
    // The designed level the clip starts from.
    float MaxVolumeAtStart = 0;

    // Whether the engine source plays now.
    bool IsPlaying() const;
    bool IsFadingOut() const { return m_isFadingOut; }
    // Length in seconds of the sound in the engine source; 0 without one.
    float SoundLength() const;

    // A playing clip goes to its reference level times the SFX multiplier.
    void AdjustStillPlayingAudioVolume();
    // A playing clip re-sets its own level (the AR multiplier changed).
    void UpdateStillPlayingAudioVolume();
    // Stops the clip; overrideValue >= 0 is the fade-out time to use.
    void StopSingleShotAudio(float overrideValue, bool forceFadeOut);
    // Unmutes (with resetMute) and plays again when it plays on entry.
    void StartClip(bool resetMute);
    // Lowers a playing clip by the mixer's dip factor.
    void DipAudio();

private:
    // The level the clip's source gets now: reference level times the SFX
    // and AR multipliers (and the dip while one is in force).
    float TargetLevel() const;
    bool m_isFadingOut = false;
};

}  // namespace Zorvik
