/*
 * Runs a looping list of timed elements, each a delay followed by an animation with sounds,
 * particles and audio fades, in phase with the age of the shared session. Update first asks Gate,
 * then lets Resync work out from the clock which element is due and how far in it is, and after
 * that counts delay and time down by the frame time. When an element runs out, gotTime is cleared
 * and the next permitted frame places the list on the clock again. The fields index, delay, time,
 * starttime and newAnimationSpeed carry the position between these steps, so they have to change
 * together.
 */
#include "experiences/AnimationSync.h"

#include <cmath>
#include <string>

#include "audio/AbstractSeekableSequence.h"
#include "audio/ZorvikAudioClip.h"
#include "audio/ZorvikAudioSequenceContainer.h"
#include "audio/ZorvikMixer.h"
#include "foundation/DelayStartExt.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetSession.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ParticleSystem.h"
#include "platform/audio/AudioMixerSnapshot.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AnimationSync, "Zorvik.AnimationSync",
                          Engine::Field("animationList", &Zorvik::AnimationSync::animationList),
                          Engine::Field("loopToElement", &Zorvik::AnimationSync::loopToElement),
                          Engine::Field("runInsideEnvironment", &Zorvik::AnimationSync::runInsideEnvironment),
                          Engine::Field("helicopterApproachState", &Zorvik::AnimationSync::helicopterApproachState));

