#pragma once
// The frame loop of one runtime (a Runtime service). Tick runs one frame with
// the runtime current on the calling thread. The frame order is a contract
// every subsystem relies on:
//
//   1. TimeState::BeginFrame(unscaledDelta_s): time, deltaTime, frameCount.
//   2. SceneLoad hooks: scene loads that completed are activated.
//   3. EarlyUpdate hooks: subsystems that drain queues before behaviours run
//      (relay poll, reliable-channel updater, worker main-thread queue).
//   4. Start of every component woken since the last Start phase (components
//      made during this phase start in it too).
//   5. Fixed steps: zero or more times, once per Time::fixedDeltaTime of
//      scaled time passed since the last step (at most maximumDeltaTime's
//      worth a frame), FixedUpdate of every enabled, started behaviour of
//      an active object.
//   5a. Physics hooks: trigger contacts (ColliderSet), before the timers and
//      the behaviours' Update.
//   6. Timers that are due (Invoke, InvokeRepeating).
//   7. Update of every enabled, started behaviour of an active object.
//   8. Update hooks.
//   9. Tasks waiting for the next frame, N frames, seconds or a condition
//      (CoroutineScheduler::ResumeAfterUpdate).
//  10. LateUpdate of every enabled, started behaviour of an active object.
//  11. LateUpdate hooks.
//  12. Render hooks (cameras' callbacks).
//  13. Tasks waiting for the end of the frame (CoroutineScheduler::ResumeEndOfFrame).
//  14. EndOfFrame hooks; the engine profiler's frame sample.
//  15. Destroys that are due (Object::Destroy); then memory of destroyed
//      objects is reclaimed.
// Memory of objects destroyed during any phase is also reclaimed at the end
// of that phase. Within one phase, hooks run by ascending order, then in the
// order they were added. An exception thrown by a behaviour, hook or timer is
// logged (Debug::LogException) and the frame goes on.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

class Runtime;

enum class FramePhase { SceneLoad, EarlyUpdate, Physics, Update, LateUpdate, Render, EndOfFrame };

class FrameLoop {
public:
    explicit FrameLoop(Runtime& runtime);
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // One frame (see above). Calling it from inside a frame throws std::logic_error.
    void Tick(double unscaledDelta_s);
    bool inFrame() const noexcept { return m_inFrame; }

    // A hook called once per frame in `phase`. Returns an id for RemoveHook.
    // A hook may add or remove hooks; a removed hook is not called again,
    // an added one runs from the next frame on.
    int AddHook(FramePhase phase, int order, std::function<void()> fn);
    void RemoveHook(int id);

private:
    struct Hook {
        int id;
        FramePhase phase;
        int order;
        std::function<void()> fn;
        bool removed = false;
    };
    void RunHooks(FramePhase phase);
    void EndPhase();

    Runtime& m_runtime;
    std::vector<std::shared_ptr<Hook>> m_hooks;  // sorted by (phase, order, id)
    int m_nextHookId = 1;
    bool m_inFrame = false;
};

}  // namespace Engine
