#pragma once
// Plays an AudioClip into the software mixer. Scene data names it
// "Engine.AudioSource".
//
// Play position: timeSamples counts sample frames of the clip. While the
// source plays, every rendered frame of output advances it by
// clip.frequency × pitch / 48000, so one frame of the game advances it by
// frame time × clip rate × pitch, fractions carried from frame to frame. It
// advances whether or not the source is heard (muted, volume 0, out of range,
// no listener). At the end of the clip a looping source wraps to the start;
// any other stops and goes back to 0.
//
// Gain from clip to output, per channel:
//   volume × (mute ? 0 : 1) × distance gain blended by spatialBlend
//   × pan law × filters × output group path × AudioListener::volume.
// The laws are written beside their code in SoftwareMixer.cpp.
//
// Roll-off: Logarithmic (minDistance / d beyond minDistance), Linear (falls
// to 0 from minDistance to maxDistance) or Custom: the CustomRolloff curve,
// whose key times are world distances (not fractions of maxDistance). The
// distance is clamped to maxDistance for Logarithmic, as the engine does.
//
// PlayOneShot plays a clip once on its own voice with this source's place,
// settings and filters; it does not touch clip, timeSamples or loop. Stop
// ends one-shots too; isPlaying is true while the clip or a one-shot plays.
//
// Disabling the source (or its object) stops it; Play and PlayOneShot on a
// source that is not enabled on an active object log a warning and do nothing. dopplerLevel, spread,
// reverbZoneMix, priority, bypass flags and spatialize are kept for callers;
// this mixer has no voice limit, Doppler shift or reverb zones.
//
// oneShotRequests: the one-shots this source accepted, oldest first, the last
// kOneShotRequestsKept of them, each with a serial that orders requests
// across all sources of the runtime (as a device's audio log would).

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/engine/Behaviour.h"
#include "platform/math/AnimationCurve.h"

namespace Engine {

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };
enum class AudioSourceCurveType { CustomRolloff = 0, SpatialBlend = 1, ReverbZoneMix = 2, Spread = 3 };

class AudioSource : public Behaviour {
public:
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    // The group it plays into; null: the software mixer's master bus.
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;

    float volume = 1.0f;        // 0..1 (clamped when mixed)
    float pitch = 1.0f;         // -3..3; negative plays backwards
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;    // plays when it is first enabled
    float panStereo = 0.0f;     // -1 left .. 1 right, for the 2D part
    float spatialBlend = 0.0f;  // 0 = 2D (no distance, no direction) .. 1 = 3D
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    int priority = 128;         // 0 most important .. 256
    float dopplerLevel = 1.0f;
    float spread = 0.0f;
    float reverbZoneMix = 1.0f;
    bool spatialize = false;
    bool spatializePostEffects = false;
    bool bypassEffects = false;  // skips this source's filters
    bool bypassReverbZones = false;
    bool ignoreListenerVolume = false;
    bool ignoreListenerPause = false;

    void Play();
    // Plays after delay_s seconds of audio time.
    void PlayDelayed(float delay_s);
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);
    bool isPlaying() const noexcept;

    struct OneShotRequest {
        std::shared_ptr<AudioClip> clip;
        float volumeScale = 1;
        std::uint64_t serial = 0;
    };
    // Bounded so that a long run keeps only the latest.
    static constexpr std::size_t kOneShotRequestsKept = 16;
    const std::deque<OneShotRequest>& oneShotRequests() const noexcept { return m_oneShotRequests; }
    bool isPaused() const noexcept { return m_paused; }

    // Play position in sample frames of the clip; set: clamped to the clip.
    int timeSamples() const noexcept;
    void SetTimeSamples(int position);
    // Play position in seconds.
    float time() const noexcept;
    void SetTime(float seconds);

    // Curves by distance (key times in world units). CustomRolloff is used
    // when rolloffMode is Custom; a curve without keys is ignored by the
    // mixer (the other modes' law applies). The others are kept for callers.
    void SetCustomCurve(AudioSourceCurveType type, const AnimationCurve& curve);
    const AnimationCurve& GetCustomCurve(AudioSourceCurveType type) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class SoftwareMixer;
    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        std::int64_t ticks = 0;  // see SoftwareMixer::kTicksPerFrame
        float volumeScale = 1;
    };

    bool m_playing = false;
    bool m_paused = false;
    bool m_playedOnAwake = false;
    std::int64_t m_ticks = 0;    // play position (SoftwareMixer::kTicksPerFrame per clip frame)
    double m_delayLeft_s = 0;    // PlayDelayed
    std::vector<OneShot> m_oneShots;
    std::deque<OneShotRequest> m_oneShotRequests;
    AnimationCurve m_curves[4];
    bool m_registered = false;
};

}  // namespace Engine