namespace Zorvik {

namespace {

// Both ends count: from 1.0 with a frame of 0.02, times 1.0 to 1.02 are due.
bool InWindow(float t, float from, float dt) { return t >= from && t <= from + dt; }

// The play time of an element: its time, else its clip's length.
float PlayTime(const SynchronizableAnimation& element) {
    return element.time != 0 ? element.time : element.animationLength;
}

}  // namespace

// Gives 0 without an animator or a clip of that name. RefreshLengths stores that 0, and Resync
// disables the component when it reaches an element whose time is 0 as well.
float AnimationSync::GetAnimLength(const std::string& clipName) const {
    const Engine::Animator* animator = animComponent.get();
    if (!animator) return 0.0f;
    for (const Engine::AnimationClipInfo& clip : animator->animationClips())
        if (clip.name == clipName) return clip.length;
    return 0.0f;
}

// The position tested is the one Update last read from the animator, a fraction of the state's
// length: with a 10 s state the answer is true between 1.7 s and 4.15 s. The component lookup
// covers calls made before Start has filled animComponent.
bool AnimationSync::IsHelicopterOnHeliPad() const {
    const Engine::Animator* animator =
        animComponent ? animComponent.get() : gameObject()->GetComponent<Engine::Animator>();
    if (!animator || helicopterApproachState.empty()) return false;
    const int state = animator->GetCurrentAnimatorStateInfo(0).shortNameHash;
    return state == Engine::Animator::StringToHash(helicopterApproachState) && currentAnimTime > 0.17f &&
           currentAnimTime < 0.415f;
}

// Acts only while the last Update saw the animator at position 0 with speed 0. The index is
// checked because the list may be empty or may have changed since it was set.
void AnimationSync::ClearAlreadyPlayingSequenceFlag() {
    if (currentAnimTime != 0 || speed != 0) return;
    if (index < 0 || index >= static_cast<int>(animationList.size())) return;
    for (SynchronizableAnimationSFX& sfx : animationList[static_cast<std::size_t>(index)].SFX)
        if (sfx.ZorvikSequenceContainer && sfx.ZorvikSequenceContainer->m_isPlayingSequence)
            sfx.ZorvikSequenceContainer->StopSequence(-1, false);
}

void AnimationSync::Awake() { DelayStartExt::DelayStartForSceneLoad(this); }

void AnimationSync::Start() {
    animComponent = Engine::Ref<Engine::Animator>(gameObject()->GetComponent<Engine::Animator>());
    if (animComponent) {
        // Keeps the animator evaluated while out of view; its position is read each frame and has
        // to follow the clock even when nobody looks at it.
        animComponent->cullingMode = Engine::AnimatorCullingMode::AlwaysAnimate;
        animComponent->speed = 0;
    }
    index = 0;
    if (!animationList.empty()) delay = starttime = animationList[0].delay;
    // Sends the first Update that passes Gate through Resync; the values set here only hold until
    // then.
    gotTime = false;
    newAnimationSpeed = 0;
    nextframe = false;
    // Particle objects start switched off, so that none shows before AssignAndSeek or
    // PlayElementEffects activates it at its time.
    for (SynchronizableAnimation& element : animationList)
        for (SynchronizableAnimationVFX& vfx : element.Particle_VFX)
            if (vfx.Particles) vfx.Particles->SetActive(false);
    RefreshLengths();
}

// Runs at Start and again at each Resync, so a clip length that was 0 earlier gets another chance.
// A time of 0 is replaced by the clip's length once; after that the stored time stands, even if
// the length changes.
void AnimationSync::RefreshLengths() {
    if (!animComponent) return;
    for (SynchronizableAnimation& element : animationList) {
        element.animationLength = GetAnimLength(element.animationName);
        if (element.time == 0) element.time = element.animationLength;
    }
}

// The phase is the number of seconds since the experience was loaded, on the session's clock: age
// 130 with a load at age 100 gives 30. Participants with the same two ages get the same phase. On
// false, e is left untouched.
bool AnimationSync::SharedPhase(float& e) const {
    if (!NetObjects::exists()) return false;
    NetSession* session = NetObjects::instance()->Session();
    NetSession* active = NetObjects::ActiveSession();
    if (!session || !active) return false;
    e = static_cast<float>(session->SessionAgeSeconds()) - active->SessionAgeAtExperienceLoad;
    return true;
}

// Resync and Update index the list without checking for an empty one, so that test must stay here.
// A refused frame is not counted down at all; after an overlong frame the element lags the clock
// until the next Resync.
bool AnimationSync::Gate() const {
    if (!ZorvikMixer::exists()) return false;
    const ZorvikMixer* mixer = ZorvikMixer::instance();
    if (!mixer->AudioSystemInitialised() || !mixer->SpatializerPositioned()) return false;
    if (animationList.empty()) return false;
    if (!runInsideEnvironment) {
        float e = 0;
        // The load age comes from the host's payload: a non-finite phase is no phase.
        if (!SharedPhase(e) || !std::isfinite(e) || e < 0) return false;
    }
    return Engine::Time::deltaTime() <= kMaxFrame_s;
}

// Rewinds to the element's first frame and holds it there with speed 0. Without an animator or an
// animation name it does nothing.
void AnimationSync::PoseAtStart(const SynchronizableAnimation& element) {
    if (!animComponent || element.animationName.empty()) return;
    animComponent->speed = 1;
    animComponent->Play(element.animationName, 0, 0.0f);
    animComponent->speed = 0;
}

// With four elements and loopToElement 1 the order is 0, 1, 2, 3, 1, 2, 3: elements before the
// loop point play once. A loop point outside the list counts as 0.
int AnimationSync::NextIndex(int from) const {
    const int next = from + 1;
    if (next < static_cast<int>(animationList.size())) return next;
    return loopToElement >= 0 && loopToElement < static_cast<int>(animationList.size()) ? loopToElement : 0;
}

// Finds the element due at the current phase and sets the animator, sounds and particles to match.
// False is returned only after the component has been disabled, and Update then has to stop. Since
// gotTime is set first, this is not repeated until something clears it.
bool AnimationSync::Resync() {
    RefreshLengths();
    gotTime = true;
    float e = 0;
    if (!SharedPhase(e)) {
        // Without a session the elements only cycle, as the scene asked.
        time = starttime = delay = 0;
        nextframe = false;
        return true;
    }
    const int count = static_cast<int>(animationList.size());
    const int loopTo = loopToElement >= 0 && loopToElement < count ? loopToElement : 0;
    // Fold whole loops away first: subtracting short elements from a large
    // float age one by one stops changing it, and the walk would never end.
    double lead = 0, cycle = 0;
    // Stays true only if each element has a play time and a finite span that is not negative;
    // otherwise the fold is skipped and the walk itself meets the bad element or the step limit.
    bool timed = true;
    for (int i = 0; i < count; ++i) {
        const SynchronizableAnimation& element = animationList[static_cast<std::size_t>(i)];
        const double span = static_cast<double>(element.delay) + PlayTime(element);
        if (PlayTime(element) == 0 || !std::isfinite(span) || span < 0) timed = false;
        if (i < loopTo) lead += span;
        else cycle += span;
    }
    // With a lead of 5 s, a cycle of 20 s and e = 67, the fold gives 5 + fmod(62, 20) = 7, the
    // same place in the loop.
    if (timed && cycle > 0 && e > lead + cycle) e = static_cast<float>(lead + std::fmod(e - lead, cycle));
    // Gate refuses a non-finite phase only when runInsideEnvironment is off, so one can still
    // arrive here. A NaN would fail both comparisons in the walk and end with the component
    // disabled.
    if (!std::isfinite(e)) return true;

    // The walk uses up e element by element. Take delay 2 and time 10, then delay 3 and time 5,
    // with e = 17: the first element leaves 5, the second's delay leaves 2, so the second plays
    // from 2/5 = 0.4 with time 3 left.
    index = 0;
    float d = animationList[0].delay;
    // Folded, the walk passes each element at most twice; scene data with
    // negative delays could make it grow without end.
    const int maxSteps = timed ? 4 * count + 16 : 100000;
    for (int step = 0;; ++step) {
        if (step > maxSteps) {
            Engine::Debug::LogError("AnimationSync on " + gameObject()->name() +
                                    " cannot place its elements on the clock; disabled");
            SetEnabled(false);
            return false;
        }
        SynchronizableAnimation& element = animationList[static_cast<std::size_t>(index)];
        delay = starttime = d;
        if (e < d) {
            // Still inside the delay: delay holds what is left and starttime the whole, so their
            // difference is the part already waited.
            delay = d - e;
            PoseAtStart(element);
            newAnimationSpeed = 0;
            break;
        }
        const float t = PlayTime(element);
        if (t == 0) {
            Engine::Debug::LogError("You have an AnimationSync Time value of 0 for element " + std::to_string(index) +
                                    " of " + std::to_string(count) + " (called '" + element.animationName + "') on " +
                                    gameObject()->name() +
                                    ". Please fix!\nI'm disabling this component to stop a potential lock up!");
            SetEnabled(false);
            return false;
        }
        time = starttime = t;
        e -= d;
        if (e <= t) {
            if (animComponent && !element.animationName.empty()) animComponent->Play(element.animationName, 0, e / t);
            time = t - e;
            if (animComponent) animComponent->speed = 1;
            newAnimationSpeed = 1;
            // A negative delay marks the wait as over. AssignAndSeek then treats the element as
            // playing, and Update does not put it back to its first frame, as it does while delay
            // is 0 or more.
            delay = -0.1f;
            break;
        }
        // An element the clock has already passed gets its mixer snapshots at once, without a
        // transition.
        for (SynchronizableAnimationSnapshot& snap : element.Snapshot)
            if (snap.Snapshot) snap.Snapshot->TransitionTo(0);
        index = NextIndex(index);
        PoseAtStart(animationList[static_cast<std::size_t>(index)]);
        newAnimationSpeed = 0;
        e -= t;
        d = animationList[static_cast<std::size_t>(index)].delay;
    }
    nextframe = false;
    AssignAndSeek();
    return true;
}

// Prepares the sounds and particles of the whole list, but starts only those of the element now
// playing. The elapsed time has a meaning only once the delay is over, which is why current also
// tests delay.
void AnimationSync::AssignAndSeek() {
    const float elapsed = starttime - time;
    for (std::size_t i = 0; i < animationList.size(); ++i) {
        SynchronizableAnimation& element = animationList[i];
        const bool current = static_cast<int>(i) == index && delay <= 0;
        for (auto* list : {&element.delaySFX, &element.SFX})
            for (SynchronizableAnimationSFX& sfx : *list) {
                if (sfx.time == 0) sfx.time = 0.01f;
                if (!sfx.AbsSeekSequence) sfx.Resolve(sfx.audioObjName);
            }
        for (SynchronizableAnimationVFX& vfx : element.Particle_VFX) {
            // A burst at exactly 0 would miss the first frame's window in PlayElementEffects,
            // which leaves out its own start; 0.01 falls inside that window or a following one.
            if (vfx.time == 0) vfx.time = 0.01f;
            vfx.Resolve(vfx.audioObjectName);
            if (!current || elapsed < vfx.time || !vfx.Particles) continue;
            vfx.Particles->SetActive(false);
            if (vfx.Position) {
                vfx.Particles->transform()->SetPositionAndRotation(vfx.Position->position(), vfx.Position->rotation());
                vfx.Particles->transform()->SetLocalScale(vfx.Position->localScale());
            }
            vfx.Particles->SetActive(true);
            for (Engine::ParticleSystem* ps : vfx.Particles->GetComponentsInChildren<Engine::ParticleSystem>(true)) {
                // Brings the burst to the age it would have by now: 2 s into the element, one due
                // at 0.5 is simulated for 1.5 s. A system left paused by this is set going again.
                ps->Simulate(elapsed - vfx.time, true, true);
                if (ps->isPaused()) ps->Play();
            }
        }
        if (!current) continue;
        // Sounds already due start partway in by the same reckoning; later ones are left to
        // PlayElementEffects.
        for (SynchronizableAnimationSFX& sfx : element.SFX)
            if (elapsed >= sfx.time) sfx.Seek(elapsed - sfx.time);
    }
}

void AnimationSync::PlayDelaySounds(float from, float dt) {
    for (SynchronizableAnimationSFX& sfx : animationList[static_cast<std::size_t>(index)].delaySFX)
        if (InWindow(sfx.time, from, dt)) sfx.Play();
}

void AnimationSync::PlayElementEffects(float from, float dt) {
    SynchronizableAnimation& element = animationList[static_cast<std::size_t>(index)];
    for (SynchronizableAnimationVFX& vfx : element.Particle_VFX) {
        // Strictly after the frame's start: a burst at the resync point was simulated there.
        if (!(vfx.time > from && vfx.time <= from + dt) || !vfx.Particles) continue;
        // An object still active from an earlier pass is switched off first, so it is moved while
        // inactive and then activated afresh.
        vfx.Particles->SetActive(false);
        if (vfx.Position) {
            vfx.Particles->transform()->SetPositionAndRotation(vfx.Position->position(), vfx.Position->rotation());
            vfx.Particles->transform()->SetLocalScale(vfx.Position->localScale());
        }
        vfx.Particles->SetActive(true);
        vfx.Play();
    }
    for (SynchronizableAnimationSFX& sfx : element.SFX) {
        if (!InWindow(sfx.time, from, dt)) continue;
        // A sound that has no sequence or container by now is searched for by object name at the
        // moment it is due.
        if (sfx.AbsSeekSequence || sfx.ZorvikSequenceContainer) {
            sfx.Play();
            continue;
        }
        if (sfx.audioObjName.empty()) continue;
        Engine::GameObject* object = Engine::GameObject::Find(sfx.audioObjName);
        if (!object) {
            Engine::Debug::LogError("Can't find " + sfx.audioObjName + " to attach " + gameObject()->name() +
                                    "'s sound to");
            sfx.audioObjName.clear();  // not searched for again
            continue;
        }
        sfx.TakeFrom(object);
        sfx.Play();
    }
}

// Each due entry drives one target, the first present of container, clip and seekable sequence. If
// both fade flags are set, the fade in wins.
void AnimationSync::RunSnapshots(float from, float dt) {
    for (SynchronizableAnimationSnapshot& snap : animationList[static_cast<std::size_t>(index)].Snapshot) {
        if (!InWindow(snap.time, from, dt)) continue;
        snap.Resolve(snap.audioObjName);
        if (!snap.fadeIn && !snap.fadeOut) continue;
        const float t = snap.transitionTime;
        if (ZorvikAudioSequenceContainer* container = snap.ZorvikSequenceContainer.get()) {
            if (snap.fadeIn) {
                // Undoes the override that an earlier fade out put on each clip. The flag and fade
                // time are set before TriggerSequence so that they are in place when it runs.
                for (auto& clip : container->m_audioClips)
                    if (clip) clip->overrideBehaviour = false;
                container->restoringFromOverride = true;
                container->overrideFadeInValue = t;
                container->TriggerSequence();
            } else {
                for (auto& clip : container->m_audioClips) {
                    if (!clip) continue;
                    // Pairs with the fade in above, which lowers this flag again; a change to one
                    // side needs the same change to the other.
                    clip->overrideBehaviour = true;
                    clip->FadeOutRoutine = clip->StartCoroutine(clip->FadeOut(t, 0, true));
                }
            }
        } else if (ZorvikAudioClip* clip = snap.ZorvikAudioClip.get()) {
            if (snap.fadeIn) {
                clip->overrideBehaviour = false;
                clip->FadeInAudio(t, clip->finalSummedTargetVolumeValue, false);
            } else {
                clip->overrideBehaviour = true;
                clip->FadeOutRoutine = clip->StartCoroutine(clip->FadeOut(t, 0, true));
            }
        } else if (ZorvikAudioTools::AbstractSeekableSequence* seq = snap.AbsSeekSequence.get()) {
            if (snap.fadeIn)
                seq->FadeIn(t);
            else
                seq->FadeOut(t, true);
        }
    }
}

void AnimationSync::Update() {
    if (!Gate()) return;
    if (!gotTime && !Resync()) return;
    const int count = static_cast<int>(animationList.size());
    if (loopToElement >= count) loopToElement = 0;
    if (index < 0 || index >= count) index = 0;
    SynchronizableAnimation& element = animationList[static_cast<std::size_t>(index)];

    if (animComponent) {
        currentAnimTime = animComponent->GetCurrentAnimatorStateInfo(0).normalizedTime;
        // The animator has moved although the delay is not over, so it is put back to the first
        // frame.
        if (currentAnimTime > 0 && delay >= 0) PoseAtStart(element);
    }
    // The frame before, the delay ran out and the animation was started; only now is its play time
    // loaded. If the element has none, the length of the clip the animator reports is used.
    if (nextframe) {
        time = element.time;
        if (animComponent && time == 0) {
            const auto clips = animComponent->GetCurrentAnimatorClipInfo(0);
            if (!clips.empty()) time = clips.front().length;
        }
        if (time != 0) {
            starttime = time;
            nextframe = false;
        }
    }
    if (animComponent) {
        // Read before it is overwritten, so ClearAlreadyPlayingSequenceFlag sees the speed the
        // animator had on entering this frame.
        speed = animComponent->speed;
        animComponent->speed = newAnimationSpeed;
    }

    const float dt = static_cast<float>(Engine::Time::deltaTime());
    // newAnimationSpeed also tells the two phases apart: 0 while the delay runs, 1 while the
    // element plays. The frame that ends the delay only starts the animation; effects follow from
    // the next frame on.
    if (newAnimationSpeed == 0) {
        delay -= dt;
        if (delay < 0) {
            if (animComponent && !element.animationName.empty()) {
                animComponent->Play(element.animationName, 0, 0.0f);
                animComponent->speed = 1;
            }
            newAnimationSpeed = 1;
            nextframe = true;
        } else {
            PlayDelaySounds(starttime - delay, dt);
        }
    } else {
        PlayElementEffects(starttime - time, dt);
    }
    RunSnapshots(starttime - time, dt);

    time -= dt;
    // Clearing gotTime makes the next Resync measure from the clock, so small frame errors do not
    // add up from element to element. With a session it works out the index anew; without one, the
    // index set here is kept.
    if (time < 0) {
        index = NextIndex(index);
        delay = starttime = animationList[static_cast<std::size_t>(index)].delay;
        if (animComponent) animComponent->speed = 0;
        newAnimationSpeed = 0;
        gotTime = false;
    }
}

void AnimationSync::Paused() {
    pauseStart = DateTime::Now();
    maybepaused = true;
}

// Pause and focus events both lead here, and maybepaused lets only the first return count. Up to
// kPauseResync_s the countdown simply goes on; after a longer absence the position is taken from
// the clock again.
void AnimationSync::Resumed() {
    if (!maybepaused) return;
    maybepaused = false;
    if (NetSession::SecondsBetween(DateTime::Now(), pauseStart) > kPauseResync_s) gotTime = false;
}

void AnimationSync::OnApplicationPause(bool paused) {
    if (paused)
        Paused();
    else
        Resumed();
}

void AnimationSync::OnApplicationFocus(bool focused) {
    if (focused)
        Resumed();
    else
        Paused();
}

}  // namespace Zorvik
