#pragma once
// A scene sound played as a series of audio sets: an order provider picks
// the next set, pre-play modulators vary it, a transition cross-fades from
// the set before, it plays for its duration, and the loop picks again until
// stopped. Every frame the bus's level and mute and the per-frame
// modulators are applied. The mixer fades every sequence out around loads
// and re-levels playing sets on SFX changes.
//
// A second Play ends the running loop task before it starts a new one: one
// loop drives the sets at any time.

#include <memory>
#include <string>
#include <vector>

#include "audio/AbstractBussable.h"
#include "audio/AbstractTransition.h"
#include "audio/IModulator.h"
#include "audio/ModulatorConfigDictionary.h"
#include "audio/ModulatorType.h"
#include "facts/GraphicsQualityChanged.h"
#include "foundation/EventHandlers.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Coroutine.h"
#include "platform/math/AnimationCurve.h"

namespace Zorvik {
class AnimationSync;
}  // namespace Zorvik

namespace Zorvik::ZorvikAudioTools {

class AnchoredAudioSource;

class ISequencer {
public:
    virtual ~ISequencer() = default;
    virtual void Play(bool oneShot, bool sobCheck) = 0;
    virtual void Stop() = 0;
    virtual void Reset() = 0;
    virtual float LastPlayedTime() const = 0;
};

class IAudioProbabilityProvider {
public:
    virtual ~IAudioProbabilityProvider() = default;
    virtual float AudioProbability() = 0;
};

class AbstractAudioSequence : public AbstractBussable, public ISequencer, public IAudioProbabilityProvider {
public:
    static constexpr int AUDIO_VOLUME_PRECISION = 2;
    static constexpr float MIN_FADE_DIST = -1;
    static constexpr float MAX_FADE_DIST = 1;

    // --- Scene data ---
    bool doNotPlayInAR = false;
    Engine::Ref<AnimationSync> animSyncRef;
    bool autoAssignAnimSync = false;
    std::string animatedObjectName;
    std::string AudioObjectName;
    SequenceOrderType SequenceOrder = SequenceOrderType::Linear;
    std::shared_ptr<AbstractOrderProvider> SequencerOrderProvider;
    bool PlayOnAwake = true;
    std::vector<ModulatorType> PrePlayModulators;
    ModulatorConfigDictionary PrePlayModulatorConfigs;
    std::vector<std::shared_ptr<IModulator>> _prePlayModulators;
    std::vector<ModulatorType> LiveModulators;
    ModulatorConfigDictionary LiveModulatorConfigs;
    std::vector<std::shared_ptr<IModulator>> _liveModulators;
    std::vector<std::shared_ptr<AnchoredAudioSource>> AudioPositions;
    bool TrackAudioSource = false;
    TransitionType Transition = TransitionType::Linear;
    bool UseTransitions = true;
    bool UseClipDuration = false;
    std::vector<Engine::Ref<Engine::AudioSource>> AudioSources;
    AudioSetList AudioSets;
    float ClipDuration = 2;
    bool VariableDuration = false;
    float TransitionTime = 0.5f;
    bool VariableTransition = false;
    Engine::AnimationCurve AudioProbabilityCurve;

    // --- Run-time state ---
    bool m_overridingFades = false;
    bool isAdjustingVolume = false;
    Engine::CoroutineHandle SequenceTask;
    bool transitioning = false;
    float _lastPlayedTime = 0;
    bool firstAudioSetHasPlayed = false;
    bool Stopping = false;

    // --- Seekable sequence ---
    std::string GetAudioObjectName() const override { return AudioObjectName; }
    void SeekToPlayPoint(float startTime) override;
    void TriggerSequence(bool disablePlayOnAwake) override;
    void FadeOut(float fadeTime, bool shouldStop) override;
    void FadeIn(float fadeTime) override;
    // --- Bus ---
    void OnBusConfigurationChanged() override;
    AudioSetList GetAudioSets() override { return AudioSets; }
    // --- Sequencer ---
    void Play(bool oneShot, bool sobCheck) override;
    void Stop() override;
    void Stop(bool stopCurrent);
    void Reset() override {}
    float LastPlayedTime() const override { return _lastPlayedTime; }
    float AudioProbability() override;
    virtual SequenceOrderType GetSequencerOrder() const { return SequenceOrder; }
    virtual void OnGraphicsQualityChanged(EventHandlers::Sender sender, GraphicsQualityChanged& changed);
    virtual void Initialise() {}
    virtual bool CanPlay() = 0;
    virtual void OnAudioSetChanged(const std::shared_ptr<AudioSet>& currentSet) = 0;
    virtual bool HasNext();
    virtual std::shared_ptr<AudioSet> GetNextAudioSet();
    virtual float GetTransitionTime();
    virtual float GetDuration(const std::shared_ptr<AudioSet>& set);
    virtual bool isOneShot() const { return false; }

