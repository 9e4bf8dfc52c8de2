/*
 * Plays a list of clips one after another, in list order or by weighted random draw, as a single
 * pass or in a loop. TriggerSequence starts a task that runs PlaySequence, which goes through
 * NormalSequence or RandomisedSequence; both hand the chosen member to CommonStep, which plays it
 * and waits for its end or its crossfade point. The tasks share m_isPlayingSequence, ranNum and
 * the lists of members already played, and they test Halted() between steps. StopSequence stops
 * the clips, and EndStatusChecker ends the tasks once no clip is marked as playing.
 */
#include "audio/ZorvikAudioSequenceContainer.h"

#include <algorithm>

#include "audio/AudioSystem.h"
#include "audio/FollowNamedObject.h"
#include "audio/ZorvikAudioClip.h"
#include "audio/ZorvikMixer.h"
#include "foundation/DelayStartExt.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Random.h"

using Zorvik::ZorvikAudioSequenceContainer;

ZORVIK_REGISTER_COMPONENT(
    Zorvik::ZorvikAudioSequenceContainer, "Zorvik.ZorvikAudioSequenceContainer",
    Engine::Field("doNotPlayInAR", &ZorvikAudioSequenceContainer::doNotPlayInAR),
    Engine::Field("m_audioClips", &ZorvikAudioSequenceContainer::m_audioClips),
    Engine::Field("m_amIRandom", &ZorvikAudioSequenceContainer::m_amIRandom),
    Engine::Field("m_loopSequence", &ZorvikAudioSequenceContainer::m_loopSequence),
    Engine::Field("m_infiniteLoop", &ZorvikAudioSequenceContainer::m_infiniteLoop),
    Engine::Field("m_loopCount", &ZorvikAudioSequenceContainer::m_loopCount),
    Engine::Field("m_useInitialDelay", &ZorvikAudioSequenceContainer::m_useInitialDelay),
    Engine::Field("m_initialDelayValue", &ZorvikAudioSequenceContainer::m_initialDelayValue),
    Engine::Field("m_useVariatedInitialDelay", &ZorvikAudioSequenceContainer::m_useVariatedInitialDelay),
    Engine::Field("m_initialDelayValueFrom", &ZorvikAudioSequenceContainer::m_initialDelayValueFrom),
    Engine::Field("m_initialDelayValueTo", &ZorvikAudioSequenceContainer::m_initialDelayValueTo),
    Engine::Field("m_playSequenceOnAwake", &ZorvikAudioSequenceContainer::m_playSequenceOnAwake),
    Engine::Field("m_isStepByStep", &ZorvikAudioSequenceContainer::m_isStepByStep),
    Engine::Field("m_shouldAvoidLastEntries", &ZorvikAudioSequenceContainer::m_shouldAvoidLastEntries),
    Engine::Field("m_numberToAvoid", &ZorvikAudioSequenceContainer::m_numberToAvoid),
    Engine::Field("m_randomiseCrossfading", &ZorvikAudioSequenceContainer::m_randomiseCrossfading),
    Engine::Field("m_fromValue", &ZorvikAudioSequenceContainer::m_fromValue),
    Engine::Field("m_toValue", &ZorvikAudioSequenceContainer::m_toValue),
    Engine::Field("m_makeCrossfadeValuesUniform", &ZorvikAudioSequenceContainer::m_makeCrossfadeValuesUniform),
    Engine::Field("m_shouldTrackExternalSceneObject", &ZorvikAudioSequenceContainer::m_shouldTrackExternalSceneObject),
    Engine::Field("attachSoundToThis", &ZorvikAudioSequenceContainer::attachSoundToThis),
    Engine::Field("attachSoundToObjectName", &ZorvikAudioSequenceContainer::attachSoundToObjectName));

