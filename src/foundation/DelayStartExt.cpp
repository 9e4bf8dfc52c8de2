/*
 * Disables a behaviour and lets a coroutine on that same behaviour enable it again once its wait
 * is over. The scene wait polls a flag set by the load signals and a callback that reports the
 * current experience, both kept in per-runtime state. Load-completed handlers sit in an immutable
 * shared list that is replaced on each change.
 */
#include "foundation/DelayStartExt.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"

namespace Zorvik {

DelayStartExt::State& DelayStartExt::Current() { return Engine::Runtime::Get().Service<State>(); }

void DelayStartExt::SetExperienceSource(std::function<bool()> source) {
    // Without a current runtime there is no state to hold the source, so the call does nothing.
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return;
    // Removing looks the state up only: the library may go while its runtime is torn down.
    if (!source) {
        if (State* s = runtime->FindService<State>()) s->experienceCurrent = nullptr;
        return;
    }
    runtime->Service<State>().experienceCurrent = std::move(source);
}

bool DelayStartExt::sceneLoadActive() { return Current().sceneLoadActive; }

void DelayStartExt::SignalSceneLoadBegin() {
    State& s = Current();
    if (s.sceneLoadActive) Engine::Debug::LogWarning("Scene load was already tagged active");
    s.sceneLoadActive = true;
}

void DelayStartExt::SignalSceneLoadComplete() {
    State& s = Current();
    if (!s.sceneLoadActive) Engine::Debug::LogWarning("Scene load was already tagged inactive");
    // Only the list pointer is taken under the lock. Handlers run without it, so one may add or
    // remove handlers without deadlocking; such a change shows from the next signal on.
    std::shared_ptr<const std::vector<Handler>> handlers;
    {
        std::lock_guard lock(s.m_handlersMutex);
        handlers = s.OnSubsceneLoadCompleted;
    }
    if (handlers)
        for (const auto& h : *handlers) h();
    s.sceneLoadActive = false;
}

void DelayStartExt::AddOnSubsceneLoadCompleted(Handler handler) {
    State& s = Current();
    std::lock_guard lock(s.m_handlersMutex);
    // Changes go into a copy, because a signal in progress may still be walking the published
    // list.
    auto next = std::make_shared<std::vector<Handler>>();
    if (s.OnSubsceneLoadCompleted) *next = *s.OnSubsceneLoadCompleted;
    next->push_back(std::move(handler));
    s.OnSubsceneLoadCompleted = std::move(next);
}

void DelayStartExt::RemoveOnSubsceneLoadCompleted(const Handler& handler) {
    State& s = Current();
    std::lock_guard lock(s.m_handlersMutex);
    if (!s.OnSubsceneLoadCompleted) return;
    auto next = std::make_shared<std::vector<Handler>>(*s.OnSubsceneLoadCompleted);
    // Searches from the back, so the latest equal handler goes: removing A from A, B, A leaves A,
    // B.
    for (auto it = next->rbegin(); it != next->rend(); ++it) {
        if (*it == handler) {
            // Turns the reverse iterator into the forward one for the same element, which erase
            // needs.
            next->erase(std::next(it).base());
            break;
        }
    }
    s.OnSubsceneLoadCompleted = std::move(next);
}

void DelayStartExt::DelayStartForSceneLoad(Engine::Behaviour* behaviour) {
    // Skipping disabled behaviours also means that a second call during a wait starts no second
    // coroutine.
    if (!behaviour || !behaviour->enabled()) return;
    behaviour->SetEnabled(false);
    behaviour->StartCoroutine(EnableOnSceneLoad(Engine::Ref<Engine::Behaviour>(behaviour)));
}

void DelayStartExt::DelayStartForFrames(Engine::Behaviour* behaviour, int numDelayFrames) {
    if (!behaviour || !behaviour->enabled()) return;
    behaviour->SetEnabled(false);
    behaviour->StartCoroutine(EnableAfterFrames(Engine::Ref<Engine::Behaviour>(behaviour), numDelayFrames));
}

Engine::Coroutine DelayStartExt::EnableOnSceneLoad(Engine::Ref<Engine::Behaviour> behaviour) {
    // Waiting a frame before the first check lets a load that begins later in this frame still be
    // seen.
    co_await Engine::NextFrame();
    while (sceneLoadActive()) co_await Engine::NextFrame();
    while (!(Current().experienceCurrent && Current().experienceCurrent())) co_await Engine::NextFrame();
    // The reference is tested again because the behaviour may have been destroyed during the wait.
    if (behaviour) behaviour->SetEnabled(true);
}

Engine::Coroutine DelayStartExt::EnableAfterFrames(Engine::Ref<Engine::Behaviour> behaviour, int frames) {
    // With 2 frames it suspends twice and then enables; zero or a negative count skips the loop.
    while (frames > 0) {
        --frames;
        co_await Engine::NextFrame();
    }
    if (behaviour) behaviour->SetEnabled(true);
}

}  // namespace Zorvik