    // --- Other operations ---
    void NullifyRoutine();
    bool IsPlaying() const;
    std::shared_ptr<AudioSet> CurrentAudioSet() const { return _currentAudioSet; }
    void FadeOutAndStop(float overrideDefaultFadeVal, bool shouldStop);
    void AdjustStillPlayingAudioVolume();
    void UpdateStillPlayingAudioVolume();
    void CheckForIndividualBehaviours(bool& val);
    float DurationMinimum() const { return _durationMin; }
    float DurationMaximum() const { return _durationMaximum; }
    void SetDurationMinimum(float v);
    void SetDurationMaximum(float v);
    float TransitionMinimum() const { return _transitionMin; }
    float TransitionMaximum() const { return _transitionMaximum; }
    void SetTransitionMinimum(float v);
    void SetTransitionMaximum(float v);

    // --- Tasks ---
    Engine::Coroutine SequenceLoop(bool oneShot);
    Engine::Coroutine FadeOutAndStop_Co(float overrideDefaultFadeVal, bool shouldStop);
    Engine::Coroutine FadeIn_Co(float fadeTime);
    Engine::Coroutine FadeToSpecifiedVal(float curVol, float fadeTime, float targetVol, bool useDelay);

    // The scene data every kind reads (the set and modulator assets are
    // given in code).
    template <class C>
    static void RegisterFields(Engine::ComponentFields<C>& f) {
        f.Add("doNotPlayInAR", &AbstractAudioSequence::doNotPlayInAR)
            .Add("autoAssignAnimSync", &AbstractAudioSequence::autoAssignAnimSync)
            .Add("animatedObjectName", &AbstractAudioSequence::animatedObjectName)
            .Add("AudioObjectName", &AbstractAudioSequence::AudioObjectName)
            .Add("SequenceOrder", &AbstractAudioSequence::SequenceOrder)
            .Add("PlayOnAwake", &AbstractAudioSequence::PlayOnAwake)
            .Add("PrePlayModulators", &AbstractAudioSequence::PrePlayModulators)
            .Add("LiveModulators", &AbstractAudioSequence::LiveModulators)
            .Add("TrackAudioSource", &AbstractAudioSequence::TrackAudioSource)
            .Add("Transition", &AbstractAudioSequence::Transition)
            .Add("UseTransitions", &AbstractAudioSequence::UseTransitions)
            .Add("UseClipDuration", &AbstractAudioSequence::UseClipDuration)
            .Add("AudioSources", &AbstractAudioSequence::AudioSources)
            .Add("ClipDuration", &AbstractAudioSequence::ClipDuration)
            .Add("VariableDuration", &AbstractAudioSequence::VariableDuration)
            .Add("_durationMin", &AbstractAudioSequence::_durationMin)
            .Add("_durationMaximum", &AbstractAudioSequence::_durationMaximum)
            .Add("TransitionTime", &AbstractAudioSequence::TransitionTime)
            .Add("VariableTransition", &AbstractAudioSequence::VariableTransition)
            .Add("_transitionMin", &AbstractAudioSequence::_transitionMin)
            .Add("_transitionMaximum", &AbstractAudioSequence::_transitionMaximum);
    }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

protected:
    // The mixer exists, its audio is ready and the spatializer is placed.
    static bool MixerReady();
    void RebuildAnchors();
    void RegisterAnchors();
    void StopOvertimeModulators();
    void StartOvertimeModulators(const std::shared_ptr<AudioSet>& set, float time);
    std::shared_ptr<AbstractTransition> MakeTransition(TransitionType type);
    // Runs one ramp of the transition as a task of this component; the
    // transition is held until that task ends.
    Engine::CoroutineHandle RunTransition(const std::shared_ptr<AbstractTransition>& transition,
                                          Engine::Coroutine ramp);
    bool AnyTransitioning(const std::vector<std::shared_ptr<AbstractTransition>>& list) const;

    std::shared_ptr<AudioSet> _currentAudioSet;
    float _durationMin = 0;
    float _durationMaximum = 0;
    float _transitionMin = 0;
    float _transitionMaximum = 0;

private:
    void StartSet(const std::shared_ptr<AudioSet>& set);
    Engine::Coroutine WaitPlayed(std::shared_ptr<AudioSet> set, float untilSeconds);
    void BindPitchEntries(const ModulatorConfigDictionary& dictionary);
    std::shared_ptr<IModulator> MakeModulator(ModulatorType type, const ModulatorConfigDictionary& dictionary);
    bool m_subscribed = false;
    struct Kept {
        std::shared_ptr<AbstractTransition> transition;
        Engine::CoroutineHandle task;
    };
    std::vector<Kept> m_kept;
    // The loop's running cross-fade or fade-in, and the set it brings in.
    std::shared_ptr<AbstractTransition> m_loopTransition;
    std::shared_ptr<AudioSet> m_pendingSet;
};

}  // namespace Zorvik::ZorvikAudioTools
