#pragma once
// The scene component that plays one sound of an experience on its engine
// source: play on entry, counted or endless loops, delays on wall-clock time,
// linear and equal-power fades, an automatic fade-out before the end, random
// pitch, level, filters and positions drawn once per play, following another
// object and seeking. It keeps in step with the scene's mixer: the SFX
// multiplier (applied here), the AR multiplier (in the level's setter),
// dips, the scene fade-out and the one-time entry fade.
//
// Its tasks coordinate through the flags below. Wherever its tasks are
// stopped (a dip, its object switched off) the fade and halt state goes back
// to idle with them, so a later halt never waits on a task that is gone.
//
// Levels are rounded to 4 places and fade distances to 2, halves to even,
// and clamped to 0..1.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"

namespace Engine {
class AudioClip;
class AudioHighPassFilter;
class AudioLowPassFilter;
class AudioSource;
class Transform;
}  // namespace Engine

namespace Zorvik {

class MultiSceneLite;
class ZorvikMixer;

class ZorvikAudioClip : public BaseComponent {
public:
    enum class FadeType { Linear = 0, EqualPower = 1 };
    enum class ContainerType { None = 0, SingleShot = 1, Random = 2, Sequence = 3 };

    static constexpr int AUDIO_VOLUME_PRECISION = 2;
    static constexpr int AUDIO_VOLUME_PRECISION_HIGH = 4;
    static constexpr float MIN_FADE_DIST = -1.0f;
    static constexpr float MAX_FADE_DIST = 1.0f;

    ZorvikAudioClip();

    // --- Settings (scene data) ---
    bool doNotPlayInAR = false;
    bool m_playSequenceOnAwake = false;
    int m_weightValue = 100;
    std::shared_ptr<Engine::AudioClip> m_audioClipToPlay;
    Engine::Ref<Engine::AudioSource> m_audioSourceToUse;
    bool m_shouldLoop = false;
    bool m_infiniteLoop = false;
    int m_numberOfLoops = 0;
    bool m_shouldUseDelay = false;
    float m_initialDelay = 0;
    bool m_useVariatedInitialDelay = false;
    float m_initialDelayValueFrom = 0;
    float m_initialDelayValueTo = 0;
    FadeType fadeType = FadeType::Linear;
    bool m_shouldFadeIn = false;
    bool m_shouldFadeOut = false;
    float m_audioTargetVolume = 0;
    float finalSummedTargetVolumeValue = 0;
    float m_audioFadeInTime = 0;
    float m_audioFadeOutTime = 0;
    float m_triggerFadeOutTime = 0;
    bool m_shouldAlterPitch = false;
    float m_pitchChange = 1;
    bool m_variatePitchOnPlay = false;
    float m_fromPitchValue = 0;
    float m_toPitchValue = 0;
    bool m_useVolumeVarience = false;
    float m_fromVolumeRange = 0;
    float m_toVolumeRange = 0;
    Engine::Ref<Engine::AudioHighPassFilter> m_audioHighPassFilter;
    Engine::Ref<Engine::AudioLowPassFilter> m_audioLowPassFilter;
    bool m_useHighPassFilter = false;
    bool m_useLowPassFilter = false;
    float m_HighPassQValue = 0;
    float m_HighPassCutoffFrequency = 0;
    bool m_variateHPCutoff = false;
    bool m_variateHPQ = false;
    float m_fromHPCutoffRange = 0, m_toHPCutoffRange = 0, m_fromHPQRange = 0, m_toHPQRange = 0;
    float m_LowPassQValue = 0;
    float m_LowPassCutoffFrequency = 0;
    bool m_variateLPCutoff = false;
    bool m_variateLPQ = false;
    float m_fromLPCutoffRange = 0, m_toLPCutoffRange = 0, m_fromLPQRange = 0, m_toLPQRange = 0;
    bool m_shouldChangePosition = false;
    int m_numberofPositionsNeeded = 0;
    bool m_isPositionChangeRandom = false;
    int m_currentListPosition = 0;
    std::vector<Engine::Vector3> m_listOfPositions;
    bool m_shouldTrackExternalSceneObject = false;
    Engine::Ref<Engine::Transform> attachSoundToThis;
    std::string attachSoundToObjectName;
    ContainerType m_containerType = ContainerType::None;

