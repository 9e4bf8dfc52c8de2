/*
 * Turns each co_await into either an immediate continuation or a wait registered with the
 * scheduler. An await_suspend first asks for the task's record; without a usable one it mostly
 * just stays suspended, so the step ends there with no wait registered. Nested frames are linked
 * both ways: walking up the parents finds the record, walking down the children finds the frame to
 * resume. Coroutine itself owns the root frame and can step it by hand through Advance.
 */
#include "platform/engine/Coroutine.h"

#include "platform/engine/CoroutineScheduler.h"

namespace Engine {

namespace detail {

// Start sets the record on the root frame alone, so a nested frame has to climb to find it.
TaskRecord* RecordOf(PromiseHandle h) noexcept {
    while (h.promise().parent) h = h.promise().parent;
    return h.promise().record;
}

PromiseHandle Innermost(PromiseHandle h) noexcept {
    while (h.promise().child) h = h.promise().child;
    return h;
}

std::coroutine_handle<> CoroutinePromise::FinalAwaiter::await_suspend(PromiseHandle h) noexcept {
    // A nested sub-task hands control straight back to the task awaiting it;
    // its frame stays until the awaiting expression ends.
    auto& promise = h.promise();
    if (PromiseHandle parent = std::exchange(promise.parent, {})) {
        // Without this, Innermost would keep returning the finished frame, and resuming a finished
        // coroutine is undefined.
        parent.promise().child = {};
        return parent;
    }
    // A root has no parent: control returns to whoever called resume, which then sees done().
    return std::noop_coroutine();
}

std::coroutine_handle<> NestedAwaiter::await_suspend(PromiseHandle h) noexcept {
    const PromiseHandle child = m_task.m_handle;
    // Returning h resumes the awaiting task at once, as there is nothing left to run.
    if (!child || child.done()) return h;
    // Suspending here gives control back to Step, which finishes the stopped task before the child
    // runs.
    if (TaskRecord* record = RecordOf(h); record && record->stopRequested) return std::noop_coroutine();
    child.promise().parent = h;
    h.promise().child = child;
    // A sub-task already stepped by Advance goes on from where it stopped.
    return Innermost(child);
}

void NestedAwaiter::await_resume() const {
    if (m_task.m_handle && m_task.m_handle.promise().exception)
        std::rethrow_exception(m_task.m_handle.promise().exception);
}

// The first test runs before anything is registered, so if it throws, the exception surfaces at
// the co_await with no entry left behind. The context must stay valid while the task is suspended.
bool SuspendOnPoll(PromiseHandle h, bool (*test)(void*), void* context) {
    TaskRecord* record = SchedulerAccess::Waiting(h);
    if (!record) return true;
    if (test(context)) return false;
    SchedulerAccess::Condition(*record, test, context);
    return true;
}

bool OperationAwaiter::await_suspend(PromiseHandle h) {
    TaskRecord* record = SchedulerAccess::Waiting(h);
    if (!record) return true;
    if (!m_op || m_op->isDone()) return false;
    // Park comes first because the callback must carry the number of this very wait; a later wait
    // makes it outdated.
    const std::uint32_t seq = SchedulerAccess::Park(*record);
    // The completer may run on any thread and at any time, even after the
    // task or the runtime has gone: it only posts a wake-up.
    m_op->OnCompleted([mailbox = SchedulerAccess::MailboxOf(*record), task = record->weak_from_this(), seq] {
        if (auto box = mailbox.lock()) box->Post(task, seq);
    });
    return true;
}

bool HandleAwaiter::await_suspend(PromiseHandle h) {
    TaskRecord* record = SchedulerAccess::Waiting(h);
    if (!record) return true;
    TaskRecord* target = m_handle.m_record.get();
    if (!m_handle.IsRunning()) return false;
    // Finish posts these entries once the target's frame has been destroyed.
    target->waiters.push_back({record->weak_from_this(), SchedulerAccess::Park(*record)});
    return true;
}

}  // namespace detail

bool CoroutineHandle::IsRunning() const noexcept { return m_record && !m_record->finished && !m_record->stopRequested; }

bool NextFrame::await_suspend(detail::PromiseHandle h) {
    if (auto* record = detail::SchedulerAccess::Waiting(h)) detail::SchedulerAccess::NextFrame(*record);
    return true;
}

bool WaitFrames::await_suspend(detail::PromiseHandle h) {
    auto* record = detail::SchedulerAccess::Waiting(h);
    if (!record) return true;
    // Negative counts go on at once too.
    if (m_frames <= 0) return false;
    detail::SchedulerAccess::Frames(*record, m_frames);
    return true;
}

bool WaitForSeconds::await_suspend(detail::PromiseHandle h) {
    if (auto* record = detail::SchedulerAccess::Waiting(h)) detail::SchedulerAccess::Seconds(*record, m_seconds, false);
    return true;
}

bool WaitForSecondsRealtime::await_suspend(detail::PromiseHandle h) {
    if (auto* record = detail::SchedulerAccess::Waiting(h)) detail::SchedulerAccess::Seconds(*record, m_seconds, true);
    return true;
}

bool WaitForEndOfFrame::await_suspend(detail::PromiseHandle h) {
    if (auto* record = detail::SchedulerAccess::Waiting(h)) detail::SchedulerAccess::EndOfFrame(*record);
    return true;
}

bool WaitUntil::Test(void* self) {
    auto* wait = static_cast<WaitUntil*>(self);
    // For WaitWhile m_until is false, so a predicate returning false gives true here and ends the
    // wait.
    return wait->m_predicate() == wait->m_until;
}

bool WaitUntil::await_suspend(detail::PromiseHandle h) { return detail::SuspendOnPoll(h, &WaitUntil::Test, this); }

bool ResumeOnMainThread::await_suspend(detail::PromiseHandle h) noexcept {
    detail::TaskRecord* record = detail::RecordOf(h);
    // Suspends without a record, which makes Advance return, and on a requested stop, so that Step
    // can finish the task.
    return !record || record->stopRequested;
}

void ResumeTicket::Post() const {
    if (auto box = m_mailbox.lock()) box->Post(m_record, m_seq);
}

bool WaitForResume::await_suspend(detail::PromiseHandle h) {
    auto* record = detail::SchedulerAccess::Waiting(h);
    if (!record) return true;
    ResumeTicket ticket;
    ticket.m_mailbox = detail::SchedulerAccess::MailboxOf(*record);
    ticket.m_record = record->weak_from_this();
    ticket.m_seq = detail::SchedulerAccess::Park(*record);
    // The task is already parked, so a ticket posted inside the callback matches. With an empty
    // callback nobody holds a ticket, and the task stays parked until stopped.
    if (m_onSuspend) m_onSuspend(std::move(ticket));
    return true;
}

Coroutine& Coroutine::operator=(Coroutine&& other) noexcept {
    if (this != &other) {
        if (m_handle) m_handle.destroy();
        m_handle = std::exchange(other.m_handle, {});
    }
    return *this;
}

Coroutine::~Coroutine() {
    if (m_handle) m_handle.destroy();
}

bool Coroutine::Advance() {
    if (!m_handle || m_handle.done()) return false;
    detail::Innermost(m_handle).resume();
    if (!m_handle.done()) return true;
    // Taken out of the promise so that it is thrown once; further calls return false.
    if (auto e = std::exchange(m_handle.promise().exception, nullptr)) std::rethrow_exception(e);
    return false;
}

}  // namespace Engine