namespace Zorvik {

namespace {
// Redraws made within one frame before RandomisedSequence waits for the next frame.
constexpr int kNoRepeatDraws = 11;

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
void AddOnce(std::vector<int>& list, int value) {
    if (!Contains(list, value)) list.push_back(value);
}
ZorvikMixer* Mixer() { return ZorvikMixer::exists() ? ZorvikMixer::instance() : nullptr; }
bool MixerDelaysPlaying() {
    ZorvikMixer* m = Mixer();
    return m && m->shouldDelayPlaying;
}
}  // namespace

// --- Helpers ---

ZorvikAudioClip* ZorvikAudioSequenceContainer::Member(int index) const {
    // An index of -1, as an empty list's draw gives, also ends here as null, so callers test the
    // result and not the index.
    if (index < 0 || index >= Count()) return nullptr;
    return m_audioClips[static_cast<std::size_t>(index)].get();
}

Engine::CoroutineHandle ZorvikAudioSequenceContainer::StartTask(Engine::Coroutine task) {
    // Handles that have become empty are dropped first, so the list does not grow with each
    // trigger. EndStatusChecker stops what is listed here, so a task started without this method
    // would escape it.
    std::erase_if(m_tasks, [](const Engine::CoroutineHandle& h) { return !h; });
    Engine::CoroutineHandle handle = StartCoroutine(std::move(task));
    if (handle) m_tasks.push_back(handle);
    return handle;
}

// CommonStep ends its wait when a clip's m_crossfadeTrigger is set. Left set, it would end that
// clip's next wait at once, so both kinds of pass clear the triggers after a step.
void ZorvikAudioSequenceContainer::ClearCrossfadeTriggers() {
    for (const auto& clip : m_audioClips)
        if (clip) clip->m_crossfadeTrigger = false;
}

std::string ZorvikAudioSequenceContainer::GetAudioObjectName() const { return gameObject()->name(); }

int ZorvikAudioSequenceContainer::ChooseRandomWeightValue() { return Engine::Random::Range(0, 100); }
int ZorvikAudioSequenceContainer::ChooseRandomInt(int end) { return Engine::Random::Range(0, end); }
float ZorvikAudioSequenceContainer::ChooseRandomFloat(float start, float end) {
    return Engine::Random::Range(start, end);
}

// Returns the first member whose running sum of weights reaches r times the member count. With
// three members of weight 100, r = 40 gives a threshold of 120: the sum is 100, then 200, so index
// 1 is picked. Thresholds above the total fall to the last member, and -1 comes back only for an
// empty list.
int ZorvikAudioSequenceContainer::WeightedSelectionFor(int r) {
    if (m_audioClips.empty()) return -1;
    cumulativeWeight = 0;
    const int threshold = r * Count();
    for (int i = 0; i < Count(); ++i) {
        if (ZorvikAudioClip* clip = Member(i)) cumulativeWeight += clip->m_weightValue;
        if (cumulativeWeight >= threshold) return i;
    }
    return Count() - 1;
}

int ZorvikAudioSequenceContainer::GetWeightedSelection() { return WeightedSelectionFor(ChooseRandomWeightValue()); }

// Marks the members that some draw can reach by trying the values 0 to 99, which must stay in step
// with the range in ChooseRandomWeightValue. Not every member need be reachable: with weights 200
// and 50 the highest threshold is 99 * 2 = 198, so index 0 takes every draw.
std::vector<bool> ZorvikAudioSequenceContainer::Drawable() {
    std::vector<bool> drawable(m_audioClips.size(), false);
    // WeightedSelectionFor overwrites cumulativeWeight, so the trial draws put back the sum of the
    // last real one.
    const int kept = cumulativeWeight;
    for (int r = 0; r < 100; ++r) {
        const int pick = WeightedSelectionFor(r);
        if (pick >= 0) drawable[static_cast<std::size_t>(pick)] = true;
    }
    cumulativeWeight = kept;
    return drawable;
}

// Asked before redrawing: if each reachable member is excluded, a loop that redraws until it finds
// another would never end.
bool ZorvikAudioSequenceContainer::CanDrawOutside(const std::vector<int>& excluded) {
    const std::vector<bool> drawable = Drawable();
    for (int i = 0; i < Count(); ++i)
        if (drawable[static_cast<std::size_t>(i)] && !Contains(excluded, i)) return true;
    return false;
}

// Here count is the last index, not the number of members. For three members the callers pass 2,
// so 0 gives 1, 1 gives 2, and 2 wraps to 0. The wrap also empties the linear step memory, even
// when CommonStep only looks up the following clip.
int ZorvikAudioSequenceContainer::ChooseNextInList(int current, int count) {
    if (current < count) return current + 1;
    m_stepSequenceAlreadyPlayedNormal.clear();
    return 0;
}

// Seeds the used list with members still sounding from before, so that the new pass does not draw
// them. Only the last one found is kept in stillPlayingID, and that is the one
// RemoveAndResetStillPlaying frees when it falls silent.
void ZorvikAudioSequenceContainer::CheckIfStillPlaying() {
    m_usedNumbers.clear();
    stillPlayingID = -1;
    for (int i = 0; i < Count(); ++i) {
        ZorvikAudioClip* clip = Member(i);
        if (clip && clip->IsPlaying()) {
            m_usedNumbers.push_back(i);
            stillPlayingID = i;
        }
    }
}

void ZorvikAudioSequenceContainer::RemoveAndResetStillPlaying() {
    if (stillPlayingID == -1) return;
    ZorvikAudioClip* clip = Member(stillPlayingID);
    if (clip && clip->IsPlaying()) return;
    std::erase(m_usedNumbers, stillPlayingID);
    stillPlayingID = -1;
}

// The count is used up in place: a value of 2 allows two full passes and is then 0, which ends
// LoopedSequence. The callers come here at the last step of a pass, so a pass left earlier is not
// counted.
void ZorvikAudioSequenceContainer::AdjustLoopCount() {
    if (m_loopSequence && !m_infiniteLoop && m_loopCount > 0) --m_loopCount;
}

// --- Entry ---

void ZorvikAudioSequenceContainer::Awake() { DelayStartExt::DelayStartForSceneLoad(this); }

void ZorvikAudioSequenceContainer::Start() {
    if (!doNotPlayInAR) StartTask(WaitForSpatializer());
}

Engine::Coroutine ZorvikAudioSequenceContainer::WaitForSpatializer() {
    Engine::WaitUntil ready([] {
        ZorvikMixer* m = Mixer();
        return AudioSystem::exists() && m && m->AudioSystemInitialised() && m->spatializerPositioned;
    });
    // Both waits must come before the trigger, because TriggerSequence drops a request made while
    // the mixer delays playing and does not keep it for later.
    co_await ready;
    while (MixerDelaysPlaying()) co_await Engine::NextFrame();
    // An object of this name gets a one-second delay whatever its settings say. It is set before
    // the trigger, which reads m_useInitialDelay at once.
    if (gameObject()->name() == "library_pops") {
        m_useInitialDelay = true;
        m_initialDelayValue = 1;
    }
    if (m_playSequenceOnAwake) TriggerSequence();
    // Equality is reduced too: with 3 members, a value of 3 or 5 becomes 2, so the memory of
    // recent picks cannot cover the whole list.
    if (m_numberToAvoid >= Count()) {
        Engine::Debug::Log(
            "Number to avoid is greater than the amount of tracks we actually have so I'm reducing the entry");
        m_numberToAvoid = std::max(Count() - 1, 0);
    }
}

// --- Trigger and loop ---

void ZorvikAudioSequenceContainer::TriggerSequence() {
    if (doNotPlayInAR || MixerDelaysPlaying()) return;
    if (m_loopSequence)
        StartTask(LoopedSequence(m_useInitialDelay));
    else
        StartTask(PlaySequence(m_useInitialDelay));
}

// The delay flag is handed to each pass, so a looped sequence waits its initial delay before every
// round and not just the first.
Engine::Coroutine ZorvikAudioSequenceContainer::LoopedSequence(bool useDelay) {
    for (;;) {
        if (Halted() || (m_loopCount < 1 && !m_infiniteLoop)) co_return;
        // A pass begun by another task holds the flag. This loop then waits a frame at a time and
        // does not start a second pass beside it.
        if (m_isPlayingSequence) {
            Engine::Debug::LogError("sequence is already playing, breaking out : " + gameObject()->name());
            co_await Engine::NextFrame();
            continue;
        }
        const std::int64_t began = Engine::Time::frameCount();
        co_await PlaySequence(useDelay);
        // A pass that took no frame (no member sounded) must not repeat
        // within the frame: an endless loop would never give the frame back.
        if (Engine::Time::frameCount() == began) co_await Engine::NextFrame();
    }
}

Engine::Coroutine ZorvikAudioSequenceContainer::PlaySequence(bool useDelay) {
    m_isPlayingSequence = true;
    if (useDelay) {
        const double start = Engine::Time::realtimeSinceStartup();
        // The delay is copied, so changing the field does not alter a wait already running. It is
        // measured in real time since startup, and a halt cuts it short.
        const float delay = m_initialDelayValue;
        Engine::WaitUntil waited([this, start, delay] {
            return Engine::Time::realtimeSinceStartup() - start >= delay || Halted();
        });
        co_await waited;
    }
    if (!Halted()) {
        if (m_amIRandom)
            co_await RandomisedSequence();
        else
            co_await NormalSequence();
    }
    m_isPlayingSequence = false;
}

Engine::Coroutine ZorvikAudioSequenceContainer::UseVariatedDelay() {
    const float delay = ChooseRandomFloat(m_initialDelayValueFrom, m_initialDelayValueTo);
    float elapsed = 0;
    for (;;) {
        elapsed += static_cast<float>(Engine::Time::deltaTime());
        if (elapsed >= delay) co_return;
        co_await Engine::NextFrame();
    }
}

// --- Linear kind ---

Engine::Coroutine ZorvikAudioSequenceContainer::NormalSequence() {
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        if (Halted()) co_return;
        if (m_useVariatedInitialDelay) co_await UseVariatedDelay();
        int member = i;
        // Step by step, one call plays one member and the memory tells where to go on. With three
        // members an empty memory gives 0, [0] gives 1, [0, 1] gives 2, and the full list wraps,
        // is cleared and gives 0 again.
        if (m_isStepByStep) {
            member = m_stepSequenceAlreadyPlayedNormal.empty() ? 0 : m_stepSequenceAlreadyPlayedNormal.back();
            while (Contains(m_stepSequenceAlreadyPlayedNormal, member)) member = ChooseNextInList(member, n - 1);
        }
        co_await CommonStep(member, i);
        if (m_isStepByStep) {
            AddOnce(m_stepSequenceAlreadyPlayedNormal, member);
            ClearCrossfadeTriggers();
            co_return;
        }
        if (i == n - 1) AdjustLoopCount();
        ClearCrossfadeTriggers();
        co_await Engine::NextFrame();
    }
}

