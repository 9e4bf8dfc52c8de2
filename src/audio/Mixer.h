#pragma once
// The older mixer component: the same stored volumes as ZorvikMixer, applied
// as exposed decibel parameters of the engine mixer that voipGroup belongs
// to, with the SFX level lowered while the user is in a group session. A
// scene that carries it gets this beside its ZorvikMixer; nothing else calls
// it or reads its hub values.

#include <memory>

#include "backend/Profile.h"
#include "foundation/Singleton.h"
#include "foundation/WrappedFloat.h"
#include "platform/engine/Coroutine.h"

namespace Engine {
class AudioMixer;
class AudioMixerGroup;
}  // namespace Engine

namespace Zorvik {

class Mixer : public Singleton<Mixer> {
public:
    static constexpr float defaultCommsVolume = 100.0f;
    static constexpr float defaultSfxVolume = 100.0f;
    static constexpr float defaultMicVolume = 50.0f;
    static constexpr const char* commsVolumeKey = "Audio.CommsVolume";
    static constexpr const char* sfxVolumeKey = "Audio.SFXVolume";
    static constexpr const char* micVolumeKey = "Audio.MicVolume2";
    static constexpr float masterVOIPVolumeOffset = -4.0f;
    static constexpr float masterSFXVolumeOffset = 2.0f;

    // Decibels: the SFX level last set, a fade level, and what a group
    // session or a solo user adds to the SFX level.
    static inline float baseSfxVolume = 0;
    static inline float sfxFadeDB = 0;
    static inline float sfxVolumeMultiUserModifier = -5;
    static inline float sfxVolumeSingleUserModifier = 2;
    static inline float RiftVoipVolumeOffset = 10;

    struct CommsVolChanged : WrappedFloat {
        using WrappedFloat::WrappedFloat;
    };
    struct SFXVolChanged : WrappedFloat {
        using WrappedFloat::WrappedFloat;
    };
    struct MicVolChanged : WrappedFloat {
        using WrappedFloat::WrappedFloat;
    };

    std::shared_ptr<Engine::AudioMixerGroup> voipGroup;

    float GetCommsVolume() const;
    float GetSfxVolume() const;
    float GetMicVolume() const;
    void SetCommsVolume(float sliderVal, bool storepref);
    void SetSfxVolume(float sliderVal, bool storepref);
    void SetMicVolume(float sliderVal, bool storepref);
    static void SetMicVolume(float MicVol);

    // Below 50 one decibel a step from -60; from 50 a fifth of one up to 0.
    static float SlidervalToVol(float sliderval);
    static float SliderMicValToVol(float sliderval);
    static void SetVoipVolume(float volume);
    static float GetVoipVolume();
    static void SetSFXVolume(float SFXVol);
    static void SetSlooshVolume(float Volume);
    static float GetSlooshVolume();
    static void SetGallery360Volume(float Volume);
    static void SetFadeVolume(float fade_dB) { sfxFadeDB = fade_dB; }

    Engine::Coroutine TestForMultiplePlayersToAdjustVolume();

    void Start() override;
    void OnApplicationQuit() override;

protected:
    void Wake() override;
    void Teardown() override;

private:
    void OnProfileLoaded(const std::shared_ptr<Profile::Loaded>& profile);
    // The engine mixer of voipGroup; null without one.
    static Engine::AudioMixer* VoipMixer();
    bool m_subscribed = false;
};

}  // namespace Zorvik
