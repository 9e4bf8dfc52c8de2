#pragma once
// Resumable tasks as C++20 coroutines.
//
//   Engine::Coroutine Fade(float s) {
//       co_await Engine::WaitForSeconds(s);
//       ...
//       co_return;
//   }
//
// A Coroutine is lazy: nothing runs until CoroutineScheduler::Start (or a task
// that awaits it) runs its first step. Inside a Coroutine, co_await takes:
//   - the wait types below (NextFrame, WaitFrames, WaitForSeconds, ...);
//   - an AsyncOperationPtr (or shared_ptr to a subclass): resumed in the
//     scheduler's pass after completion; a finished operation goes on at once;
//   - anything with `bool isDone()` (object, pointer or shared_ptr): tested at
//     the await, then once per pass;
//   - another Coroutine, by value: run nested as part of this task, first step
//     at once; its exception propagates to the awaiting task;
//   - a CoroutineHandle: resumed after that task ends or is stopped.
// Other awaitables are refused at compile time: nothing outside the scheduler
// may resume a task's frame.
//
// A frame owns its chain of nested sub-tasks: stopping the task destroys them
// all, innermost first, running the destructors of their locals.

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/engine/AsyncOperation.h"

// g++ 12 destroys some temporaries of a co_await full-expression twice (a
// compiler fault): a lambda or std::function written inside
// `co_await WaitUntil(...)` is one. Bind such an awaitable to a named local
// first: `auto ready = WaitUntil([&] { ... }); co_await ready;`.

namespace Engine {

class Coroutine;
class CoroutineScheduler;

namespace detail {
struct TaskRecord;
struct Mailbox;
class CoroutinePromise;
class HandleAwaiter;
using PromiseHandle = std::coroutine_handle<CoroutinePromise>;

// The scheduler record of the task that frame h belongs to; null while the
// chain runs outside any scheduler (not started, or stepped by Advance).
TaskRecord* RecordOf(PromiseHandle h) noexcept;
// The frame to resume for the chain rooted at h: its innermost awaited sub-task.
PromiseHandle Innermost(PromiseHandle h) noexcept;

// Marks the awaitables a Coroutine accepts as they are.
template <class A>
concept EngineAwaiter = requires {
    typename std::remove_cvref_t<A>::EngineAwaiterTag;
};
}  // namespace detail

// A task started by CoroutineScheduler::Start. Copyable; tests false once the
// task has ended or been stopped. Main thread only.
class CoroutineHandle {
public:
    CoroutineHandle() = default;