// --- Random kind ---

Engine::Coroutine ZorvikAudioSequenceContainer::AvoidLastEntries(int pick) {
    // With no drawable member outside the memory (one member, or only
    // unreachable ones left) the pick stands: redrawing could never end.
    if (CanDrawOutside(m_lastPlayedMonitor)) {
        while (Contains(m_lastPlayedMonitor, pick)) {
            pick = GetWeightedSelection();
            if (pick == -1) {
                Engine::Debug::LogError(" Weighted selection is -1... find out why");
                co_await Engine::NextFrame();
            }
        }
    }
    // The oldest entry makes room before the new one is added. With 2 to avoid, [0, 1] and a pick
    // of 2 become [1, 2]. With 0 to avoid, the latest pick is still remembered.
    if (static_cast<int>(m_lastPlayedMonitor.size()) >= m_numberToAvoid && !m_lastPlayedMonitor.empty())
        m_lastPlayedMonitor.erase(m_lastPlayedMonitor.begin());
    // The coroutine returns no value, so RandomisedSequence reads the final pick from ranNum.
    ranNum = pick;
    m_lastPlayedMonitor.push_back(pick);
    co_await Engine::NextFrame();
}

Engine::Coroutine ZorvikAudioSequenceContainer::RandomisedSequence() {
    const int n = Count();
    if (!m_isStepByStep && !m_shouldAvoidLastEntries) CheckIfStillPlaying();
    for (int i = 0; i < n; ++i) {
        if (Halted()) co_return;
        if (m_useVariatedInitialDelay) co_await UseVariatedDelay();
        ranNum = GetWeightedSelection();
        if (ranNum == -1) co_return;
        // One call plays one random member, and none repeats until the round is over. Each redraw
        // waits a frame, so a member with a small weight may take several frames to come up
        // without holding up the frame.
        if (m_isStepByStep) {
            if (static_cast<int>(m_stepSequenceAlreadyPlayedRandom.size()) >= n) m_stepSequenceAlreadyPlayedRandom.clear();
            // Members no draw can give never fill the round: it ends when
            // only those are left.
            if (!CanDrawOutside(m_stepSequenceAlreadyPlayedRandom)) m_stepSequenceAlreadyPlayedRandom.clear();
            while (Contains(m_stepSequenceAlreadyPlayedRandom, ranNum)) {
                co_await Engine::NextFrame();
                if (Halted()) co_return;
                ranNum = GetWeightedSelection();
            }
        } else {
            RemoveAndResetStillPlaying();
            if (m_shouldAvoidLastEntries) {
                co_await AvoidLastEntries(ranNum);
            } else {
                while (Contains(m_usedNumbers, ranNum)) {
                    // Nothing left to draw in this pass: it ends.
                    if (!CanDrawOutside(m_usedNumbers)) co_return;
                    int draws = 0;
                    // If all these redraws hit used members, the pass waits a frame, frees the
                    // member in stillPlayingID if it has stopped meanwhile, and tries again.
                    while (Contains(m_usedNumbers, ranNum) && draws < kNoRepeatDraws) {
                        ranNum = GetWeightedSelection();
                        ++draws;
                        if (ranNum == -1) co_return;
                    }
                    if (!Contains(m_usedNumbers, ranNum)) break;
                    Engine::Debug::Log("randomised sequence bailout - check ZKAS ln 296 - weighted selection is " +
                                       std::to_string(ranNum));
                    co_await Engine::NextFrame();
                    if (Halted()) co_return;
                    RemoveAndResetStillPlaying();
                }
                // Entered before it plays, so a later step of this pass does not draw it again.
                m_usedNumbers.push_back(ranNum);
            }
        }
        if (ranNum == -1) co_return;
        co_await CommonStep(ranNum, i);
        if (m_isStepByStep) {
            AddOnce(m_stepSequenceAlreadyPlayedRandom, ranNum);
            ClearCrossfadeTriggers();
            co_return;
        }
        if (i == n - 1) AdjustLoopCount();
        ClearCrossfadeTriggers();
        co_await Engine::NextFrame();
    }
}