    // --- Run-time state ---
    float unscaledAudioSourceVolume = 1;
    bool unscaledAudioSourceVolumeInitialised = false;
    float MaxVolumeAtStart = 0;
    float m_selectedVariatedPitch = 0;
    float m_selectedRandomVol = 0;
    float m_cachedVolumeVal = 0;
    float m_currentClipDuration = 0;
    float m_seekTime = 0;
    bool m_shouldSeek = false;
    bool m_isPlaying = false;
    bool m_hasLooped = false;
    bool m_performingChecks = false;
    bool positionChangeRunning = false;
    bool checkTriggerTime = false;
    bool shouldTriggerFadeOut = false;
    bool m_crossfadeTrigger = false;
    bool overrideBehaviour = false;
    bool isStoppingFromTimeline = false;
    bool m_shouldClearFadeInFlag = false;
    bool fadeInInitialised = false;
    bool m_fadeOutInitialised = false;
    bool FORCE_FADE_BREAK = false;
    bool overrideHalter = false;
    Engine::CoroutineHandle FadeInRoutine;
    Engine::CoroutineHandle FadeOutRoutine;
    Engine::CoroutineHandle fadeHalterRoutine;
    Engine::CoroutineHandle Clamper;
    Engine::Ref<MultiSceneLite> multiSceneLite;
    float lastLog = -10;
    float logInterval = 10;
    std::uint32_t logs = 0;

    // --- Level ---
    // The unscaled level; the first read before any set takes the source's volume.
    float audioSourceVolume();
    // Stores the unscaled level; the source gets it times the AR multiplier.
    void SetAudioSourceVolume(float value);
    bool IsFadingOut() const { return m_fadeOutInitialised; }
    bool isFadingIn() const { return fadeInInitialised; }
    bool IsPlaying() const;
    // Length in seconds of the sound in the engine source (else of
    // m_audioClipToPlay); 0 without one.
    float SoundLength() const;

    // --- Operations ---
    void PlaySingleShotAudio();
    void StopSingleShotAudio(float overrideValue, bool forceFadeOut);
    void SeekToPlayPoint(float startTime);
    void SeekToClipPoint();
    void StartClip(bool resetMute);
    void FadeInAudio(float fadeTime, float targetVol, bool useDelay);
    void FadeOutAudio(float fadeTime, bool shouldStop, bool forceFadeOut);
    Engine::Coroutine FadeIn(float fadeTime, float targetVol, bool useDelay);
    Engine::Coroutine FadeOut(float fadeTime, float targetVol, bool shouldStop,
                              std::optional<FadeType> fadeOverride = std::nullopt);
    Engine::Coroutine FadeToSpecifiedVal(float fadeTime, float targetVol, bool useDelay);
    void HaltFades(std::function<void()> continuation);
    void DipAudio();
    void AdjustStillPlayingAudioVolume();
    void UpdateStillPlayingAudioVolume();
    Engine::Coroutine ClampToMixerMultiplier();
    void CleanUpFadeFlags();
    void ClearFadeInfo() {}
    float SelectRandomFloatInRange(float from, float to);

    // --- Internal steps, named for reference ---
    void GetFilters();
    void SetInitialVolumeRef();
    Engine::Coroutine WaitForSpatializer();
    bool AudioSystemInitialised() const;
    Engine::Coroutine PerformChecks();
    void CheckForPitchChanges();
    void CheckForVolumeChanges();
    void CheckForHPFilterChanges();
    void CheckForLPFilterChanges();
    void CheckForPositionChanges();
    Engine::Coroutine Co_CheckPositionsChanges();
    Engine::Coroutine PlayAudio();
    Engine::Coroutine PlayLoopedSingleShotAudio(int loopAmount, bool useDelay);
    void AssignAndTrackExternalObject();
    Engine::Coroutine ForceHaltFades(std::function<void()> continuation, std::uint64_t halt);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    // Starts a task of this clip and keeps its handle, so that stopping the
    // clip's tasks stops exactly these (not the scene-load delay's task).
    Engine::CoroutineHandle StartTask(Engine::Coroutine task);
    // Stops every task of the clip and returns its fade and halt state to idle.
    void StopClipTasks();
    void ResetTaskState();
    void StopClamp();
    // The level of a play without fade-in: the reference level (or this
    // play's random draw) times the SFX multiplier, and the dip's during a dip.
    void ApplyPlainPlayLevel();
    // Sets the level rounded to 4 places and clamped to 0..1.
    void SetLevel(float value);
    float Level() { return audioSourceVolume(); }
    static float Round4(float v);
    static float Round2(float v);
    static float SfxMultiplier();
    static float DipMultiplier();
    static bool DipActive();
    static bool AudioStateIsDefault();

    std::vector<Engine::CoroutineHandle> m_tasks;
    bool m_clamperHeld = false;           // Clamper is set (it stays set after a retrigger ends it)
    std::uint64_t m_haltSerial = 0;       // the newest halt request
    bool m_haltBreaking = false;          // a halt has set FORCE_FADE_BREAK and not yet cleared it
    float m_randomLevelDraw = -1;         // this play's random level before multipliers; < 0: none
    bool m_wasPlaying = false;            // for telling a loop's wrap from a new play
    float m_lastPosition = 0;
    bool m_audioReadySeen = false;        // the scene's audio has been ready once
};

}  // namespace Zorvik
