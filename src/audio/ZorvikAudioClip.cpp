/*
 * Plays one sound through an engine audio source, with delays, loops, fades, per-play variation
 * and mixer scaling. Start waits in WaitForSpatializer until the audio scene is ready;
 * PlaySingleShotAudio then starts the checks and plays directly, loops or fades in. The fades are
 * coroutines that share the flags fadeInInitialised, m_fadeOutInitialised and FORCE_FADE_BREAK to
 * learn whether to go on. StartClip and StopSingleShotAudio go through HaltFades, which breaks
 * running fades before its continuation runs. Update watches the play position to trigger the
 * fade-out and to repeat the checks after a wrap.
 */
#include "audio/ZorvikAudioClip.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "audio/AudioSystem.h"
#include "audio/FollowNamedObject.h"
#include "audio/ZorvikAudioSequenceContainer.h"
#include "audio/ZorvikMixer.h"
#include "facts/ExperienceView.h"
#include "facts/SoundSources.h"
#include "foundation/DelayStartExt.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioHighPassFilter.h"
#include "platform/audio/AudioLowPassFilter.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"

using Zorvik::ZorvikAudioClip;

// Some of these settings are also written while playing: m_initialDelay, the filter cutoffs and Q
// values, finalSummedTargetVolumeValue, m_shouldFadeIn and the position list with its count and
// index. Their configured values may therefore not survive the first play.
ZORVIK_REGISTER_COMPONENT(
    Zorvik::ZorvikAudioClip, "Zorvik.ZorvikAudioClip", Engine::Field("doNotPlayInAR", &ZorvikAudioClip::doNotPlayInAR),
    Engine::Field("m_playSequenceOnAwake", &ZorvikAudioClip::m_playSequenceOnAwake),
    Engine::Field("m_weightValue", &ZorvikAudioClip::m_weightValue),
    Engine::Field("m_audioClipToPlay", &ZorvikAudioClip::m_audioClipToPlay),
    Engine::Field("m_audioSourceToUse", &ZorvikAudioClip::m_audioSourceToUse),
    Engine::Field("m_shouldLoop", &ZorvikAudioClip::m_shouldLoop),
    Engine::Field("m_infiniteLoop", &ZorvikAudioClip::m_infiniteLoop),
    Engine::Field("m_numberOfLoops", &ZorvikAudioClip::m_numberOfLoops),
    Engine::Field("m_shouldUseDelay", &ZorvikAudioClip::m_shouldUseDelay),
    Engine::Field("m_initialDelay", &ZorvikAudioClip::m_initialDelay),
    Engine::Field("m_useVariatedInitialDelay", &ZorvikAudioClip::m_useVariatedInitialDelay),
    Engine::Field("m_initialDelayValueFrom", &ZorvikAudioClip::m_initialDelayValueFrom),
    Engine::Field("m_initialDelayValueTo", &ZorvikAudioClip::m_initialDelayValueTo),
    Engine::Field("fadeType", &ZorvikAudioClip::fadeType), Engine::Field("m_shouldFadeIn", &ZorvikAudioClip::m_shouldFadeIn),
    Engine::Field("m_shouldFadeOut", &ZorvikAudioClip::m_shouldFadeOut),
    Engine::Field("m_audioTargetVolume", &ZorvikAudioClip::m_audioTargetVolume),
    Engine::Field("finalSummedTargetVolumeValue", &ZorvikAudioClip::finalSummedTargetVolumeValue),
    Engine::Field("m_audioFadeInTime", &ZorvikAudioClip::m_audioFadeInTime),
    Engine::Field("m_audioFadeOutTime", &ZorvikAudioClip::m_audioFadeOutTime),
    Engine::Field("m_triggerFadeOutTime", &ZorvikAudioClip::m_triggerFadeOutTime),
    Engine::Field("m_shouldAlterPitch", &ZorvikAudioClip::m_shouldAlterPitch),
    Engine::Field("m_pitchChange", &ZorvikAudioClip::m_pitchChange),
    Engine::Field("m_variatePitchOnPlay", &ZorvikAudioClip::m_variatePitchOnPlay),
    Engine::Field("m_fromPitchValue", &ZorvikAudioClip::m_fromPitchValue),
    Engine::Field("m_toPitchValue", &ZorvikAudioClip::m_toPitchValue),
    Engine::Field("m_useVolumeVarience", &ZorvikAudioClip::m_useVolumeVarience),
    Engine::Field("m_fromVolumeRange", &ZorvikAudioClip::m_fromVolumeRange),
    Engine::Field("m_toVolumeRange", &ZorvikAudioClip::m_toVolumeRange),
    Engine::Field("m_audioHighPassFilter", &ZorvikAudioClip::m_audioHighPassFilter),
    Engine::Field("m_audioLowPassFilter", &ZorvikAudioClip::m_audioLowPassFilter),
    Engine::Field("m_useHighPassFilter", &ZorvikAudioClip::m_useHighPassFilter),
    Engine::Field("m_useLowPassFilter", &ZorvikAudioClip::m_useLowPassFilter),
    Engine::Field("m_HighPassQValue", &ZorvikAudioClip::m_HighPassQValue),
    Engine::Field("m_HighPassCutoffFrequency", &ZorvikAudioClip::m_HighPassCutoffFrequency),
    Engine::Field("m_variateHPCutoff", &ZorvikAudioClip::m_variateHPCutoff),
    Engine::Field("m_variateHPQ", &ZorvikAudioClip::m_variateHPQ),
    Engine::Field("m_fromHPCutoffRange", &ZorvikAudioClip::m_fromHPCutoffRange),
    Engine::Field("m_toHPCutoffRange", &ZorvikAudioClip::m_toHPCutoffRange),
    Engine::Field("m_fromHPQRange", &ZorvikAudioClip::m_fromHPQRange),
    Engine::Field("m_toHPQRange", &ZorvikAudioClip::m_toHPQRange),
    Engine::Field("m_LowPassQValue", &ZorvikAudioClip::m_LowPassQValue),
    Engine::Field("m_LowPassCutoffFrequency", &ZorvikAudioClip::m_LowPassCutoffFrequency),
    Engine::Field("m_variateLPCutoff", &ZorvikAudioClip::m_variateLPCutoff),
    Engine::Field("m_variateLPQ", &ZorvikAudioClip::m_variateLPQ),
    Engine::Field("m_fromLPCutoffRange", &ZorvikAudioClip::m_fromLPCutoffRange),
    Engine::Field("m_toLPCutoffRange", &ZorvikAudioClip::m_toLPCutoffRange),
    Engine::Field("m_fromLPQRange", &ZorvikAudioClip::m_fromLPQRange),
    Engine::Field("m_toLPQRange", &ZorvikAudioClip::m_toLPQRange),
    Engine::Field("m_shouldChangePosition", &ZorvikAudioClip::m_shouldChangePosition),
    Engine::Field("m_numberofPositionsNeeded", &ZorvikAudioClip::m_numberofPositionsNeeded),
    Engine::Field("m_isPositionChangeRandom", &ZorvikAudioClip::m_isPositionChangeRandom),
    Engine::Field("m_currentListPosition", &ZorvikAudioClip::m_currentListPosition),
    Engine::Field("m_listOfPositions", &ZorvikAudioClip::m_listOfPositions),
    Engine::Field("m_shouldTrackExternalSceneObject", &ZorvikAudioClip::m_shouldTrackExternalSceneObject),
    Engine::Field("attachSoundToThis", &ZorvikAudioClip::attachSoundToThis),
    Engine::Field("attachSoundToObjectName", &ZorvikAudioClip::attachSoundToObjectName),
    Engine::Field("m_containerType", &ZorvikAudioClip::m_containerType));