// --- The step common to both kinds ---

Engine::Coroutine ZorvikAudioSequenceContainer::CommonStep(int member, int step) {
    // Held as a Ref and tested again after the play call and inside the waits, since the clip may
    // go away while the step is suspended.
    Engine::Ref<ZorvikAudioClip> clip(Member(member));
    if (!clip) co_return;
    if (m_randomiseCrossfading) {
        // One draw serves the whole crossfade. In the uniform case a draw of 1.5 becomes this
        // clip's trigger time, its fade-out time and the fade-in time of whatever follows.
        const float d = ChooseRandomFloat(m_fromValue, m_toValue);
        clip->m_triggerFadeOutTime = d;
        if (m_makeCrossfadeValuesUniform) {
            clip->m_audioFadeOutTime = d;
            // In random order the next member is not drawn yet, so every other clip gets the
            // fade-in time. In list order only the successor does, and the last member's successor
            // is the first.
            if (m_amIRandom) {
                for (int j = 0; j < Count(); ++j)
                    if (j != member)
                        if (ZorvikAudioClip* other = Member(j)) other->m_audioFadeInTime = d;
            } else if (ZorvikAudioClip* next = Member(ChooseNextInList(member, Count() - 1))) {
                next->m_audioFadeInTime = d;
            }
        }
    }
    // A restore applies to one step only: the clip fades in to its summed target level over the
    // override time, and the request is then reset so that later steps play normally.
    if (restoringFromOverride) {
        clip->FadeInAudio(overrideFadeInValue, clip->finalSummedTargetVolumeValue, false);
        restoringFromOverride = false;
        overrideFadeInValue = 0;
    } else {
        clip->PlaySingleShotAudio();
    }
    if (m_shouldSeek) SeekToClipPoint(member);
    // If the pass's first clip carries this flag, the other clips lose their fade-in along with
    // their own flag; the first clip's settings stay as they are.
    if (step == 0 && clip && clip->m_shouldClearFadeInFlag) {
        for (const auto& other : m_audioClips) {
            if (!other || other.get() == clip.get()) continue;
            other->m_shouldFadeIn = false;
            other->m_shouldClearFadeInFlag = false;
        }
    }
    if (!clip) co_return;
    if (!clip->m_shouldFadeOut) {
        Engine::WaitWhile playing([clip] { return clip && clip->IsPlaying(); });
        co_await playing;
    } else {
        // A clip with a fade-out frees the sequence at its crossfade trigger, so the next one can
        // start while this one still sounds. Otherwise the source must be stopped and back at 0:
        // one that is not playing but stands at 3 s keeps the step waiting.
        Engine::WaitUntil ended([clip] {
            if (!clip) return true;
            if (clip->m_crossfadeTrigger) return true;
            const Engine::AudioSource* src = clip->m_audioSourceToUse.get();
            return !src || (!src->isPlaying() && src->time() == 0);
        });
        co_await ended;
    }
}