    bool IsRunning() const noexcept;
    explicit operator bool() const noexcept { return IsRunning(); }
    friend bool operator==(const CoroutineHandle& a, const CoroutineHandle& b) noexcept {
        return a.m_record == b.m_record;
    }

private:
    friend class CoroutineScheduler;
    friend class detail::HandleAwaiter;
    explicit CoroutineHandle(std::shared_ptr<detail::TaskRecord> record) : m_record(std::move(record)) {}
    std::shared_ptr<detail::TaskRecord> m_record;
};

// Resumes in the next frame's pass after Update (the engine's "yield null").
// Awaited during frame F, anywhere in it, the task resumes in frame F+1.
class NextFrame {
public:
    using EngineAwaiterTag = void;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(detail::PromiseHandle h);
    void await_resume() const noexcept {}
};

// Resumes in the pass of the frame `frames` frames after this one; 0 goes on at
// once, 1 is NextFrame.
class WaitFrames {
public:
    using EngineAwaiterTag = void;
    explicit WaitFrames(std::int64_t frames) noexcept : m_frames(frames) {}
    bool await_ready() const noexcept { return false; }
    bool await_suspend(detail::PromiseHandle h);
    void await_resume() const noexcept {}

private:
    std::int64_t m_frames;
};

// Scaled time: resumes in the first pass where Time::time() >= start + seconds.
class WaitForSeconds {
public:
    using EngineAwaiterTag = void;
    explicit WaitForSeconds(double seconds) noexcept : m_seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    bool await_suspend(detail::PromiseHandle h);
    void await_resume() const noexcept {}

private:
    double m_seconds;
};

// Real time: resumes in the first pass where realtimeSinceStartup >= start + seconds.
class WaitForSecondsRealtime {
public:
    using EngineAwaiterTag = void;
    explicit WaitForSecondsRealtime(double seconds) noexcept : m_seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    bool await_suspend(detail::PromiseHandle h);
    void await_resume() const noexcept {}

private:
    double m_seconds;
};

// Resumes in the end-of-frame pass: this frame's, or the next one's when
// awaited during the end-of-frame pass itself.
class WaitForEndOfFrame {
public:
    using EngineAwaiterTag = void;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(detail::PromiseHandle h);
    void await_resume() const noexcept {}
};

// Goes on once the predicate holds: tested at the await, then once per pass.
// An exception from the predicate ends the task like one from its body.
class WaitUntil {
public:
    using EngineAwaiterTag = void;
    explicit WaitUntil(std::function<bool()> predicate) : m_predicate(std::move(predicate)) {}
    bool await_ready() const noexcept { return false; }
    bool await_suspend(detail::PromiseHandle h);
    void await_resume() const noexcept {}

protected:
    WaitUntil(std::function<bool()> predicate, bool until) : m_predicate(std::move(predicate)), m_until(until) {}

private:
    static bool Test(void* self);
    std::function<bool()> m_predicate;
    bool m_until = true;
};

// Goes on once the predicate no longer holds (same testing as WaitUntil).
class WaitWhile : public WaitUntil {
public:
    explicit WaitWhile(std::function<bool()> predicate) : WaitUntil(std::move(predicate), false) {}
};

// Ends a step that runs off the main thread (Coroutine::Advance on a worker):
// there it suspends, so the caller can hand the task to the main thread; in a
// task the scheduler runs it goes on at once.
class ResumeOnMainThread {
public:
    using EngineAwaiterTag = void;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(detail::PromiseHandle h) noexcept;
    void await_resume() const noexcept {}
};

// Lets any thread resume one parked task on the main thread (see WaitForResume).
// Posting is thread-safe and may outlive the task and the runtime: a ticket
// whose task has been stopped, or that was already used, does nothing.
class ResumeTicket {
public:
    ResumeTicket() = default;
    // Queues the task's resumption for the scheduler's next pass after Update.
    void Post() const;

private:
    friend class CoroutineScheduler;
    friend class WaitForResume;
    std::weak_ptr<detail::Mailbox> m_mailbox;
    std::weak_ptr<detail::TaskRecord> m_record;
    std::uint32_t m_seq = 0;
};

// Parks the task outside the scheduler's lists and calls onSuspend (on the
// main thread, during the await) with the ticket that resumes it. The task
// stays stoppable while parked.
class WaitForResume {
public:
    using EngineAwaiterTag = void;
    explicit WaitForResume(std::function<void(ResumeTicket)> onSuspend) : m_onSuspend(std::move(onSuspend)) {}
    bool await_ready() const noexcept { return false; }
    bool await_suspend(detail::PromiseHandle h);
    void await_resume() const noexcept {}

private:
    std::function<void(ResumeTicket)> m_onSuspend;
};

namespace detail {

template <class T>
concept HasIsDoneMember = requires(const T& t) {
    { t.isDone() } -> std::convertible_to<bool>;
};
template <class T>
concept HasIsDonePointer = requires(const T& t) {
    { t->isDone() } -> std::convertible_to<bool>;
    {static_cast<bool>(t)};
};
template <class T>
struct IsOperationPtr : std::false_type {};
template <class T>
struct IsOperationPtr<std::shared_ptr<T>> : std::bool_constant<std::is_base_of_v<AsyncOperation, T>> {};

template <class T>
concept Pollable = !EngineAwaiter<T> && !IsOperationPtr<std::remove_cvref_t<T>>::value &&
                   (HasIsDoneMember<std::remove_cvref_t<T>> || HasIsDonePointer<std::remove_cvref_t<T>>);

// Registers a poll of test(context) once per pass; false: go on at once.
bool SuspendOnPoll(PromiseHandle h, bool (*test)(void*), void* context);

class OperationAwaiter {
public:
    using EngineAwaiterTag = void;
    explicit OperationAwaiter(AsyncOperationPtr op) noexcept : m_op(std::move(op)) {}
    bool await_ready() const noexcept { return false; }
    bool await_suspend(PromiseHandle h);
    void await_resume() const noexcept {}

private:
    AsyncOperationPtr m_op;
};

class HandleAwaiter {
public:
    using EngineAwaiterTag = void;
    explicit HandleAwaiter(CoroutineHandle handle) noexcept : m_handle(std::move(handle)) {}
    bool await_ready() const noexcept { return false; }
    bool await_suspend(PromiseHandle h);
    void await_resume() const noexcept {}

private:
    CoroutineHandle m_handle;
};

// Holds the awaited object by value (rvalue) or by reference (lvalue).
template <class T>
class PollAwaiter {
public:
    using EngineAwaiterTag = void;
    explicit PollAwaiter(T&& object) : m_object(std::forward<T>(object)) {}
    bool await_ready() const noexcept { return false; }
    bool await_suspend(PromiseHandle h) { return SuspendOnPoll(h, &PollAwaiter::Test, this); }
    void await_resume() const noexcept {}

private:
    static bool Test(void* self) {
        const auto& object = static_cast<PollAwaiter*>(self)->m_object;
        if constexpr (HasIsDoneMember<std::remove_cvref_t<T>>)
            return object.isDone();
        else
            return !object || object->isDone();  // nothing to wait for
    }
    T m_object;
};

class NestedAwaiter;

class CoroutinePromise {
public:
    Coroutine get_return_object() noexcept;
    std::suspend_always initial_suspend() const noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(PromiseHandle h) noexcept;
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept { exception = std::current_exception(); }

