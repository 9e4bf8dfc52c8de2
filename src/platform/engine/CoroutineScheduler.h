#pragma once
// The runtime's resumable tasks (a Runtime service). Tasks run on the main
// thread with the runtime current; the frame loop resumes them in two passes:
//
//   ResumeAfterUpdate(), once a frame after Update, in this order:
//     tasks waiting for the next frame, for N frames, for scaled seconds, for
//     real seconds, on a condition or a polled object, then tasks woken since
//     the last pass (completed operations, ended tasks they awaited, tickets
//     posted from any thread).
//   ResumeEndOfFrame(), after the render step: tasks waiting for the end of
//     the frame.
//
// A task is resumed at most once per pass: one that waits again during a pass
// resumes in a later pass. A task's frame is never destroyed while it runs:
// stopping a running task (itself, or its owner from inside its step) takes
// effect when its step has suspended.
//
// Waiting costs nothing per frame beyond the test itself: timed waits sit in
// heaps ordered by deadline, conditions run their predicate once per pass.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/engine/Coroutine.h"

namespace Engine {

class Runtime;
class TimeState;

namespace detail {

enum class WaitKind : std::uint8_t { None, NextFrame, Frames, ScaledTime, Realtime, EndOfFrame, Condition, Woken };

struct TaskRecord : std::enable_shared_from_this<TaskRecord> {
    TaskRecord() = default;
    TaskRecord(const TaskRecord&) = delete;
    TaskRecord& operator=(const TaskRecord&) = delete;
    ~TaskRecord();

    CoroutineScheduler* scheduler = nullptr;
    PromiseHandle root;  // owned until the task ends
    const void* owner = nullptr;
    std::size_t ownerIndex = kNoIndex;
    // Bumped at every suspension and resumption; a queued wake-up carries the
    // value it was made for and is ignored once it no longer matches.
    std::uint32_t waitSeq = 0;
    WaitKind waitKind = WaitKind::None;
    std::uint64_t lastPass = 0;  // pass of the last resumption
    bool executing = false;
    bool stopRequested = false;
    bool finished = false;
    struct Waiter {
        std::weak_ptr<TaskRecord> record;
        std::uint32_t seq;
    };
    std::vector<Waiter> waiters;  // tasks awaiting this one's end

    static constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);
};

// Wake-ups posted from any thread, drained on the main thread.
struct Mailbox {
    std::mutex mutex;
    std::vector<TaskRecord::Waiter> entries;
    bool closed = false;
    void Post(std::weak_ptr<TaskRecord> record, std::uint32_t seq);
};

// How the awaitables reach the scheduler of the task they suspend.
struct SchedulerAccess {
    // The task to register a wait for; null: suspend without one (the chain
    // runs outside any scheduler, or its task is being stopped).
    static TaskRecord* Waiting(PromiseHandle h) noexcept;
    static void NextFrame(TaskRecord& record);
    static void Frames(TaskRecord& record, std::int64_t frames);
    static void Seconds(TaskRecord& record, double seconds, bool realtime);
    static void EndOfFrame(TaskRecord& record);
    static void Condition(TaskRecord& record, bool (*test)(void*), void* context);
    // Parks the task until a wake-up for the returned sequence is posted.
    static std::uint32_t Park(TaskRecord& record);
    static std::weak_ptr<Mailbox> MailboxOf(const TaskRecord& record);
};

}  // namespace detail

class CoroutineScheduler {
public:
    explicit CoroutineScheduler(Runtime& runtime);
    ~CoroutineScheduler();
    CoroutineScheduler(const CoroutineScheduler&) = delete;
    CoroutineScheduler& operator=(const CoroutineScheduler&) = delete;

    // Runs the task's first step at once, up to its first suspension, then
    // keeps it. owner is an opaque key for StopAll; nullptr: ownerless. A task
    // that ends (or throws) in its first step gives a handle that tests false.
    CoroutineHandle Start(Coroutine&& task, const void* owner = nullptr);
    // Destroys the task's frame (now, or when its running step suspends).
    void Stop(const CoroutineHandle& handle);
    void StopAll(const void* owner);

    // The frame loop's two passes (see above).
    void ResumeAfterUpdate();
    void ResumeEndOfFrame();

    // Any thread: same as ticket.Post().
    void Post(const ResumeTicket& ticket);

    // Tasks alive and not stopped: all of them, or those of one owner.
    std::size_t RunningCount() const noexcept;
    std::size_t RunningCount(const void* owner) const noexcept;

private:
    friend struct detail::SchedulerAccess;
    using RecordPtr = std::shared_ptr<detail::TaskRecord>;

    struct ListEntry {
        RecordPtr record;
        std::uint32_t seq;
        std::int64_t frame;  // frame the wait began in
    };
    struct TimedEntry {
        double due;
        std::uint64_t order;  // keeps equal deadlines first-come first-served
        RecordPtr record;
        std::uint32_t seq;
    };
    struct ConditionEntry {
        RecordPtr record;
        std::uint32_t seq;
        bool (*test)(void*);
        void* context;
    };
    struct TimedHeap {
        std::vector<TimedEntry> entries;
        std::size_t stale = 0;  // entries of tasks stopped while waiting
    };

    // The caller keeps the record alive for the call.
    void Step(const RecordPtr& record);
    void Finish(RecordPtr record);
    bool Valid(const RecordPtr& record, std::uint32_t seq) const noexcept;
    std::uint32_t BeginWait(detail::TaskRecord& record, detail::WaitKind kind);
    void PushTimed(TimedHeap& heap, double due, detail::TaskRecord& record, detail::WaitKind kind);
    void ResumeDue(TimedHeap& heap, double now);
    void RunConditions();
    void DrainWoken();
    void RemoveFromOwner(detail::TaskRecord& record);
    void Shutdown();

    Runtime& m_runtime;
    TimeState& m_time;
    std::shared_ptr<detail::Mailbox> m_mailbox;

    std::unordered_map<const void*, std::vector<RecordPtr>> m_byOwner;

    std::vector<ListEntry> m_nextFrame, m_endOfFrame, m_listScratch;
    std::vector<ConditionEntry> m_conditions, m_conditionScratch;
    std::vector<detail::TaskRecord::Waiter> m_wokenScratch, m_wokenDeferred;
    TimedHeap m_frames, m_scaled, m_realtime;
    std::vector<TimedEntry> m_timedBatch;
    std::uint64_t m_order = 0;
    std::uint64_t m_pass = 0;
    bool m_inPass = false;
    bool m_closing = false;
};

}  // namespace Engine