// --- Seek and stop ---

void ZorvikAudioSequenceContainer::SeekToPlayPoint(float startTime) {
    m_seekTime = startTime;
    // Zero or a negative time sets no request, so the next step plays without a seek.
    if (startTime > 0) m_shouldSeek = true;
}

// The request is used up whether or not it fits: a seek to 12 s in a clip of 8 s is dropped, not
// carried to the next member. From CommonStep the sequence is already running, so the trigger
// below matters for direct calls.
void ZorvikAudioSequenceContainer::SeekToClipPoint(int index) {
    ZorvikAudioClip* clip = Member(index);
    if (clip && m_seekTime <= clip->m_currentClipDuration) {
        if (!m_isPlayingSequence) TriggerSequence();
        if (clip->m_audioSourceToUse) clip->m_audioSourceToUse->SetTime(m_seekTime);
    }
    m_shouldSeek = false;
    m_seekTime = 0;
}

void ZorvikAudioSequenceContainer::StopSequence(float overrideFadeVal, bool checkAllClipsInSeq) {
    shouldPlaySequence = false;
    for (const auto& clip : m_audioClips) {
        if (!clip) continue;
        // With this set, silent clips are stopped as well, and all are marked as stopping from the
        // timeline until EndStatusChecker finds none playing.
        if (checkAllClipsInSeq) {
            clip->isStoppingFromTimeline = true;
            clip->StopSingleShotAudio(overrideFadeVal, false);
        } else if (clip->IsPlaying()) {
            clip->StopSingleShotAudio(overrideFadeVal, false);
        }
    }
    StartTask(EndStatusChecker());
}

