#include "foundation/ComponentExt.h"

#include <exception>
#include <utility>

#include "foundation/BackgroundTasks.h"
#include "foundation/SceneObjectExt.h"
#include "platform/engine/Debug.h"

namespace Zorvik {

namespace {
// Completes the wait when the task's frame goes, however the routine ends:
// at its end, by an exception, or stopped with its component (or never
// started). A caller awaiting the wait is thus never left waiting.
class Signal {
public:
    explicit Signal(std::shared_ptr<WaitManual> wait) : m_wait(std::move(wait)) {}
    Signal(Signal&& other) noexcept : m_wait(std::move(other.m_wait)) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    Signal& operator=(Signal&&) = delete;
    ~Signal() { Complete(); }
    void Complete() noexcept {
        if (m_wait) m_wait->done = true;
    }

private:
    std::shared_ptr<WaitManual> m_wait;
};

Engine::Coroutine RunThenSignal(std::shared_ptr<Engine::Coroutine> routine, Signal signal) {
    co_await std::move(*routine);
    signal.Complete();
}

void StartWrapper(const Engine::Ref<Engine::Behaviour>& component, std::shared_ptr<Engine::Coroutine> routine,
                  const std::shared_ptr<WaitManual>& wait) {
    if (!component) {
        wait->done = true;
        return;
    }
    component->StartCoroutine(RunThenSignal(std::move(routine), Signal(wait)));
}
}  // namespace

std::string ComponentExt::QualifiedName(const Engine::Ref<Engine::Component>& component) {
    if (!component) return "<null>";
    return SceneObjectExt::QualifiedName(Engine::Ref<Engine::GameObject>(component->gameObject()));
}

std::shared_ptr<WaitManual> ComponentExt::StartSlowTask(Engine::Behaviour* component, Engine::Coroutine routine) {
    auto wait = std::make_shared<WaitManual>();
    auto shared = std::make_shared<Engine::Coroutine>(std::move(routine));
    Engine::Ref<Engine::Behaviour> owner(component);
    // Before the pool has started nothing would run the first step, so the
    // routine runs on the main thread as without a pool.
    if (!BackgroundTasks::exists() || !BackgroundTasks::CurrentPool().started()) {
        StartWrapper(owner, shared, wait);
        return wait;
    }
    BackgroundTasks::Enqueue<bool>(
        [shared]() -> bool {
            try {
                return shared->Advance();
            } catch (const std::exception& e) {
                Engine::Debug::LogError(
                    "StartSlowTask: advancing the slow task on the worker failed. Do its steps wait where they "
                    "should?\n" +
                    std::string(e.what()));
                return false;
            }
        },
        [owner, shared, wait](bool more) {
            if (more)
                StartWrapper(owner, shared, wait);
            else
                wait->done = true;
        },
        true);
    return wait;
}

}  // namespace Zorvik