    template <EngineAwaiter A>
    A&& await_transform(A&& awaiter) const noexcept {
        return std::forward<A>(awaiter);
    }
    template <class T>
    requires std::is_base_of_v<AsyncOperation, T> OperationAwaiter await_transform(std::shared_ptr<T> op)
    const noexcept { return OperationAwaiter(std::move(op)); }
    HandleAwaiter await_transform(CoroutineHandle handle) const noexcept { return HandleAwaiter(std::move(handle)); }
    NestedAwaiter await_transform(Coroutine&& task) const noexcept;
    template <class T>
    requires Pollable<T> PollAwaiter<T> await_transform(T&& object)
    const { return PollAwaiter<T>(std::forward<T>(object)); }

    // The chain: a nested frame's awaiting parent and a frame's awaited child.
    TaskRecord* record = nullptr;  // root frame of a started task only
    PromiseHandle parent;
    PromiseHandle child;
    std::exception_ptr exception;
};

}  // namespace detail

// The return type of a task function. Move-only; owns its frame (and the
// frames of the sub-tasks it awaits) until handed to the scheduler or to an
// awaiting task.
class Coroutine {
public:
    using promise_type = detail::CoroutinePromise;

    Coroutine() = default;
    Coroutine(Coroutine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Coroutine& operator=(Coroutine&& other) noexcept;
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine();

    // Has a frame (not moved from).
    explicit operator bool() const noexcept { return static_cast<bool>(m_handle); }
    // The task has run to its end.
    bool done() const noexcept { return !m_handle || m_handle.done(); }

    // Runs one step on the calling thread, outside any scheduler, whatever
    // thread that is: up to the next suspension, whose wait is then ignored
    // (the next step runs as soon as the task is started or awaited). Returns
    // whether steps remain; an exception escaping the step is rethrown here
    // and ends the task. The step must touch no engine object when it runs
    // off the main thread.
    bool Advance();

private:
    friend class detail::CoroutinePromise;
    friend class detail::NestedAwaiter;
    friend class CoroutineScheduler;
    explicit Coroutine(detail::PromiseHandle h) noexcept : m_handle(h) {}
    detail::PromiseHandle Release() noexcept { return std::exchange(m_handle, {}); }

    detail::PromiseHandle m_handle;
};

namespace detail {

class NestedAwaiter {
public:
    using EngineAwaiterTag = void;
    explicit NestedAwaiter(Coroutine&& task) noexcept : m_task(std::move(task)) {}
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(PromiseHandle h) noexcept;
    void await_resume() const;

private:
    Coroutine m_task;
};

inline Coroutine CoroutinePromise::get_return_object() noexcept {
    return Coroutine(PromiseHandle::from_promise(*this));
}

inline NestedAwaiter CoroutinePromise::await_transform(Coroutine&& task) const noexcept {
    return NestedAwaiter(std::move(task));
}

}  // namespace detail

}  // namespace Engine