Engine::Coroutine ZorvikAudioSequenceContainer::EndStatusChecker() {
    auto anyPlaying = [this] {
        return std::any_of(m_audioClips.begin(), m_audioClips.end(),
                           [](const Engine::Ref<ZorvikAudioClip>& c) { return c && c->m_isPlaying; });
    };
    bool any = anyPlaying();
    // The tasks are left alone until every clip has cleared its own m_isPlaying, which gives
    // fade-outs time to finish. There is no time limit.
    while (any) {
        co_await Engine::NextFrame();
        any = anyPlaying();
    }
    for (const auto& clip : m_audioClips)
        if (clip) clip->isStoppingFromTimeline = false;
    // Tasks stopped below do not reach the end of PlaySequence, where this flag is normally
    // cleared, so it would otherwise stay set.
    m_isPlayingSequence = false;
    Stopped = true;
    Engine::Debug::Log("ZKAS: all tasks stopping on " + QualifiedName());
    // The list can hold this task's own handle, so it is emptied first and the stopping comes
    // last, with nothing after it that still has to run.
    std::vector<Engine::CoroutineHandle> tasks;
    tasks.swap(m_tasks);
    for (const Engine::CoroutineHandle& h : tasks)
        if (h) StopCoroutine(h);
}

// --- Per frame ---

void ZorvikAudioSequenceContainer::AssignAndTrackExternalObject() {
    FollowNamedObject(attachSoundToThis, attachSoundToObjectName, *transform());
}

void ZorvikAudioSequenceContainer::Update() {
    // The object is followed only during a pass; between passes this component leaves its own
    // transform where it is.
    if (m_shouldTrackExternalSceneObject && m_isPlayingSequence) AssignAndTrackExternalObject();
}

}  // namespace Zorvik
