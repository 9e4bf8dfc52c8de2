#pragma once
// A scene component that plays a list of clip components as one sound: in
// list order or as a weighted random pick that avoids repeats; once, a set
// number of passes (counted over all its triggers) or endlessly; or one
// member per trigger (step by step). Delays, random crossfade times, a seek
// for late joiners and timelines, and a stop that fades every member out
// and reports once all are silent.
//
// A step's seek and its end-of-step wait address the member the step
// actually played. Random draws that can never give an eligible member end
// the round (or, for avoidance, keep the pick) instead of drawing for ever.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Transform;
}

namespace Zorvik {

class ZorvikAudioClip;

class ZorvikAudioSequenceContainer : public BaseComponent {
public:
    // --- Settings (scene data) ---
    bool doNotPlayInAR = false;
    std::vector<Engine::Ref<ZorvikAudioClip>> m_audioClips;
    bool m_amIRandom = false;
    bool m_loopSequence = false;
    bool m_infiniteLoop = false;
    int m_loopCount = 0;
    bool m_useInitialDelay = false;
    float m_initialDelayValue = 0;
    bool m_useVariatedInitialDelay = false;
    float m_initialDelayValueFrom = 0;
    float m_initialDelayValueTo = 0;
    bool m_playSequenceOnAwake = false;
    bool m_isStepByStep = false;
    bool m_shouldAvoidLastEntries = false;
    int m_numberToAvoid = 0;
    bool m_randomiseCrossfading = false;
    float m_fromValue = 0;
    float m_toValue = 0;
    bool m_makeCrossfadeValuesUniform = false;
    bool m_shouldTrackExternalSceneObject = false;
    Engine::Ref<Engine::Transform> attachSoundToThis;
    std::string attachSoundToObjectName;

    // --- Run-time state ---
    bool m_isPlayingSequence = false;
    bool shouldPlaySequence = true;
    bool Stopped = false;
    int ranNum = 0;
    int cumulativeWeight = 0;
    std::vector<int> m_usedNumbers;
    int stillPlayingID = -1;
    std::vector<int> m_lastPlayedMonitor;
    std::vector<int> m_stepSequenceAlreadyPlayedNormal;
    std::vector<int> m_stepSequenceAlreadyPlayedRandom;
    bool m_shouldSeek = false;
    float m_seekTime = 0;
    bool restoringFromOverride = false;
    float overrideFadeInValue = 0;

    // --- Operations ---
    void TriggerSequence();
    void StopSequence(float overrideFadeVal, bool checkAllClipsInSeq);
    void SeekToPlayPoint(float startTime);
    void SeekToClipPoint(int index);
    // The weighted pick with a fresh draw r in 0..99; -1 for no members.
    int GetWeightedSelection();
    // The weighted pick for a given draw r (0..99).
    int WeightedSelectionFor(int r);
    int ChooseNextInList(int current, int count);
    void CheckIfStillPlaying();
    void RemoveAndResetStillPlaying();
    void AdjustLoopCount();
    void AssignAndTrackExternalObject();
    std::string GetAudioObjectName() const;
    int ChooseRandomWeightValue();
    int ChooseRandomInt(int end);
    float ChooseRandomFloat(float start, float end);

    // --- Tasks ---
    Engine::Coroutine WaitForSpatializer();
    Engine::Coroutine LoopedSequence(bool useDelay);
    Engine::Coroutine PlaySequence(bool useDelay);
    Engine::Coroutine NormalSequence();
    Engine::Coroutine RandomisedSequence();
    Engine::Coroutine AvoidLastEntries(int pick);
    Engine::Coroutine UseVariatedDelay();
    Engine::Coroutine EndStatusChecker();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Engine::Coroutine CommonStep(int member, int step);
    Engine::CoroutineHandle StartTask(Engine::Coroutine task);
    ZorvikAudioClip* Member(int index) const;
    int Count() const { return static_cast<int>(m_audioClips.size()); }
    bool Halted() const { return Stopped || !shouldPlaySequence; }
    void ClearCrossfadeTriggers();
    // Which members some draw r in 0..99 can give.
    std::vector<bool> Drawable();
    // Some drawable member lies outside `excluded`.
    bool CanDrawOutside(const std::vector<int>& excluded);

    std::vector<Engine::CoroutineHandle> m_tasks;
};

}  // namespace Zorvik
