#pragma once
// A scene animation kept in the same phase on every client without messages
// of its own: the phase is the session age minus the session age at which
// the experience was loaded (every member takes it from the host's payload),
// walked through the list of elements (a delay, then a clip for its play
// time). While an element waits the phase is re-derived every frame; while
// it plays it is counted down by the frame time and re-derived at its end.
// Timed sounds, particle bursts and audio fades ride on the element's
// elapsed time; a late joiner's sounds and particles are seeked into place.
//
// A play time of 0 (no time and no clip length) would spin the resync for
// ever: the component logs it and disables itself.

#include <memory>
#include <string>
#include <vector>

#include "experiences/SynchronizableAnimation.h"
#include "foundation/BaseComponent.h"
#include "foundation/DateTime.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Animator;
}

namespace Zorvik {

class AnimationSync : public BaseComponent {
public:
    // --- Scene data ---
    std::vector<SynchronizableAnimation> animationList;
    // Where play goes on after the last element; at or past the list: 0.
    int loopToElement = 0;
    // Cycles the elements without a session (no clock is read).
    bool runInsideEnvironment = false;
    // The helicopter prop's approach state (its controller's state name).
    std::string helicopterApproachState;

    // --- Run-time state ---
    Engine::Ref<Engine::Animator> animComponent;
    int index = 0;
    float delay = 0;
    float starttime = 0;
    float time = 0;
    float newAnimationSpeed = 0;
    float speed = 0;
    float currentAnimTime = 0;
    bool gotTime = false;
    bool nextframe = false;
    DateTime pauseStart;
    bool maybepaused = false;

    static constexpr float kMaxFrame_s = 5.0f;
    static constexpr double kPauseResync_s = 0.5;

    // Length of the controller's clip of that name; 0 without an animator or clip.
    float GetAnimLength(const std::string& clipName) const;
    // The base layer is in the approach state, strictly between 17 % and 41.5 %.
    bool IsHelicopterOnHeliPad() const;
    // For animation events: with the animator stopped at 0, stops the playing
    // sequences of the current element's sounds.
    void ClearAlreadyPlayingSequenceFlag();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

private:
    // The frame may run (mixer ready, a list, a session whose phase is not negative).
    bool Gate() const;
    // The session age minus the load age; none without a session.
    bool SharedPhase(float& e) const;
    void RefreshLengths();
    // False when an element has no play time (the component is then disabled).
    bool Resync();
    void AssignAndSeek();
    void PoseAtStart(const SynchronizableAnimation& element);
    int NextIndex(int from) const;
    void PlayDelaySounds(float from, float dt);
    void PlayElementEffects(float from, float dt);
    void RunSnapshots(float from, float dt);
    void Paused();
    void Resumed();
};

}  // namespace Zorvik
