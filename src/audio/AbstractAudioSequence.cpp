/*
 * Plays groups of audio sources one after another as a single sequence, fading between them. Start
 * settles the list of sets and builds the order provider and the modulators from it; Play then
 * starts one coroutine, SequenceLoop, which picks a set, starts it, waits until shortly before its
 * end and moves on to the next. Stopping ends the loop cooperatively, while NullifyRoutine cuts it
 * off from outside. Update applies modulators, bus level and mute each frame, and stands back
 * while m_overridingFades says that a fade of the whole sequence owns the volumes. Durations and
 * transition times are computed in milliseconds, but playing positions are compared in seconds.
 */
#include "audio/AbstractAudioSequence.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "audio/AnchoredAudioSource.h"
#include "audio/AudioAnchor.h"
#include "audio/AudioSystem.h"
#include "audio/ClipOffset.h"
#include "audio/CrossFadeEqualPowerTransition.h"
#include "audio/CrossFadeLinearTransition.h"
#include "audio/LinearOrderProvider.h"
#include "audio/PitchModulator.h"
#include "audio/RandomOrderProvider.h"
#include "audio/VolumeJitter.h"
#include "audio/ZorvikMixer.h"
#include "facts/ExperienceView.h"
#include "facts/SoundSources.h"
#include "foundation/DelayStartExt.h"
#include "foundation/Handler.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"