namespace Zorvik {

namespace {
// A quarter turn. Cosine falls from 1 to 0 over this span, which shapes the non-linear fades:
// halfway through, the factor is about 0.71 and not 0.5.
constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;
constexpr float kZeroFadeInTime_s = 0.25f;
constexpr float kMinFadeOutTime_s = 0.01f;
constexpr float kSlowestFadeOutRate = -0.01f;
constexpr float kLoopStartWindow_s = 0.05f;

float Dt() { return static_cast<float>(Engine::Time::deltaTime()); }
double WallClock() { return Engine::Time::realtimeSinceStartup(); }
// Null when there is no mixer, so instance() is asked only after exists(). The helpers below then
// fall back to a multiplier of 1, no dip and no delay.
ZorvikMixer* Mixer() { return ZorvikMixer::exists() ? ZorvikMixer::instance() : nullptr; }
bool MixerDelaysPlaying() {
    ZorvikMixer* m = Mixer();
    return m && m->shouldDelayPlaying;
}
}  // namespace

ZorvikAudioClip::ZorvikAudioClip() = default;

// --- Helpers ---

float ZorvikAudioClip::Round4(float v) { return Engine::Mathf::RoundToEven(v, AUDIO_VOLUME_PRECISION_HIGH); }
float ZorvikAudioClip::Round2(float v) { return Engine::Mathf::RoundToEven(v, AUDIO_VOLUME_PRECISION); }

float ZorvikAudioClip::SfxMultiplier() {
    ZorvikMixer* m = Mixer();
    return m ? m->m_finalSFXVolumeMultiplier : 1.0f;
}

float ZorvikAudioClip::DipMultiplier() {
    ZorvikMixer* m = Mixer();
    return m ? m->m_dipValueMultiplier : 1.0f;
}

bool ZorvikAudioClip::DipActive() {
    ZorvikMixer* m = Mixer();
    return m && m->m_isDipActive;
}

bool ZorvikAudioClip::AudioStateIsDefault() {
    // With no audio system the state counts as default, so fade-ins still run and Update can still
    // trigger a fade-out.
    return !AudioSystem::exists() || AudioSystem::instance()->AudioState() == AudioLifeCycleStates::Default;
}

float ZorvikAudioClip::audioSourceVolume() {
    // The source's volume is read once, as the first unscaled level. Later reads must not go back
    // to it, because it carries m_arSFXVolumeMultiplier: a level of 0.8 with a multiplier of 0.5
    // puts 0.4 on the source, and writing that back would give 0.2.
    if (!unscaledAudioSourceVolumeInitialised) {
        unscaledAudioSourceVolumeInitialised = true;
        if (m_audioSourceToUse) unscaledAudioSourceVolume = m_audioSourceToUse->volume;
    }
    return unscaledAudioSourceVolume;
}

// Keeps the unscaled level and writes the scaled one to the source. It neither rounds nor clamps,
// so callers pass a value already in range or go through SetLevel.
void ZorvikAudioClip::SetAudioSourceVolume(float value) {
    unscaledAudioSourceVolume = value;
    unscaledAudioSourceVolumeInitialised = true;
    ZorvikMixer* m = Mixer();
    if (m_audioSourceToUse) m_audioSourceToUse->volume = value * (m ? m->m_arSFXVolumeMultiplier : 1.0f);
}

void ZorvikAudioClip::SetLevel(float value) {
    // A NaN never reaches the source: it would stay there through every later fade.
    if (std::isnan(value)) value = 0;
    SetAudioSourceVolume(std::clamp(Round4(value), 0.0f, 1.0f));
}

bool ZorvikAudioClip::IsPlaying() const { return m_audioSourceToUse && m_audioSourceToUse->isPlaying(); }

float ZorvikAudioClip::SoundLength() const {
    if (m_audioSourceToUse && m_audioSourceToUse->clip) return m_audioSourceToUse->clip->length();
    return m_audioClipToPlay ? m_audioClipToPlay->length() : 0.0f;
}

float ZorvikAudioClip::SelectRandomFloatInRange(float from, float to) { return Engine::Random::Range(from, to); }

Engine::CoroutineHandle ZorvikAudioClip::StartTask(Engine::Coroutine task) {
    // Handles that have gone empty are swept out first, so the list does not grow with each play.
    // Tasks have to be started here to be found by StopClipTasks; one started directly with
    // StartCoroutine would outlive it.
    std::erase_if(m_tasks, [](const Engine::CoroutineHandle& h) { return !h; });
    Engine::CoroutineHandle handle = StartCoroutine(std::move(task));
    if (handle) m_tasks.push_back(handle);
    return handle;
}

// Clears what a stopped coroutine can no longer clear for itself. A leftover m_haltBreaking would
// keep later halts waiting for good, and a leftover m_clamperHeld would block new clamps. Call it
// only once the tasks have ended, since a running fade reads these flags.
void ZorvikAudioClip::ResetTaskState() {
    fadeInInitialised = false;
    m_fadeOutInitialised = false;
    FORCE_FADE_BREAK = false;
    overrideHalter = false;
    m_haltBreaking = false;
    ++m_haltSerial;  // no halt from before is the newest any more
    m_performingChecks = false;
    positionChangeRunning = false;
    FadeInRoutine = {};
    FadeOutRoutine = {};
    fadeHalterRoutine = {};
    Clamper = {};
    m_clamperHeld = false;
}

void ZorvikAudioClip::StopClipTasks() {
    std::vector<Engine::CoroutineHandle> tasks;
    // The list is swapped out before stopping, so the loop walks its own copy and m_tasks is
    // already empty whatever a stop does to it. A halt that was still waiting is stopped too, and
    // its continuation never runs.
    tasks.swap(m_tasks);
    for (const Engine::CoroutineHandle& h : tasks)
        if (h) StopCoroutine(h);
    ResetTaskState();
}

void ZorvikAudioClip::StopClamp() {
    if (Clamper) StopCoroutine(Clamper);
    Clamper = {};
    // The hold goes with the task, so that AdjustStillPlayingAudioVolume can start a new clamp
    // later.
    m_clamperHeld = false;
}

void ZorvikAudioClip::CleanUpFadeFlags() {
    // Stops no coroutine by itself: a fade that is still running finds its flag down at its next
    // loop test and leaves the loop.
    fadeInInitialised = false;
    m_fadeOutInitialised = false;
    FadeInRoutine = {};
    FadeOutRoutine = {};
}

// --- Entry ---

void ZorvikAudioClip::GetFilters() {
    // A filter assigned beforehand wins; the lookup on this object just fills an empty reference.
    if (!m_audioHighPassFilter) m_audioHighPassFilter = gameObject()->GetComponent<Engine::AudioHighPassFilter>();
    if (!m_audioLowPassFilter) m_audioLowPassFilter = gameObject()->GetComponent<Engine::AudioLowPassFilter>();
}

void ZorvikAudioClip::Awake() {
    GetFilters();
    DelayStartExt::DelayStartForSceneLoad(this);
    // Kept for AudioSystemInitialised. When it is empty, readiness does not depend on a sub-scene
    // load.
    multiSceneLite = SoundSources::SubSceneLoader();
}

void ZorvikAudioClip::Start() {
    if (doNotPlayInAR) return;
    // Has to come before StartClip: for a fade-in, WaitForSpatializer sets the source to 0, and
    // the starting level could no longer be read from it.
    SetInitialVolumeRef();
    StartClip(false);
}

void ZorvikAudioClip::OnDisable() {
    // Switching the object off ends its tasks: their state goes with them.
    if (!gameObject()->activeInHierarchy()) {
        // The handles are dropped without stopping them. If only this component is switched off
        // while the object stays active, tasks and flags are left as they are.
        m_tasks.clear();
        ResetTaskState();
    }
}

void ZorvikAudioClip::SetInitialVolumeRef() {
    // Picks the reference level for plain plays and for the mixer clamp. A non-zero source volume
    // wins. With the source at 0 and a fade-in, a summed target of 0.45 beside an
    // m_audioTargetVolume of 0.6 gives 0.45; a summed target of 0 gives 0.6. If nothing applies,
    // MaxVolumeAtStart keeps its value.
    const float volume = m_audioSourceToUse ? m_audioSourceToUse->volume : 0.0f;
    if (volume != 0) {
        MaxVolumeAtStart = volume;
    } else if (m_shouldFadeIn) {
        if (finalSummedTargetVolumeValue != 0 && finalSummedTargetVolumeValue != m_audioTargetVolume)
            MaxVolumeAtStart = finalSummedTargetVolumeValue;
        else if (m_audioTargetVolume != 0)
            MaxVolumeAtStart = m_audioTargetVolume;
    }
}

void ZorvikAudioClip::StartClip(bool resetMute) {
    if (resetMute && m_audioSourceToUse) m_audioSourceToUse->mute = false;
    HaltFades([this] { StartTask(WaitForSpatializer()); });
}

bool ZorvikAudioClip::AudioSystemInitialised() const {
    if (!AudioSystem::exists()) return false;
    ZorvikMixer* m = Mixer();
    if (!m || !m->AudioSystemInitialised() || !m->spatializerPositioned) return false;
    if (multiSceneLite && !SoundSources::LoadHasFinished(multiSceneLite.get())) return false;
    // Within an experience the clip also waits for avatarInSeatProperly, except in
    // "Customisation". The ID of the current experience is used when there is one, otherwise
    // ExperienceID().
    if (ExperienceView::Exists()) {
        const std::optional<ExperienceView::Current> current = ExperienceView::CurrentExperience();
        const std::string id = current ? current->experienceID : ExperienceView::ExperienceID();
        if (id != "Customisation" && !m->avatarInSeatProperly) return false;
    }
    return true;
}

Engine::Coroutine ZorvikAudioClip::WaitForSpatializer() {
    Engine::WaitUntil ready([this] { return AudioSystemInitialised(); });
    co_await ready;
    while (MixerDelaysPlaying()) co_await Engine::NextFrame();
    // A fade-in has to begin from silence, so the level is lowered before the first play. Without
    // m_playSequenceOnAwake the clip stops here and waits for a later PlaySingleShotAudio or seek.
    if (m_shouldFadeIn && audioSourceVolume() != 0) SetAudioSourceVolume(0);
    if (m_playSequenceOnAwake) PlaySingleShotAudio();
}

// --- Play ---

void ZorvikAudioClip::ApplyPlainPlayLevel() {
    // A draw below 0 means that none was made for this play, and MaxVolumeAtStart is used. With a
    // draw of 0.5, an SFX multiplier of 0.8 and a dip of 0.5, undipped is 0.4, which is cached,
    // and the level becomes 0.2. Without a dip the level is 0.4 and the cache is 0.
    const float base = m_useVolumeVarience && m_randomLevelDraw >= 0 ? m_randomLevelDraw : MaxVolumeAtStart;
    const float undipped = Round4(base * SfxMultiplier());
    if (DipActive()) {
        m_cachedVolumeVal = undipped;
        SetLevel(undipped * DipMultiplier());
    } else {
        m_cachedVolumeVal = 0;
        SetLevel(undipped);
    }
}

void ZorvikAudioClip::PlaySingleShotAudio() {
    // A refused play changes nothing and is not queued; the caller has to ask again.
    if (doNotPlayInAR || MixerDelaysPlaying()) return;
    Engine::AudioSource* src = m_audioSourceToUse.get();
    if (!src) return;
    if (m_audioClipToPlay && src->clip != m_audioClipToPlay) src->clip = m_audioClipToPlay;
    m_currentClipDuration = src->clip ? src->clip->length() : 0.0f;
    ZorvikMixer* m = Mixer();
    // A fade-out that ended in a stop leaves the source muted, so a new play has to unmute it.
    // Clips that track an external object, and the mixer's editor mode, keep their mute state.
    if (!m_shouldTrackExternalSceneObject && !(m && m->mixerEditorModeActive)) src->mute = false;
    // Cleared before the checks start, because CheckForVolumeChanges stores the new draw here and
    // a later reset would throw it away.
    m_randomLevelDraw = -1;
    StartTask(PerformChecks());
    // The draw overwrites m_initialDelay, which PlayAudio, PlayLoopedSingleShotAudio and FadeIn
    // read, so it has to be made before any of them is started.
    if (m_useVariatedInitialDelay) m_initialDelay = SelectRandomFloatInRange(m_initialDelayValueFrom, m_initialDelayValueTo);

    // Counted loops are replayed by a task, so the source's own looping must be off or a pass
    // would never end. A count of 1 or less falls through to a normal play.
    if (m_shouldLoop && m_numberOfLoops >= 2 && !m_infiniteLoop) {
        src->loop = false;
        if (!m_shouldFadeIn) ApplyPlainPlayLevel();
        StartTask(PlayLoopedSingleShotAudio(m_numberOfLoops, m_shouldUseDelay));
        return;
    }
    if (m_infiniteLoop) src->loop = true;

    if (!m_shouldFadeIn) {
        ApplyPlainPlayLevel();
        StartTask(PlayAudio());
        return;
    }
    if (m_useVolumeVarience) finalSummedTargetVolumeValue = std::clamp(m_selectedRandomVol, 0.0f, 1.0f);
    // With overrideBehaviour set, neither the fade-in nor the play is started here.
    if (overrideBehaviour) return;
    float target = finalSummedTargetVolumeValue * SfxMultiplier();
    if (DipActive() && !m_useVolumeVarience) target *= DipMultiplier();
    FadeInAudio(m_audioFadeInTime, target, m_shouldUseDelay);
}

Engine::Coroutine ZorvikAudioClip::PlayAudio() {
    if (m_shouldUseDelay) co_await Engine::WaitForSecondsRealtime(m_initialDelay);
    // Tested again because the source may have gone during the delay.
    if (m_audioSourceToUse) m_audioSourceToUse->Play();
}

Engine::Coroutine ZorvikAudioClip::PlayLoopedSingleShotAudio(int loopAmount, bool useDelay) {
    int count = 0;
    if (useDelay) co_await Engine::WaitForSecondsRealtime(m_initialDelay);
    // Each turn waits for the previous pass to end before starting the next, so a loopAmount of 3
    // gives three passes. The task finishes once the last pass has started, not when it has ended.
    while (count < loopAmount) {
        Engine::WaitWhile playing([this] { return IsPlaying(); });
        co_await playing;
        if (!m_audioSourceToUse) co_return;
        if (count == 0 && m_shouldFadeIn) {
            // The delay was already waited for above, hence false. Later passes play at the level
            // this fade has reached.
            FadeInAudio(m_audioFadeInTime, finalSummedTargetVolumeValue, false);
        } else {
            m_audioSourceToUse->Play();
            // SeekToClipPoint clears the request, so a pending seek moves one pass and the
            // following ones start from the beginning.
            if (m_shouldSeek) SeekToClipPoint();
        }
        ++count;
    }
}

// --- Fades ---

void ZorvikAudioClip::FadeInAudio(float fadeTime, float targetVol, bool useDelay) {
    if (FadeInRoutine) {
        // The stopped task's mark goes with it; otherwise the new fade would
        // take it for a running one and cancel itself.
        StopCoroutine(FadeInRoutine);
        fadeInInitialised = false;
    }
    FadeInRoutine = {};
    // While isStoppingFromTimeline is set no new fade-in starts, though a running one has still
    // been stopped above.
    if (!isStoppingFromTimeline) FadeInRoutine = StartTask(FadeIn(fadeTime, targetVol, useDelay));
}

void ZorvikAudioClip::FadeOutAudio(float fadeTime, bool shouldStop, bool forceFadeOut) {
    // Forcing ends the running fade-out and lowers its flag first. Otherwise the new task would
    // find the flag up and end at once.
    if (forceFadeOut) {
        m_fadeOutInitialised = false;
        if (FadeOutRoutine) StopCoroutine(FadeOutRoutine);
        FadeOutRoutine = {};
    }
    std::optional<FadeType> curve;
    // A fade that ends in a stop is linear whatever fadeType says. The linear branch keeps to the
    // fadeTime passed in, while the curved one runs over m_audioFadeOutTime and would ignore a
    // caller's own time.
    if (shouldStop) curve = FadeType::Linear;
    FadeOutRoutine = StartTask(FadeOut(fadeTime, 0, shouldStop, curve));
}

Engine::Coroutine ZorvikAudioClip::FadeIn(float fadeTime, float targetVol, bool useDelay) {
    // The clamp writes the mixer's target level and would fight the fade for the volume.
    StopClamp();
    if (fadeInInitialised) {
        fadeInInitialised = false;
        FadeInRoutine = {};
        co_await Engine::NextFrame();
        co_return;
    }
    fadeInInitialised = true;
    // Above 1 the level (clamped to 1) would never reach the target.
    targetVol = std::clamp(Round4(targetVol), 0.0f, 1.0f);
    if (useDelay) {
        // The delay is polled against the clock so that a halt can cut it short through
        // FORCE_FADE_BREAK. It is copied first, so a new draw of m_initialDelay does not change a
        // wait in progress.
        const double start = WallClock();
        const float delay = m_initialDelay;
        Engine::WaitUntil waited([this, start, delay] { return WallClock() - start >= delay || FORCE_FADE_BREAK; });
        co_await waited;
    }
    if (AudioStateIsDefault() && m_audioSourceToUse && !m_audioSourceToUse->isPlaying()) m_audioSourceToUse->Play();

    bool broken = false;
    // The fade goes on only while the source plays, no other fade has lowered the flag and the
    // audio state is default.
    auto running = [this] { return IsPlaying() && fadeInInitialised && AudioStateIsDefault(); };
    if (fadeType == FadeType::Linear) {
        // A zero (or negative) time would never rise.
        if (!(fadeTime > 0)) fadeTime = kZeroFadeInTime_s;
        // A target of 0.6 over 2 s rises by 0.3 per second, or 0.006 in a frame of 0.02 s. The
        // steps below are written unrounded, so that small ones add up and are not lost to the
        // rounding in SetLevel.
        const float rate = targetVol / fadeTime;
        SetLevel(0);
        while (running() && Level() < targetVol) {
            if (FORCE_FADE_BREAK) {
                broken = true;
                break;
            }
            if (m_fadeOutInitialised) break;
            SetAudioSourceVolume(std::clamp(Level() + rate * Dt(), 0.0f, 1.0f));
            co_await Engine::NextFrame();
        }
    } else {
        // The curve runs over m_audioFadeInTime, not over the fadeTime argument. With a target of
        // 0.6, the level halfway through is about 0.42.
        const float length = m_audioFadeInTime;
        if (!(length > 0)) {
            // No length: the curve's end at once.
            if (FORCE_FADE_BREAK)
                broken = true;
            else if (running() && !m_fadeOutInitialised)
                SetLevel(targetVol);
        } else {
            float t = 0;
            while (running() && t < 1 && !m_fadeOutInitialised) {
                if (FORCE_FADE_BREAK) {
                    broken = true;
                    break;
                }
                t += Dt() / length;
                SetLevel(std::cos((1.0f - t) * kHalfPi) * targetVol);
                co_await Engine::WaitForEndOfFrame();
            }
        }
    }
    // Makes the fade-in a one-time effect: once it has run unbroken, later plays start at the
    // plain level. A fade broken by a halt keeps the request for the next play.
    if (m_shouldClearFadeInFlag && !broken) {
        m_shouldClearFadeInFlag = false;
        m_shouldFadeIn = false;
    }
    // ForceHaltFades and FadeOut wait for these two to clear, so every way out of a started fade
    // has to pass here or through a task reset.
    fadeInInitialised = false;
    FadeInRoutine = {};
    co_await Engine::NextFrame();
}

Engine::Coroutine ZorvikAudioClip::FadeOut(float fadeTime, float targetVol, bool shouldStop,
                                           std::optional<FadeType> fadeOverride) {
    StopClamp();
    // The negated test also catches NaN. The time is a divisor below and must not be 0.
    if (!(fadeTime >= kMinFadeOutTime_s)) fadeTime = kMinFadeOutTime_s;
    // A second fade-out ends here, and by lowering the flag it also takes the running one out of
    // its loop.
    if (m_fadeOutInitialised) {
        m_fadeOutInitialised = false;
        FadeOutRoutine = {};
        co_return;
    }
    const FadeType curve = fadeOverride ? *fadeOverride : fadeType;
    m_fadeOutInitialised = true;
    // Asks a running fade-in to end and waits until its handle is gone, so the starting level is
    // read after its last step.
    if (fadeInInitialised) {
        fadeInInitialised = false;
        Engine::WaitUntil fadeInGone([this] { return FORCE_FADE_BREAK || !FadeInRoutine; });
        co_await fadeInGone;
    }
    const float current = Level();
    const float distance = std::clamp(Round2(targetVol) - Round2(current), MIN_FADE_DIST, MAX_FADE_DIST);
    // A distance of -0.8 over 2 s falls by 0.4 per second. A distance of -0.1 over 20 s would give
    // -0.005 and is steepened to -0.01: SetLevel rounds each step, and a very small one could be
    // rounded away and leave the level standing still.
    const float rate = std::clamp(distance / fadeTime, std::numeric_limits<float>::lowest(), kSlowestFadeOutRate);
    // Lowering the flag skips the fade loops, but the code goes on, so a source that is already
    // silent is still stopped when shouldStop is set.
    if (distance == 0) {
        m_fadeOutInitialised = false;
        co_await Engine::NextFrame();
    }
    if (curve == FadeType::Linear) {
        while (IsPlaying() && m_fadeOutInitialised && Level() > targetVol && !FORCE_FADE_BREAK) {
            SetLevel(Level() + rate * Dt());
            co_await Engine::NextFrame();
        }
    } else {
        const float length = m_audioFadeOutTime;
        if (!(length > 0)) {
            // No length: the end level at once.
            if (!FORCE_FADE_BREAK && IsPlaying() && m_fadeOutInitialised && Level() > targetVol)
                SetLevel(std::max(targetVol, 0.0f));
        } else {
            // The curve heads for 0 from the level at the start, and the target merely ends it:
            // from 0.8 with a target of 0.4, the cosine reaches 0.5 at t = 2/3, so the fade ends
            // about two thirds through. Multiplying the fixed starting level, not the latest one,
            // keeps the steps from compounding.
            float t = 0;
            while (!FORCE_FADE_BREAK && IsPlaying() && m_fadeOutInitialised && t < 1 && Level() > targetVol) {
                t += Dt() / length;
                SetLevel(std::cos(t * kHalfPi) * current);
                co_await Engine::NextFrame();
            }
        }
    }
    if (!FORCE_FADE_BREAK && shouldStop) {
        SetLevel(0);
        if (m_audioSourceToUse) {
            m_audioSourceToUse->mute = true;
            m_audioSourceToUse->Stop();
        }
        // For a clip in a sequence, the fade-out counts as running until no clip of the container
        // on the direct parent is playing. The wait tests the container each time and ends if it
        // goes away or a halt comes.
        if (m_containerType == ContainerType::Sequence) {
            Engine::Transform* parent = transform()->parent();
            Engine::Ref<ZorvikAudioSequenceContainer> container(
                parent ? parent->gameObject()->GetComponent<ZorvikAudioSequenceContainer>() : nullptr);
            if (container) {
                Engine::WaitUntil allStopped([this, container] {
                    if (FORCE_FADE_BREAK || !container) return true;
                    return std::none_of(container->m_audioClips.begin(), container->m_audioClips.end(),
                                        [](const Engine::Ref<ZorvikAudioClip>& c) { return c && c->IsPlaying(); });
                });
                co_await allStopped;
            }
        }
    }
    co_await Engine::NextFrame();
    // Cleared last, because a waiting halt takes both as the sign that the fade-out has finished.
    m_fadeOutInitialised = false;
    FadeOutRoutine = {};
}

Engine::Coroutine ZorvikAudioClip::FadeToSpecifiedVal(float fadeTime, float targetVol, bool) {
    const float target = std::clamp(Round4(targetVol * SfxMultiplier()), 0.0f, 1.0f);
    // Borrows the fade-out flag even when the level will rise: a running fade-in breaks off on it,
    // and the mixer clamp holds back.
    m_fadeOutInitialised = true;
    const float distance = std::clamp(Round2(target) - Round2(Level()), MIN_FADE_DIST, MAX_FADE_DIST);
    if (distance == 0) {
        m_fadeOutInitialised = false;
        co_await Engine::WaitFrames(2);
        co_return;
    }
    if (!(fadeTime > 0)) {
        // No time: the target at once (a rate of infinity would make NaN).
        SetLevel(target);
    } else {
        const float rate = distance / fadeTime;
        // The sign of the rate gives the direction. From 0.2 to 0.8 over 3 s the rate is 0.2 per
        // second, and the loop runs while the level is below the target; for a fall the test is
        // reversed. The step that would pass the target lands exactly on it.
        auto farSide = [this, target, rate] { return rate > 0 ? Level() < target : Level() > target; };
        while (!FORCE_FADE_BREAK && m_fadeOutInitialised && farSide()) {
            const float next = Round4(Level() + rate * Dt());
            if (rate > 0 ? next >= target : next <= target) {
                SetLevel(target);
                break;
            }
            SetLevel(next);
            co_await Engine::NextFrame();
        }
    }
    m_fadeOutInitialised = false;
    co_await Engine::NextFrame();
}

// --- Halting ---

void ZorvikAudioClip::HaltFades(std::function<void()> continuation) {
    if (fadeHalterRoutine) overrideHalter = true;
    // The newest request wins. If halts 5 and 6 are asked for together, 5 may break the fades but
    // drops its continuation at the final check, while 6 waits for its turn and runs its own.
    const std::uint64_t halt = ++m_haltSerial;
    Engine::CoroutineHandle handle = StartTask(ForceHaltFades(std::move(continuation), halt));
    // The handle is kept only if no newer halt was requested while this task was being started.
    if (halt == m_haltSerial && handle) fadeHalterRoutine = handle;
}

Engine::Coroutine ZorvikAudioClip::ForceHaltFades(std::function<void()> continuation, std::uint64_t halt) {
    // One halt breaks the fades at a time; a request superseded before its
    // turn ends without its continuation.
    while (m_haltBreaking) {
        if (halt != m_haltSerial) co_return;
        co_await Engine::NextFrame();
    }
    if (halt != m_haltSerial) co_return;
    m_haltBreaking = true;
    FORCE_FADE_BREAK = true;
    co_await Engine::WaitForEndOfFrame();
    // Flags and handles both have to be clear, since a fade's flag may already be down while its
    // coroutine is still on its way out.
    Engine::WaitUntil idle([this] {
        return !m_fadeOutInitialised && !fadeInInitialised && !FadeInRoutine && !FadeOutRoutine;
    });
    co_await idle;
    // Lowered only now, because a fade that had not yet seen it would carry on. Both flags go down
    // before the check for a newer halt, so the next one in line can proceed even if this one is
    // dropped.
    FORCE_FADE_BREAK = false;
    m_haltBreaking = false;
    if (halt != m_haltSerial) co_return;  // superseded: the newest runs its own
    overrideHalter = false;
    fadeHalterRoutine = {};
    // Runs after the state is reset, so a fade it starts is not broken at once, and it may itself
    // ask for another halt.
    if (continuation) continuation();
}

// --- Seek and stop ---

void ZorvikAudioClip::SeekToPlayPoint(float startTime) {
    // Only records the request; SeekToClipPoint carries it out. A start time of 0 is stored but
    // does not raise m_shouldSeek.
    m_seekTime = startTime;
    if (startTime > 0) m_shouldSeek = true;
}

void ZorvikAudioClip::SeekToClipPoint() {
    // For a sound of 12 s, a seek to 5 s starts it if needed and moves it there, while a seek to
    // 15 s is ignored. The request is cleared in both cases. The duration compared here is the one
    // taken by the last PlaySingleShotAudio.
    if (m_seekTime <= m_currentClipDuration) {
        if (!IsPlaying()) PlaySingleShotAudio();
        if (m_audioSourceToUse) m_audioSourceToUse->SetTime(m_seekTime);
    }
    m_shouldSeek = false;
    m_seekTime = 0;
}

// An overrideValue of -1 selects m_audioFadeOutTime, and forceFadeOut then has no effect; another
// value is the fade time in seconds. As this goes through HaltFades, a stop requested while a
// StartClip is still halting replaces that start.
void ZorvikAudioClip::StopSingleShotAudio(float overrideValue, bool forceFadeOut) {
    HaltFades([this, overrideValue, forceFadeOut] {
        if (overrideValue == -1)
            FadeOutAudio(m_audioFadeOutTime, true, false);
        else
            FadeOutAudio(overrideValue, true, forceFadeOut);
    });
}

// --- Mixer hooks ---

void ZorvikAudioClip::DipAudio() {
    const float dipped = Round4(Level() * DipMultiplier());
    SetLevel(dipped);
    // The old tasks must end before the new fade starts. This also lowers m_fadeOutInitialised,
    // which would otherwise make FadeOut end at its entry.
    StopClipTasks();
    ZorvikMixer* m = Mixer();
    // The source keeps playing after the dip, as shouldStop is false. Without a mixer the time of
    // 0 is raised to the minimum in FadeOut.
    StartTask(FadeOut(m ? m->m_dipFadeTime : 0.0f, dipped * SfxMultiplier(), false));
}

void ZorvikAudioClip::AdjustStillPlayingAudioVolume() {
    if (!IsPlaying() || m_fadeOutInitialised || m_clamperHeld) return;
    // Raised before the task starts, so that it cannot overwrite the release made by the task
    // itself; lowered again below if no task came into being.
    m_clamperHeld = true;
    Clamper = StartTask(ClampToMixerMultiplier());
    if (!Clamper) m_clamperHeld = false;
}

void ZorvikAudioClip::UpdateStillPlayingAudioVolume() {
    // Writing the unchanged level applies the current m_arSFXVolumeMultiplier: at a level of 0.8,
    // a multiplier that has gone from 1 to 0.5 now puts 0.4 on the source.
    if (IsPlaying()) SetAudioSourceVolume(audioSourceVolume());
}

Engine::Coroutine ZorvikAudioClip::ClampToMixerMultiplier() {
    bool keepGoing = true;
    co_await Engine::NextFrame();
    for (;;) {
        // A fade-out has priority over the clamp. Releasing the hold here lets the mixer ask for a
        // new clamp later.
        if (!keepGoing || m_fadeOutInitialised) {
            Clamper = {};
            m_clamperHeld = false;
            co_await Engine::NextFrame();
            co_return;
        }
        ZorvikMixer* m = Mixer();
        // While the hold stays up, AdjustStillPlayingAudioVolume starts no further clamp;
        // StopClamp or a task reset lowers it.
        if (m && m->retriggerSequenceEnabled) co_return;  // Clamper stays held
        // With MaxVolumeAtStart 0.8 and a multiplier of 0.5, one pass sets 0.4 and the next finds
        // no difference and ends. The target is worked out anew each frame, so the clamp follows a
        // multiplier that is still moving.
        const float target = MaxVolumeAtStart * SfxMultiplier();
        const float diff = std::clamp(std::fabs(Round4(target) - Round4(Level())), MIN_FADE_DIST, MAX_FADE_DIST);
        // NaN also differs from 0, so it has to be tested first or it would be written to the
        // source.
        if (std::isnan(diff))
            keepGoing = false;
        else if (diff != 0)
            SetAudioSourceVolume(std::clamp(target, 0.0f, MaxVolumeAtStart));
        else
            keepGoing = false;
        co_await Engine::NextFrame();
    }
}

// --- Per-play checks ---

Engine::Coroutine ZorvikAudioClip::PerformChecks() {
    // The checks run without a wait between them. Update tests this flag before it starts another
    // round after a wrap.
    m_performingChecks = true;
    CheckForPitchChanges();
    CheckForVolumeChanges();
    CheckForHPFilterChanges();
    CheckForLPFilterChanges();
    CheckForPositionChanges();
    m_performingChecks = false;
    co_await Engine::NextFrame();
}

void ZorvikAudioClip::CheckForPitchChanges() {
    if (!m_audioSourceToUse) return;
    // A drawn pitch replaces m_pitchChange without overwriting it, unlike the filter draws, which
    // are stored in the configured fields.
    float pitch = m_pitchChange;
    if (m_variatePitchOnPlay) {
        m_selectedVariatedPitch = SelectRandomFloatInRange(m_fromPitchValue, m_toPitchValue);
        pitch = m_selectedVariatedPitch;
    }
    if (m_audioSourceToUse->pitch != pitch) m_audioSourceToUse->pitch = pitch;
}

void ZorvikAudioClip::CheckForVolumeChanges() {
    if (!m_useVolumeVarience) return;
    const float r = SelectRandomFloatInRange(m_fromVolumeRange, m_toVolumeRange);
    // The raw draw is kept for ApplyPlainPlayLevel, which scales it itself. With a fade-in the
    // level is left alone here, since the fade is to raise it from 0.
    m_randomLevelDraw = r;
    m_selectedRandomVol = r * SfxMultiplier() * (DipActive() ? DipMultiplier() : 1.0f);
    if (!m_shouldFadeIn) {
        float level = std::clamp(Round4(r * SfxMultiplier()), 0.0f, 1.0f);
        if (DipActive()) level *= DipMultiplier();
        SetLevel(level);
    }
}

void ZorvikAudioClip::CheckForHPFilterChanges() {
    Engine::AudioHighPassFilter* f = m_audioHighPassFilter.get();
    if (!f) return;
    f->SetEnabled(m_useHighPassFilter);
    if (m_variateHPCutoff) m_HighPassCutoffFrequency = SelectRandomFloatInRange(m_fromHPCutoffRange, m_toHPCutoffRange);
    if (m_variateHPQ) m_HighPassQValue = SelectRandomFloatInRange(m_fromHPQRange, m_toHPQRange);
    // Written only on a difference, and also while the filter is disabled, so its values are in
    // place when it is enabled.
    if (f->highpassResonanceQ() != m_HighPassQValue) f->SetHighpassResonanceQ(m_HighPassQValue);
    if (f->cutoffFrequency() != m_HighPassCutoffFrequency) f->SetCutoffFrequency(m_HighPassCutoffFrequency);
}

void ZorvikAudioClip::CheckForLPFilterChanges() {
    // Looked up again on each check, so a low-pass filter added after Awake is picked up by a
    // later play.
    if (!m_audioLowPassFilter) m_audioLowPassFilter = gameObject()->GetComponent<Engine::AudioLowPassFilter>();
    Engine::AudioLowPassFilter* f = m_audioLowPassFilter.get();
    if (!f) return;
    f->SetEnabled(m_useLowPassFilter);
    if (m_variateLPCutoff) m_LowPassCutoffFrequency = SelectRandomFloatInRange(m_fromLPCutoffRange, m_toLPCutoffRange);
    if (m_variateLPQ) m_LowPassQValue = SelectRandomFloatInRange(m_fromLPQRange, m_toLPQRange);
    if (f->lowpassResonanceQ() != m_LowPassQValue) f->SetLowpassResonanceQ(m_LowPassQValue);
    if (f->cutoffFrequency() != m_LowPassCutoffFrequency) f->SetCutoffFrequency(m_LowPassCutoffFrequency);
}

void ZorvikAudioClip::CheckForPositionChanges() {
    // One position change at a time, so that two tasks do not both advance the index or move the
    // object.
    if (!positionChangeRunning) StartTask(Co_CheckPositionsChanges());
}

Engine::Coroutine ZorvikAudioClip::Co_CheckPositionsChanges() {
    positionChangeRunning = true;
    if (!m_shouldChangePosition) {
        m_listOfPositions.clear();
        m_numberofPositionsNeeded = 0;
    }
    const auto needed = static_cast<std::size_t>(std::max(m_numberofPositionsNeeded, 0));
    // A list whose size differs from the requested count loses its values: three stored positions
    // with a count of 4 become four zero vectors. A negative count is treated as 0.
    if (m_listOfPositions.size() != needed) m_listOfPositions.assign(needed, Engine::Vector3(0, 0, 0));
    if (m_shouldChangePosition && !m_listOfPositions.empty()) {
        Engine::Transform* t = transform();
        const Engine::Vector3 here = t->position();
        if (m_isPositionChangeRandom) {
            // The random draw below repeats until it finds a position other than the current one.
            // If all were equal to it, that loop would never end.
            const bool allHere = std::all_of(m_listOfPositions.begin(), m_listOfPositions.end(),
                                             [&here](const Engine::Vector3& p) { return p == here; });
            if (allHere) {
                Engine::Debug::LogError(
                    "Change position on play values in zorvik audio clip are all the same, this'll cause a crash - "
                    "breaking out");
                positionChangeRunning = false;
                co_return;
            }
            const int count = static_cast<int>(m_listOfPositions.size());
            int i = Engine::Random::Range(0, count);
            while (m_listOfPositions[static_cast<std::size_t>(i)] == here) i = Engine::Random::Range(0, count);
            t->SetPosition(m_listOfPositions[static_cast<std::size_t>(i)]);
        } else {
            // Positions are taken in order, one for each change. With three entries the index runs
            // 0, 1, 2; the 3 left after the last use is out of range and returns to 0, as does a
            // bad configured start.
            if (m_currentListPosition < 0 || m_currentListPosition >= static_cast<int>(m_listOfPositions.size()))
                m_currentListPosition = 0;
            t->SetPosition(m_listOfPositions[static_cast<std::size_t>(m_currentListPosition)]);
            ++m_currentListPosition;
        }
    }
    positionChangeRunning = false;
    co_await Engine::NextFrame();
}

// --- Per frame ---

void ZorvikAudioClip::AssignAndTrackExternalObject() {
    FollowNamedObject(attachSoundToThis, attachSoundToObjectName, *transform());
}

void ZorvikAudioClip::Update() {
    // Per-frame work starts once the scene's audio has been ready; it stays
    // so for the clip's scene.
    if (!m_audioReadySeen) {
        if (!AudioSystemInitialised()) return;
        m_audioReadySeen = true;
    }
    Engine::AudioSource* src = m_audioSourceToUse.get();
    // m_isPlaying still holds the previous frame's state here, as it is updated further down.
    if (m_shouldTrackExternalSceneObject && m_isPlaying) AssignAndTrackExternalObject();
    if (src && src->clip) {
        // With a sound of 10 s and m_triggerFadeOutTime at 2, the fade-out is due from 8 s on.
        checkTriggerTime = src->time() >= src->clip->length() - m_triggerFadeOutTime;
        shouldTriggerFadeOut =
            src->isPlaying() && m_shouldFadeOut && checkTriggerTime && !m_fadeOutInitialised && !overrideBehaviour;
    }
    if (shouldTriggerFadeOut && !FORCE_FADE_BREAK && !FadeOutRoutine && AudioStateIsDefault()) {
        if (m_containerType == ContainerType::Sequence) m_crossfadeTrigger = true;
        const float now = static_cast<float>(Engine::Time::time());
        // At most one line is logged per logInterval; triggers in between are counted and reported
        // with the next line.
        if (now - lastLog >= logInterval) {
            Engine::Debug::Log("ZorvikAudioClip " + QualifiedName() + ": fade-out triggered in the frame step (" +
                               std::to_string(logs) + " more since the last line)");
            lastLog = now;
            logs = 0;
        } else {
            ++logs;
        }
        // Does not stop the source, so the sound runs to its own end and the fade follows
        // fadeType.
        FadeOutAudio(m_audioFadeOutTime, false, false);
    }
    const bool playing = src && src->isPlaying();
    const float position = playing ? src->time() : 0.0f;
    if (playing) {
        m_isPlaying = true;
        // A source that loops on its own has wrapped to a new pass.
        if (position <= kLoopStartWindow_s && m_wasPlaying && m_lastPosition > kLoopStartWindow_s) m_hasLooped = true;
    } else {
        m_isPlaying = false;
    }
    // Stored after the wrap test, which needs the values of the previous frame.
    m_wasPlaying = playing;
    m_lastPosition = position;
    // A wrap seen while checks are running is kept until they are done. Sources without
    // playOnAwake do not draw new values on a wrap.
    if (m_hasLooped && src && src->playOnAwake && !m_performingChecks) {
        m_hasLooped = false;
        StartTask(PerformChecks());
    }
}

}  // namespace Zorvik
