/*
 * Drives one frame as a fixed sequence of hooks, component callbacks, timers and tasks, with
 * EndPhase after each step to reclaim destroyed objects. Hooks sit in one list sorted by phase and
 * order, from which RunHooks picks those of the current phase.
 */
#include "platform/engine/FrameLoop.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "platform/engine/CoroutineScheduler.h"
#include "platform/engine/Debug.h"
#include "platform/engine/InvokeTimers.h"
#include "platform/engine/ObjectRegistry.h"
#include "platform/engine/Profiler.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace Engine {

namespace {
template <class F>
void Guarded(F&& fn) {
    Debug::Guard(std::forward<F>(fn));
}
}  // namespace

FrameLoop::FrameLoop(Runtime& runtime) : m_runtime(runtime) {}

void FrameLoop::Tick(double unscaledDelta_s) {
    if (m_inFrame) throw std::logic_error("FrameLoop::Tick called inside a frame");
    RuntimeScope scope(m_runtime);
    // Clears the flag on every way out of Tick, including an exception; otherwise the next Tick
    // would be refused as nested.
    struct InFrame {
        bool& flag;
        explicit InFrame(bool& f) : flag(f) { flag = true; }
        ~InFrame() { flag = false; }
    } inFrame(m_inFrame);

    TimeState& time = m_runtime.Service<TimeState>();
    ObjectRegistry& objects = m_runtime.Service<ObjectRegistry>();
    InvokeTimers& timers = m_runtime.Service<InvokeTimers>();
    CoroutineScheduler& tasks = m_runtime.Service<CoroutineScheduler>();

    time.BeginFrame(unscaledDelta_s);
    RunHooks(FramePhase::SceneLoad);
    EndPhase();
    RunHooks(FramePhase::EarlyUpdate);
    EndPhase();
    objects.RunStart();
    EndPhase();
    // The number of steps is taken once, before the first one runs, so FixedUpdate code cannot
    // lengthen this loop.
    for (int steps = time.TakeFixedSteps(); steps > 0; --steps) {
        objects.RunFixedUpdate();
        EndPhase();
    }
    RunHooks(FramePhase::Physics);
    EndPhase();
    timers.RunDue(time.time);
    EndPhase();
    objects.RunUpdate();
    EndPhase();
    RunHooks(FramePhase::Update);
    EndPhase();
    Guarded([&] { tasks.ResumeAfterUpdate(); });
    EndPhase();
    objects.RunLateUpdate();
    EndPhase();
    RunHooks(FramePhase::LateUpdate);
    EndPhase();
    RunHooks(FramePhase::Render);
    EndPhase();
    Guarded([&] { tasks.ResumeEndOfFrame(); });
    EndPhase();
    RunHooks(FramePhase::EndOfFrame);
    Guarded([] { Profiler::EndFrame(); });
    EndPhase();
    objects.RunDueDestroys(time.time);
    EndPhase();
}

// May free objects destroyed in the phase just run, so Tick keeps no object pointers across it.
void FrameLoop::EndPhase() { m_runtime.Service<ObjectRegistry>().Reclaim(); }

int FrameLoop::AddHook(FramePhase phase, int order, std::function<void()> fn) {
    auto hook = std::make_shared<Hook>(Hook{m_nextHookId++, phase, order, std::move(fn)});
    // After every hook of the same (phase, order): equal orders run as added.
    const auto pos = std::upper_bound(m_hooks.begin(), m_hooks.end(), hook, [](const auto& a, const auto& b) {
        // Phase decides first, then order. With orders 0, 5 and 9 in a phase, a new hook of order
        // 5 goes between 5 and 9.
        if (a->phase != b->phase) return a->phase < b->phase;
        return a->order < b->order;
    });
    m_hooks.insert(pos, hook);
    return hook->id;
}

// An unknown id is ignored. The removed flag is needed besides the erase, because a RunHooks in
// progress may still hold the hook in its own list.
void FrameLoop::RemoveHook(int id) {
    const auto it = std::find_if(m_hooks.begin(), m_hooks.end(), [id](const auto& h) { return h->id == id; });
    if (it == m_hooks.end()) return;
    (*it)->removed = true;
    m_hooks.erase(it);
}

void FrameLoop::RunHooks(FramePhase phase) {
    if (m_hooks.empty()) return;
    // Works on a copy, since a hook may change m_hooks while it runs. The shared pointers also
    // keep a hook alive that removes itself during its own call.
    std::vector<std::shared_ptr<Hook>> due;
    for (const auto& h : m_hooks)
        if (h->phase == phase) due.push_back(h);
    for (const auto& h : due)
        if (!h->removed) Guarded(h->fn);
}

}  // namespace Engine