namespace Zorvik::ZorvikAudioTools {

namespace {
// Without a mixer the multiplier is 1, so volumes pass through unscaled.
float Sfx() { return ZorvikMixer::exists() ? ZorvikMixer::instance()->m_finalSFXVolumeMultiplier : 1.0f; }
float Round(float v, int digits) { return Engine::Mathf::RoundToEven(v, digits); }
}  // namespace

// Update leaves volumes and modulators alone until both conditions hold. The exists() test must
// come first, because the instance is dereferenced right after it.
bool AbstractAudioSequence::MixerReady() {
    if (!ZorvikMixer::exists()) return false;
    ZorvikMixer* m = ZorvikMixer::instance();
    return m->AudioSystemInitialised() && m->spatializerPositioned;
}

// --- Start ---

void AbstractAudioSequence::Awake() { DelayStartExt::DelayStartForSceneLoad(this); }

// The order matters: the sets are settled first, because the anchors and the order provider are
// both built from AudioSets.
void AbstractAudioSequence::Start() {
    // The flag keeps a second Start from registering the handler twice; OnDestroy lowers it again.
    if (!m_subscribed) {
        EventHandlers::Add(MakeHandler(this, &AbstractAudioSequence::OnGraphicsQualityChanged));
        m_subscribed = true;
    }
    std::size_t held = 0;
    for (const auto& set : AudioSets)
        if (set) held += set->AudioSources.size();
    // The loose source list wins when it holds more than the sets do. With three sources listed
    // and sets holding two between them, the sets are thrown away and replaced by three sets of
    // one source each.
    if ((AudioSets.empty() && !AudioSources.empty()) || AudioSources.size() > held) {
        AudioSets.clear();
        for (const auto& source : AudioSources) AudioSets.push_back(AudioSet::Create({source}));
        // Pitch entries refer to a set as well as a source, so entries that have no set yet are
        // matched to the sets just made.
        BindPitchEntries(PrePlayModulatorConfigs);
        BindPitchEntries(LiveModulatorConfigs);
    }
    // Taken before the sequence changes a volume. The loop later multiplies this value by the
    // mixer's effects level to restore a set that a fade may have left quiet.
    for (const auto& set : AudioSets)
        if (set) set->initialStoredVolume = set->volume();
    RebuildAnchors();

    if (GetSequencerOrder() == SequenceOrderType::Random)
        SequencerOrderProvider = std::make_shared<RandomOrderProvider>(AudioSets);
    else
        SequencerOrderProvider = std::make_shared<LinearOrderProvider>(AudioSets);

    _prePlayModulators.clear();
    for (ModulatorType type : PrePlayModulators) _prePlayModulators.push_back(MakeModulator(type, PrePlayModulatorConfigs));
    _liveModulators.clear();
    for (ModulatorType type : LiveModulators) _liveModulators.push_back(MakeModulator(type, LiveModulatorConfigs));

    if (TrackAudioSource) RegisterAnchors();
    Initialise();
}

// Fills in only entries whose Set is still empty. The inner loop does not break, so if several
// sets hold the same source the last of them is used; an entry whose source is in no set stays
// unbound.
void AbstractAudioSequence::BindPitchEntries(const ModulatorConfigDictionary& dictionary) {
    auto pitch = std::dynamic_pointer_cast<PitchModulatorConfig>(dictionary.Find(ModulatorType::Pitch));
    if (!pitch) return;
    for (const auto& entry : pitch->SourceConfigurations) {
        if (!entry || entry->Set) continue;
        for (const auto& set : AudioSets)
            if (set && set->HasSource(entry->Source.get())) entry->Set = set;
    }
}

// A type without a case of its own becomes a VolumeJitter. A type with no entry in the dictionary
// gives a modulator that is never configured here.
std::shared_ptr<IModulator> AbstractAudioSequence::MakeModulator(ModulatorType type,
                                                                 const ModulatorConfigDictionary& dictionary) {
    std::shared_ptr<IModulator> made;
    switch (type) {
        case ModulatorType::ClipOffset: made = std::make_shared<ClipOffset>(); break;
        case ModulatorType::Pitch: made = std::make_shared<PitchModulator>(); break;
        default: made = std::make_shared<VolumeJitter>(); break;
    }
    if (auto config = dictionary.Find(type)) made->Configure(config);
    return made;
}

// Works in two passes: entries whose source is still in a set are kept with their anchor names,
// then sets with no kept entry get one per source. A set counts as listed as soon as one of its
// sources is, so a set of A and B with only A listed gets no entry for B. New entries are given no
// anchor name here.
void AbstractAudioSequence::RebuildAnchors() {
    if (!TrackAudioSource || AudioSets.empty()) return;
    std::vector<std::shared_ptr<AnchoredAudioSource>> kept;
    for (const auto& entry : AudioPositions) {
        if (!entry) continue;
        const bool inSet = std::any_of(AudioSets.begin(), AudioSets.end(), [&entry](const std::shared_ptr<AudioSet>& s) {
            return s && s->HasSource(entry->AudioSource.get());
        });
        if (inSet) kept.push_back(entry);
    }
    for (const auto& set : AudioSets) {
        if (!set) continue;
        const bool listed = std::any_of(kept.begin(), kept.end(), [&set](const std::shared_ptr<AnchoredAudioSource>& e) {
            return set->HasSource(e->AudioSource.get());
        });
        if (listed) continue;
        for (const auto& source : set->AudioSources) {
            auto entry = std::make_shared<AnchoredAudioSource>();
            entry->AudioSource = source;
            kept.push_back(entry);
        }
    }
    AudioPositions = std::move(kept);
}

// Hands each tracked source to the first anchor in the scene with the same name; further anchors
// of that name are passed over, and an entry that matches none is left out. Run after
// RebuildAnchors, which decides what AudioPositions holds.
void AbstractAudioSequence::RegisterAnchors() {
    const std::vector<AudioAnchor*> anchors = Engine::Object::FindObjectsOfType<AudioAnchor>();
    for (const auto& entry : AudioPositions) {
        if (!entry) continue;
        for (AudioAnchor* anchor : anchors) {
            if (anchor->AnchorName != entry->AnchorName) continue;
            if (!anchor->AudioSources)
                anchor->AudioSources = std::make_shared<std::vector<Engine::Ref<Engine::AudioSource>>>();
            anchor->AudioSources->push_back(entry->AudioSource);
            break;
        }
    }
}

void AbstractAudioSequence::OnGraphicsQualityChanged(EventHandlers::Sender, GraphicsQualityChanged&) {
    RebuildAnchors();
}

void AbstractAudioSequence::OnDestroy() {
    // The handler refers to this object, so it must be gone before the object is.
    if (m_subscribed) EventHandlers::Remove(MakeHandler(this, &AbstractAudioSequence::OnGraphicsQualityChanged));
    m_subscribed = false;
}

// --- Play and stop ---

void AbstractAudioSequence::Play(bool oneShot, bool sobCheck) {
    // Only callers that pass sobCheck are turned away here. Without it, a running loop is ended
    // below and the sequence starts over.
    if (sobCheck && IsPlaying()) {
        Engine::Debug::Log("Already playing abstract sequence");
        return;
    }
    if (doNotPlayInAR) return;
    if (SequenceTask) {
        Stop();
        // The old loop never looks at Stopping again once it is cleared
        // below: end it here, or two loops drive the same sets.
        NullifyRoutine();
    }
    // Must be lowered before the loop starts, as the loop's first test would otherwise end it at
    // once.
    Stopping = false;
    SequenceTask = StartCoroutine(SequenceLoop(oneShot));
}

void AbstractAudioSequence::TriggerSequence(bool disablePlayOnAwake) { Play(isOneShot(), disablePlayOnAwake); }

// A start time at or past the clip's end is ignored, such as 12 s into a 10 s clip. If the
// sequence is already playing, only the position moves, because the trigger asks for the
// already-playing check and returns early.
void AbstractAudioSequence::SeekToPlayPoint(float startTime) {
    if (!_currentAudioSet || !(startTime < _currentAudioSet->clipLength())) return;
    _currentAudioSet->SetTime(startTime);
    TriggerSequence(true);
}

void AbstractAudioSequence::Stop() { Stop(true); }

// Only raises a flag: the loop and its waits watch Stopping and finish by themselves, so
// SequenceTask can stay set for some frames afterwards. Clearing firstAudioSetHasPlayed lets a
// play-on-awake sequence fade in again when it is restarted.
void AbstractAudioSequence::Stop(bool stopCurrent) {
    firstAudioSetHasPlayed = false;
    Stopping = true;
    if (stopCurrent && _currentAudioSet) _currentAudioSet->Stop();
}

void AbstractAudioSequence::NullifyRoutine() {
    // Stopping the coroutine from outside means that the loop's own clean-up never runs, so its
    // transition, its incoming set and the transitioning flag have to be put right here. Fades of
    // the whole sequence are separate coroutines and carry on.
    if (SequenceTask) StopCoroutine(SequenceTask);
    SequenceTask = {};
    // What the ended loop was bringing in goes with it.
    if (m_loopTransition) m_loopTransition->Stop();
    m_loopTransition.reset();
    if (m_pendingSet && m_pendingSet != _currentAudioSet) m_pendingSet->Stop();
    m_pendingSet.reset();
    transitioning = false;
}

// A live loop counts as playing even while it idles with nothing audible. Once the loop has gone,
// a set that is still sounding also counts.
bool AbstractAudioSequence::IsPlaying() const {
    if (SequenceTask) return true;
    return std::any_of(AudioSets.begin(), AudioSets.end(),
                       [](const std::shared_ptr<AudioSet>& s) { return s && s->isPlaying(); });
}

// --- Durations and probability ---

bool AbstractAudioSequence::HasNext() { return SequencerOrderProvider && SequencerOrderProvider->HasNext(); }

// Gives null until Start has built the provider; the loop answers a null set by trying again on
// the next frame.
std::shared_ptr<AudioSet> AbstractAudioSequence::GetNextAudioSet() {
    return SequencerOrderProvider ? SequencerOrderProvider->GetNextAudioSet() : nullptr;
}

// The fields are in seconds and the result in milliseconds, so 1.5 becomes 1500. With
// VariableTransition each call draws a new value between the two limits.
float AbstractAudioSequence::GetTransitionTime() {
    if (!UseTransitions) return 0;
    if (VariableTransition) return Engine::Random::Range(_transitionMin, _transitionMaximum) * 1000.0f;
    return TransitionTime * 1000.0f;
}

// With UseClipDuration the set's first source decides for the whole set. A missing set, source or
// clip gives 0, which lets WaitPlayed return without waiting.
float AbstractAudioSequence::GetDuration(const std::shared_ptr<AudioSet>& set) {
    if (UseClipDuration) {
        Engine::AudioSource* first = set && !set->AudioSources.empty() ? set->AudioSources.front().get() : nullptr;
        return first && first->clip ? first->clip->length() * 1000.0f : 0.0f;
    }
    if (VariableDuration) return Engine::Random::Range(_durationMin, _durationMaximum) * 1000.0f;
    return ClipDuration * 1000.0f;
}

// These four setters drop the sign and keep minimum <= maximum. With limits of 2 and 5, a minimum
// of -7 becomes 5 and a maximum of 1 becomes 2. To move the range upwards, set the maximum first,
// or the new minimum is cut to the old one.
void AbstractAudioSequence::SetDurationMinimum(float v) { _durationMin = std::clamp(std::fabs(v), 0.0f, _durationMaximum); }
void AbstractAudioSequence::SetDurationMaximum(float v) { _durationMaximum = std::max(std::fabs(v), _durationMin); }
void AbstractAudioSequence::SetTransitionMinimum(float v) {
    _transitionMin = std::clamp(std::fabs(v), 0.0f, _transitionMaximum);
}
void AbstractAudioSequence::SetTransitionMaximum(float v) { _transitionMaximum = std::max(std::fabs(v), _transitionMin); }

float AbstractAudioSequence::AudioProbability() {
    // No current set or an empty curve means a probability of 0. Otherwise the curve is read at
    // the fraction of the clip already played: 3 s into a 12 s clip reads it at 0.25.
    if (!_currentAudioSet || AudioProbabilityCurve.length() == 0) return 0;
    const float p = Engine::Mathf::InverseLerp(0, _currentAudioSet->clipLength(), _currentAudioSet->time());
    return std::clamp(AudioProbabilityCurve.Evaluate(p), 0.0f, 1.0f);
}

// The modulator configurations hold their own reference to the bus, so replacing BusConfiguration
// has no effect on them until this has run.
void AbstractAudioSequence::OnBusConfigurationChanged() {
    for (const auto& [type, config] : PrePlayModulatorConfigs.entries())
        if (config) config->BusConfiguration = BusConfiguration;
    for (const auto& [type, config] : LiveModulatorConfigs.entries())
        if (config) config->BusConfiguration = BusConfiguration;
}

// --- Transitions and modulators ---

std::shared_ptr<AbstractTransition> AbstractAudioSequence::MakeTransition(TransitionType type) {
    std::shared_ptr<AbstractTransition> t;
    // Any type other than EqualPower gives the linear fade. Each call makes a new object, because
    // a transition carries its own Abort and Transitioning flags.
    if (type == TransitionType::EqualPower)
        t = std::make_shared<CrossFadeEqualPowerTransition>();
    else
        t = std::make_shared<CrossFadeLinearTransition>();
    if (BusConfiguration) t->ApplyBusConfiguration(BusConfiguration);
    return t;
}

// The ramp is a member coroutine of the transition and uses that object while it runs, so the pair
// is kept in m_kept to hold the transition alive. Entries whose task has ended are dropped on the
// next call.
Engine::CoroutineHandle AbstractAudioSequence::RunTransition(const std::shared_ptr<AbstractTransition>& transition,
                                                             Engine::Coroutine ramp) {
    std::erase_if(m_kept, [](const Kept& k) { return !k.task; });
    Engine::CoroutineHandle task = StartCoroutine(std::move(ramp));
    if (task) m_kept.push_back(Kept{transition, task});
    return task;
}

bool AbstractAudioSequence::AnyTransitioning(const std::vector<std::shared_ptr<AbstractTransition>>& list) const {
    return std::any_of(list.begin(), list.end(),
                       [](const std::shared_ptr<AbstractTransition>& t) { return t && t->Transitioning; });
}

// Live modulators come in two kinds. Those that implement ILiveModulator run over a span of time
// and are started and stopped here; the others are applied every frame by Update.
void AbstractAudioSequence::StopOvertimeModulators() {
    for (const auto& m : _liveModulators)
        if (auto* live = dynamic_cast<ILiveModulator*>(m.get())) live->Stop();
}

void AbstractAudioSequence::StartOvertimeModulators(const std::shared_ptr<AudioSet>& set, float time) {
    for (const auto& m : _liveModulators) {
        auto* live = dynamic_cast<ILiveModulator*>(m.get());
        if (!live) continue;
        // A stop may have been asked for while the loop was waiting; starting a modulator then
        // would let it run on after the sequence.
        if (Stopping)
            live->Stop();
        else
            live->ModulateOvertime(this, set, time);
    }
}

// The set must not be null. OnAudioSetChanged is called before playback, and also for a set with
// null sources, which is announced but not played.
void AbstractAudioSequence::StartSet(const std::shared_ptr<AudioSet>& set) {
    _lastPlayedTime = static_cast<float>(Engine::Time::time());
    OnAudioSetChanged(set);
    if (!set->HasNulls()) set->Play();
}

// Besides reaching the time, a stop request or the set falling silent ends the wait, so a clip
// shorter than the configured duration cannot hold up the loop. A limit of zero or less returns at
// once.
Engine::Coroutine AbstractAudioSequence::WaitPlayed(std::shared_ptr<AudioSet> set, float untilSeconds) {
    auto done = Engine::WaitUntil(
        [this, set, untilSeconds] { return Stopping || set->time() >= untilSeconds || !set->isPlaying(); });
    co_await done;
}

// --- Play loop ---

Engine::Coroutine AbstractAudioSequence::SequenceLoop(bool oneShot) {
    float nextDuration = 0;
    for (;;) {
        // Clearing the handle as the loop leaves tells IsPlaying and Play that no loop is running.
        if (Stopping) {
            SequenceTask = {};
            co_return;
        }
        if (!HasNext() || !CanPlay()) {
            // A finished, non-looping set is let go while the loop idles, so that the next set
            // starts through the first-cycle branch instead of cross-fading from silence.
            if (_currentAudioSet && !_currentAudioSet->loop() && !_currentAudioSet->isPlaying())
                _currentAudioSet.reset();
            co_await Engine::NextFrame();
            continue;
        }
        std::shared_ptr<AudioSet> next = GetNextAudioSet();
        if (!next) {
            co_await Engine::NextFrame();
            continue;
        }
        // Kept for the whole pass, because a variable duration is drawn anew on every call.
        nextDuration = GetDuration(next);

        // One-shots and sets with null sources go to the other branch even when a set is current.
        if (!oneShot && _currentAudioSet && !next->HasNulls()) {
            // Cross-fade from the playing set to the next.
            std::shared_ptr<AudioSet> current = _currentAudioSet;
            std::shared_ptr<AbstractTransition> t = MakeTransition(Transition);
            transitioning = true;
            // Silenced before StartSet, or the new set would be heard at its old level until the
            // ramp takes hold.
            if (UseTransitions) next->SetVolume(0);
            for (const auto& m : _prePlayModulators) m->Modulate(next);
            // The incoming set is not yet _currentAudioSet, so Stop does not reach it; this
            // reference lets NullifyRoutine silence it if the loop is cut off in the middle of the
            // fade.
            m_pendingSet = next;
            StartSet(next);
            StopOvertimeModulators();
            if (UseTransitions) {
                // A whole-sequence fade writes the same volumes, so the ramp waits until that fade
                // lets go or a stop is requested.
                auto free = Engine::WaitUntil([this] { return Stopping || !m_overridingFades; });
                co_await free;
                m_loopTransition = t;
                Engine::CoroutineHandle ramp = RunTransition(t, t->Transition(current, next, GetTransitionTime()));
                auto faded = Engine::WaitUntil([this, t] {
                    if (Stopping) t->Abort = true;
                    return !t->Transitioning;
                });
                co_await faded;
                if (ramp) StopCoroutine(ramp);
                m_loopTransition.reset();
                transitioning = false;
            }
            // Twice the transition time is taken off here. With a duration of 10000 ms and a fixed
            // transition of 2000 ms the wait ends at 6 s, where the first-cycle branch would wait
            // until 8 s.
            co_await WaitPlayed(next, nextDuration / 1000.0f - 2 * GetTransitionTime() / 1000.0f);
            if (current->volume() > 0 && !m_overridingFades && UseTransitions) current->SetVolume(0);
            current->Stop();
            transitioning = false;
            // Only now does the incoming set become current, after the old one has stopped; it is
            // the set the next pass will fade out.
            _currentAudioSet = next;
            m_pendingSet.reset();
            if (firstAudioSetHasPlayed) StartOvertimeModulators(next, nextDuration / 1000.0f - GetTransitionTime() / 1000.0f);
            co_await Engine::NextFrame();
        } else {
            // First cycle.
            _currentAudioSet = next;
            std::shared_ptr<AudioSet> current = next;
            for (const auto& m : _prePlayModulators) m->Modulate(current);
            // Only the very first set of a play-on-awake sequence takes the fade-in branch below;
            // later passes, and sequences without PlayOnAwake, start at full level.
            if (firstAudioSetHasPlayed || !PlayOnAwake) {
                if (oneShot || PlayOnAwake) {
                    // Restores the level from the one stored at Start: a stored 0.8 with an
                    // effects multiplier of 0.5 gives 0.4.
                    current->SetVolume(current->initialStoredVolume * Sfx());
                    StartSet(current);
                    co_await WaitPlayed(current, nextDuration / 1000.0f - GetTransitionTime() / 1000.0f);
                }
                // Reached by a repeating sequence only. A set that is already sounding is left
                // alone rather than restarted from the beginning.
                if (!current->isPlaying() && !oneShot) {
                    StartSet(current);
                    co_await WaitPlayed(current, nextDuration / 1000.0f - GetTransitionTime() / 1000.0f);
                }
                if (oneShot) Stop();
                co_await Engine::NextFrame();
            } else {
                // The first set of a play-on-awake sequence fades in from silence.
                std::shared_ptr<AbstractTransition> t = MakeTransition(Transition);
                current->SetVolume(0);
                StartSet(current);
                // Without a mixer the fade-in time is 0.
                const float fadeIn = ZorvikMixer::exists() ? ZorvikMixer::instance()->sceneFadeInTime : 0.0f;
                m_loopTransition = t;
                Engine::CoroutineHandle ramp = RunTransition(t, t->FadeIn(current, fadeIn, false));
                auto faded = Engine::WaitUntil([this, t] {
                    if (Stopping) t->Abort = true;
                    return !t->Transitioning;
                });
                co_await faded;
                if (ramp) StopCoroutine(ramp);
                m_loopTransition.reset();
                transitioning = false;
                co_await WaitPlayed(current, nextDuration / 1000.0f - GetTransitionTime() / 1000.0f);
            }
        }
        if (firstAudioSetHasPlayed) StartOvertimeModulators(next, nextDuration / 1000.0f - GetTransitionTime() / 1000.0f);
        firstAudioSetHasPlayed = true;
        StopOvertimeModulators();
        // The flag set just above would survive the earlier Stop of a one-shot, so Stop runs again
        // to clear it. The top of the loop then sees Stopping on the next frame and ends.
        if (oneShot) Stop();
        co_await Engine::NextFrame();
    }
}

// --- Every frame ---

void AbstractAudioSequence::Update() {
    if (!MixerReady() || !_currentAudioSet || _currentAudioSet->HasNulls() || m_overridingFades) return;
    // Per-frame modulators pause during a cross-fade or a stop, so that they do not work against
    // the ramp. ILiveModulator ones are skipped because they have their own timing.
    if (!transitioning && !Stopping)
        for (const auto& m : _liveModulators)
            if (!dynamic_cast<ILiveModulator*>(m.get())) m->Modulate(_currentAudioSet);
    // Without a bus the ceiling is 1, so a set at 0.4 works out at 0.4 again. The lower bound of 0
    // on the ceiling keeps the clamp's limits in order if the bus level is negative.
    const float ceiling = BusConfiguration ? BusConfiguration->BusVolume : 1.0f;
    const bool muted = BusConfiguration && BusConfiguration->BusMuted();
    for (const auto& set : AudioSets) {
        if (!set) continue;
        // Sets follow the bus level (a bus fade moves them), never above it.
        set->SetVolume(std::clamp(Engine::Mathf::InverseLerp(0, ceiling, set->volume()), 0.0f, std::max(ceiling, 0.0f)));
        set->SetMute(muted);
    }
}

// --- Whole-sequence fades ---

void AbstractAudioSequence::FadeOut(float fadeTime, bool shouldStop) {
    StartCoroutine(FadeOutAndStop_Co(fadeTime, shouldStop));
}

void AbstractAudioSequence::FadeOutAndStop(float overrideDefaultFadeVal, bool shouldStop) {
    StartCoroutine(FadeOutAndStop_Co(overrideDefaultFadeVal, shouldStop));
}

void AbstractAudioSequence::FadeIn(float fadeTime) { StartCoroutine(FadeIn_Co(fadeTime)); }

Engine::Coroutine AbstractAudioSequence::FadeOutAndStop_Co(float overrideDefaultFadeVal, bool shouldStop) {
    // The pause of one frame gives the loop a chance to see Stopping before the fades begin.
    if (shouldStop) {
        Stopping = true;
        co_await Engine::NextFrame();
    }
    // Raised before the ramps start and lowered only when they have finished; in between, Update
    // leaves the volumes alone and a cross-fade in the loop holds back its own ramp.
    m_overridingFades = true;
    StopOvertimeModulators();
    std::vector<std::shared_ptr<AbstractTransition>> fades;
    for (const auto& set : AudioSets) {
        if (!set) continue;
        auto t = std::make_shared<CrossFadeLinearTransition>();
        if (BusConfiguration) t->ApplyBusConfiguration(BusConfiguration);
        fades.push_back(t);
        RunTransition(t, t->FadeOut(set, overrideDefaultFadeVal, shouldStop));
    }
    // Capturing the list by reference works because it lives in this coroutine's frame, which
    // stays in place while the wait is pending.
    auto silent = Engine::WaitUntil([this, &fades] { return !AnyTransitioning(fades); });
    co_await silent;
    m_overridingFades = false;
    // With no current set, the next Play takes the first-cycle branch instead of cross-fading from
    // a set that has been faded out. The loop is ended below whether or not shouldStop was given.
    _currentAudioSet.reset();
    NullifyRoutine();
    firstAudioSetHasPlayed = false;
    co_await Engine::NextFrame();
}

Engine::Coroutine AbstractAudioSequence::FadeIn_Co(float fadeTime) {
    m_overridingFades = true;
    StopOvertimeModulators();
    std::vector<std::shared_ptr<AbstractTransition>> fades;
    for (const auto& set : AudioSets) {
        if (!set) continue;
        auto t = MakeTransition(Transition);
        fades.push_back(t);
        RunTransition(t, t->FadeIn(set, fadeTime, true));
    }
    for (;;) {
        // A stop request ends the wait at once, even with ramps unfinished, and hands volume
        // control back.
        if (Stopping || !AnyTransitioning(fades)) {
            m_overridingFades = false;
            co_await Engine::NextFrame();
            co_return;
        }
        co_await Engine::NextFrame();
    }
}

// --- Bus level ---

void AbstractAudioSequence::AdjustStillPlayingAudioVolume() {
    // The fade moves the bus level, not the single sets, which follow it in Update. While
    // isAdjustingVolume is up no further fade is started, so several playing sets do not each
    // drive the same bus.
    if (!BusConfiguration) return;
    for (const auto& set : AudioSets) {
        if (!set || !set->isPlaying() || isAdjustingVolume) continue;
        const float fadeTime = ZorvikMixer::exists() ? ZorvikMixer::instance()->m_UIFadeTime : 1.0f;
        StartCoroutine(FadeToSpecifiedVal(BusConfiguration->BusVolume, fadeTime,
                                          BusConfiguration->initialBusVolume * Sfx(), false));
    }
}

void AbstractAudioSequence::UpdateStillPlayingAudioVolume() {
    for (const auto& set : AudioSets)
        if (set && set->isPlaying()) set->SetVolume(set->volume());
}

Engine::Coroutine AbstractAudioSequence::FadeToSpecifiedVal(float curVol, float fadeTime, float targetVol, bool) {
    isAdjustingVolume = true;
    // Both ends are rounded first, so a difference too small for the precision counts as no
    // change. The sign of the step gives the direction of the fade.
    const float step = std::clamp(Round(targetVol, AUDIO_VOLUME_PRECISION) - Round(curVol, AUDIO_VOLUME_PRECISION),
                                  MIN_FADE_DIST, MAX_FADE_DIST);
    if (step == 0) {
        // The flag must come down on this early exit too, or later bus adjustments would be
        // skipped.
        isAdjustingVolume = false;
        co_return;
    }
    // Holding the configuration keeps the fade on the bus it began with, even if BusConfiguration
    // is replaced on the way.
    const std::shared_ptr<BusConfig> bus = BusConfiguration;
    float value = curVol;
    // A fade time of 0 lands on the target at once.
    const float rate = fadeTime > 0 ? step / fadeTime : 0.0f;
    while (!Stopping && bus) {
        // The target is tested before and after the step, so an overshoot lands exactly on it:
        // rising to 0.4, a step from 0.38 to 0.42 is set back to 0.4. A stop leaves the bus
        // wherever it had got to.
        const bool reached = rate == 0 || (step > 0 ? value >= targetVol : value <= targetVol);
        if (!reached) value += rate * static_cast<float>(Engine::Time::deltaTime());
        const bool passed = rate == 0 || (step > 0 ? value >= targetVol : value <= targetVol);
        if (passed) value = targetVol;
        bus->BusVolume = value;
        if (passed) break;
        co_await Engine::NextFrame();
    }
    m_overridingFades = false;
    isAdjustingVolume = false;
    co_await Engine::NextFrame();
}

// --- Scene-specific behaviour ---

void AbstractAudioSequence::CheckForIndividualBehaviours(bool& val) {
    // The result stays false unless every test below passes, so the early returns need not set it.
    val = false;
    const std::optional<ExperienceView::Current> current = ExperienceView::CurrentExperience();
    if (!current || current->experienceID.find("Boardroom") == std::string::npos) return;
    if (!autoAssignAnimSync || animatedObjectName.empty()) return;
    Engine::GameObject* animated = Engine::GameObject::Find(animatedObjectName);
    if (!animated) return;
    // The reference is stored for any animated object that is found, even when the helicopter test
    // then fails and val stays false.
    animSyncRef = SoundSources::AnimationSyncOn(*animated);
    if (animSyncRef && animatedObjectName == "Chopper_01_Approach_High" &&
        SoundSources::HelicopterOnHeliPad(animSyncRef.get())) {
        val = true;
        // Turning PlayOnAwake off also keeps the loop from taking its fade-in branch for the first
        // set.
        PlayOnAwake = false;
    }
}

}  // namespace Zorvik::ZorvikAudioTools
