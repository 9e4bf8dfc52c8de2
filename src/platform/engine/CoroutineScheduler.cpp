/*
 * Keeps started tasks in per-owner lists and resumes them in two kinds of pass, one after Update
 * and one at the end of the frame. Every wait takes a fresh number from its record, and a queued
 * entry counts only while its number is still current, so outdated entries are dropped when met
 * instead of being searched for. Step runs a task up to its next suspension and Finish destroys
 * its frame; a task that is executing is only marked for stopping and finished once control
 * returns. Wake-ups from other threads go through the mutex-guarded mailbox, which the pass after
 * Update drains.
 */
#include "platform/engine/CoroutineScheduler.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace Engine {

namespace {

// Min-heap order on (due, order).
bool Later(const auto& a, const auto& b) noexcept { return a.due > b.due || (a.due == b.due && a.order > b.order); }

// Below this many dead entries a timed heap is not worth rebuilding.
constexpr std::size_t kMinStaleToCompact = 64;

// Clears the flag even when a pass is left by an exception. It does not nest, so callers check the
// flag before creating one.
struct PassGuard {
    explicit PassGuard(bool& flag) : flag(flag) { flag = true; }
    ~PassGuard() { flag = false; }
    bool& flag;
};

}  // namespace

namespace detail {

// Finish empties root before destroying the frame, so a finished task is not destroyed a second
// time here.
TaskRecord::~TaskRecord() {
    // Only reached with a frame when the scheduler could not end the task
    // (torn down while it was running); never leak the frame.
    if (root) root.destroy();
}

void Mailbox::Post(std::weak_ptr<TaskRecord> record, std::uint32_t seq) {
    std::lock_guard lock(mutex);
    // Checked under the lock that Shutdown takes to close the mailbox, so no entry can slip in
    // afterwards. Whether the wake-up is still current is decided later, in DrainWoken.
    if (closed) return;
    entries.push_back({std::move(record), seq});
}

TaskRecord* SchedulerAccess::Waiting(PromiseHandle h) noexcept {
    TaskRecord* record = RecordOf(h);
    // A null result tells the awaiter to register nothing: a stopped task must not leave new
    // entries behind.
    if (!record || record->stopRequested || record->finished) return nullptr;
    return record;
}

void SchedulerAccess::NextFrame(TaskRecord& record) {
    CoroutineScheduler& s = *record.scheduler;
    const std::uint32_t seq = s.BeginWait(record, WaitKind::NextFrame);
    // The frame number lets the pass tell an old wait from one begun in the same frame: an entry
    // from frame 7 is held back in frame 7 and runs in frame 8.
    s.m_nextFrame.push_back({record.shared_from_this(), seq, s.m_time.frameCount});
}

void SchedulerAccess::Frames(TaskRecord& record, std::int64_t frames) {
    CoroutineScheduler& s = *record.scheduler;
    if (frames == 1) return NextFrame(record);
    // The due value is a frame number: 3 frames awaited in frame 100 give 103, which ResumeDue
    // compares with the current frame.
    s.PushTimed(s.m_frames, static_cast<double>(s.m_time.frameCount) + static_cast<double>(frames), record,
                WaitKind::Frames);
}

void SchedulerAccess::Seconds(TaskRecord& record, double seconds, bool realtime) {
    CoroutineScheduler& s = *record.scheduler;
    // A NaN deadline would break the heap's ordering for every other task.
    if (std::isnan(seconds)) seconds = 0;
    if (realtime)
        s.PushTimed(s.m_realtime, s.m_time.RealtimeSinceStartup() + seconds, record, WaitKind::Realtime);
    else
        s.PushTimed(s.m_scaled, s.m_time.time + seconds, record, WaitKind::ScaledTime);
}

void SchedulerAccess::EndOfFrame(TaskRecord& record) {
    CoroutineScheduler& s = *record.scheduler;
    const std::uint32_t seq = s.BeginWait(record, WaitKind::EndOfFrame);
    s.m_endOfFrame.push_back({record.shared_from_this(), seq, s.m_time.frameCount});
}

void SchedulerAccess::Condition(TaskRecord& record, bool (*test)(void*), void* context) {
    CoroutineScheduler& s = *record.scheduler;
    const std::uint32_t seq = s.BeginWait(record, WaitKind::Condition);
    // The context points into the task's own frame, so an entry may be tested only while it is
    // Valid.
    s.m_conditions.push_back({record.shared_from_this(), seq, test, context});
}

// Puts the task in no list at all: a wake-up posted with the returned number is what resumes it.
std::uint32_t SchedulerAccess::Park(TaskRecord& record) { return record.scheduler->BeginWait(record, WaitKind::Woken); }

std::weak_ptr<Mailbox> SchedulerAccess::MailboxOf(const TaskRecord& record) { return record.scheduler->m_mailbox; }

}  // namespace detail

CoroutineScheduler::CoroutineScheduler(Runtime& runtime)
    : m_runtime(runtime), m_time(runtime.Service<TimeState>()), m_mailbox(std::make_shared<detail::Mailbox>()) {
    // Frames go while every other service still exists, so the destructors
    // of a task's locals may use them.
    runtime.AddShutdownCallback([this] { Shutdown(); });
}

// Does nothing if the shutdown callback has already run, because m_closing is then set.
CoroutineScheduler::~CoroutineScheduler() { Shutdown(); }

// Takes over the frame and runs the first step before returning, so the handle may already belong
// to an ended task.
CoroutineHandle CoroutineScheduler::Start(Coroutine&& task, const void* owner) {
    const detail::PromiseHandle root = task.Release();
    if (!root) return {};
    // A task can arrive finished when Advance has run all its steps. The frame was released from
    // its Coroutine, so it must be destroyed here.
    if (root.done() || m_closing) {
        root.destroy();
        return {};
    }
    auto record = std::make_shared<detail::TaskRecord>();
    record->scheduler = this;
    record->root = root;
    record->owner = owner;
    // Must be set before Step: the awaits in the first step find their scheduler through it.
    root.promise().record = record.get();
    auto& tasks = m_byOwner[owner];
    // Remembers the position in the owner's list so that RemoveFromOwner needs no search.
    record->ownerIndex = tasks.size();
    tasks.push_back(record);
    // The step may empty and erase the owner's list, so the tasks reference must not be used after
    // this.
    Step(record);
    return CoroutineHandle(std::move(record));
}

void CoroutineScheduler::Stop(const CoroutineHandle& handle) {
    const RecordPtr& record = handle.m_record;
    if (!record || record->finished || record->scheduler != this) return;
    // A frame cannot be destroyed while its own code is on the stack. Step or RunConditions sees
    // the mark when control returns and finishes the task.
    if (record->executing)
        record->stopRequested = true;
    else
        Finish(record);
}

void CoroutineScheduler::StopAll(const void* owner) {
    auto it = m_byOwner.find(owner);
    if (it == m_byOwner.end()) return;
    // Taken out first: destructors of the tasks' locals may start or stop tasks.
    std::vector<RecordPtr> tasks = std::move(it->second);
    // Tasks that destructors start for this owner go into a new list and are not stopped by this
    // call.
    m_byOwner.erase(it);
    // These records are no longer in the map; the mark stops RemoveFromOwner from looking for them
    // in a newer list of the same owner.
    for (auto& record : tasks) record->ownerIndex = detail::TaskRecord::kNoIndex;
    for (auto& record : tasks) {
        // Finishing an earlier task may have stopped this one through a destructor.
        if (record->finished) continue;
        if (record->executing)
            record->stopRequested = true;
        else
            Finish(record);
    }
}

void CoroutineScheduler::Post(const ResumeTicket& ticket) { ticket.Post(); }

std::size_t CoroutineScheduler::RunningCount() const noexcept {
    std::size_t n = 0;
    // Finished tasks have left the lists, so only those marked for stopping need to be left out.
    for (const auto& [owner, tasks] : m_byOwner)
        for (const auto& record : tasks) n += record->stopRequested ? 0 : 1;
    return n;
}

std::size_t CoroutineScheduler::RunningCount(const void* owner) const noexcept {
    auto it = m_byOwner.find(owner);
    if (it == m_byOwner.end()) return 0;
    std::size_t n = 0;
    for (const auto& record : it->second) n += record->stopRequested ? 0 : 1;
    return n;
}

void CoroutineScheduler::ResumeAfterUpdate() {
    // A task that calls this from inside a pass gets no nested pass, which would disturb the
    // shared scratch lists being walked.
    if (m_inPass || m_closing) return;
    PassGuard guard(m_inPass);
    RuntimeScope scope(m_runtime);
    // Step stores this number in lastPass, which lets the timed, condition and wake-up stages hold
    // back a task that already ran in this pass.
    ++m_pass;
    const std::int64_t frame = m_time.frameCount;

    // Steps add new waits to m_nextFrame while the old ones are walked, so the two must be
    // separate lists.
    m_listScratch.swap(m_nextFrame);
    for (auto& entry : m_listScratch) {
        if (!Valid(entry.record, entry.seq)) continue;
        if (entry.frame >= frame) {
            // Began waiting in this frame, before this pass: next frame.
            m_nextFrame.push_back(std::move(entry));
            continue;
        }
        Step(entry.record);
    }
    m_listScratch.clear();

    ResumeDue(m_frames, static_cast<double>(frame));
    ResumeDue(m_scaled, m_time.time);
    ResumeDue(m_realtime, m_time.RealtimeSinceStartup());
    RunConditions();
    DrainWoken();
}

void CoroutineScheduler::ResumeEndOfFrame() {
    if (m_inPass || m_closing) return;
    PassGuard guard(m_inPass);
    RuntimeScope scope(m_runtime);
    ++m_pass;
    // A task that waits for the end of frame again during this loop lands in the emptied list and
    // runs in the next such pass.
    m_listScratch.swap(m_endOfFrame);
    for (auto& entry : m_listScratch)
        if (Valid(entry.record, entry.seq)) Step(entry.record);
    m_listScratch.clear();
}

bool CoroutineScheduler::Valid(const RecordPtr& record, std::uint32_t seq) const noexcept {
    // The number rejects outdated entries: a wait registered as 4 is dead once Step has raised
    // waitSeq to 5, even if its wake-up arrives later.
    return !record->finished && !record->stopRequested && !record->executing && record->waitSeq == seq;
}

std::uint32_t CoroutineScheduler::BeginWait(detail::TaskRecord& record, detail::WaitKind kind) {
    // Finish reads the kind to know which heap still holds an entry of the stopped task.
    record.waitKind = kind;
    return ++record.waitSeq;
}

void CoroutineScheduler::PushTimed(TimedHeap& heap, double due, detail::TaskRecord& record, detail::WaitKind kind) {
    // Rebuilds when dead entries are more than half: 64 dead among 127 trigger it, 64 among 128 do
    // not. This bounds the heap when many long waits are cancelled.
    if (heap.stale >= kMinStaleToCompact && heap.stale * 2 > heap.entries.size()) {
        std::erase_if(heap.entries, [this](const TimedEntry& e) { return !Valid(e.record, e.seq); });
        std::make_heap(heap.entries.begin(), heap.entries.end(), Later<TimedEntry, TimedEntry>);
        heap.stale = 0;
    }
    const std::uint32_t seq = BeginWait(record, kind);
    // The rising order value makes tasks with equal due times resume in the order they began
    // waiting.
    heap.entries.push_back({due, ++m_order, record.shared_from_this(), seq});
    std::push_heap(heap.entries.begin(), heap.entries.end(), Later<TimedEntry, TimedEntry>);
}

void CoroutineScheduler::ResumeDue(TimedHeap& heap, double now) {
    // Take every entry due now first: a task that waits again during the
    // pass lands in the heap, not in this batch.
    auto& entries = heap.entries;
    while (!entries.empty() && entries.front().due <= now) {
        std::pop_heap(entries.begin(), entries.end(), Later<TimedEntry, TimedEntry>);
        m_timedBatch.push_back(std::move(entries.back()));
        entries.pop_back();
    }
    for (auto& entry : m_timedBatch) {
        if (!Valid(entry.record, entry.seq)) {
            // The task was stopped while waiting, and Finish counted its entry as stale; the entry
            // has now left the heap, so the count goes down.
            if (heap.stale > 0) --heap.stale;
            continue;
        }
        if (entry.record->lastPass == m_pass) {
            // Resumed earlier in this pass by another wait and already due again.
            entries.push_back(std::move(entry));
            std::push_heap(entries.begin(), entries.end(), Later<TimedEntry, TimedEntry>);
            continue;
        }
        Step(entry.record);
    }
    m_timedBatch.clear();
}

void CoroutineScheduler::RunConditions() {
    // Entries still waiting are moved back one by one, next to the conditions that steps and
    // predicates add meanwhile.
    m_conditionScratch.swap(m_conditions);
    for (auto& entry : m_conditionScratch) {
        if (!Valid(entry.record, entry.seq)) continue;
        if (entry.record->lastPass == m_pass) {
            // Tested at its await earlier in this pass.
            m_conditions.push_back(std::move(entry));
            continue;
        }
        const RecordPtr record = entry.record;
        bool done = false;
        // The predicate lives in the task's frame: the frame must outlive the call.
        record->executing = true;
        // Unlike a throw in the first test at the await, this one does not enter the task's body:
        // it is logged, the task is ended and the other conditions still get their turn.
        try {
            done = entry.test(entry.context);
        } catch (const std::exception& e) {
            Debug::LogException(e);
            record->executing = false;
            Finish(record);
            continue;
        } catch (...) {
            Debug::LogException(std::current_exception());
            record->executing = false;
            Finish(record);
            continue;
        }
        record->executing = false;
        if (record->stopRequested)
            Finish(record);
        else if (done)
            Step(record);
        else
            m_conditions.push_back(std::move(entry));
    }
    m_conditionScratch.clear();
}

void CoroutineScheduler::DrainWoken() {
    m_wokenScratch.clear();
    // Starts with the wake-ups an earlier pass held back because their task had already run in it.
    m_wokenScratch.swap(m_wokenDeferred);
    for (;;) {
        {
            // Held just while the entries are moved out. Steps below may post to this same
            // mailbox, which would deadlock on the non-recursive mutex.
            std::lock_guard lock(m_mailbox->mutex);
            m_wokenScratch.insert(m_wokenScratch.end(), std::make_move_iterator(m_mailbox->entries.begin()),
                                  std::make_move_iterator(m_mailbox->entries.end()));
            m_mailbox->entries.clear();
        }
        if (m_wokenScratch.empty()) break;
        bool resumed = false;
        for (auto& entry : m_wokenScratch) {
            RecordPtr record = entry.record.lock();
            if (!record || record->scheduler != this || !Valid(record, entry.seq)) continue;
            if (record->lastPass == m_pass) {
                // Happens when a task parks and is woken within the pass that resumed it. Its
                // number stays current, so the next pass can use the entry.
                m_wokenDeferred.push_back(std::move(entry));
                continue;
            }
            Step(record);
            resumed = true;
        }
        m_wokenScratch.clear();
        // Wake-ups made by the tasks just resumed run in this pass too; others
        // arriving now from other threads wait for the next one.
        if (!resumed) break;
    }
}

void CoroutineScheduler::Step(const RecordPtr& record) {
    RuntimeScope scope(m_runtime);
    record->lastPass = m_pass;
    // Retires every earlier registration of this task. It must precede resume, since the resumed
    // code takes the number of its next wait from here.
    ++record->waitSeq;
    record->waitKind = detail::WaitKind::None;
    record->executing = true;
    // Looked up at each step because the chain grows and shrinks as sub-tasks are awaited and end.
    detail::Innermost(record->root).resume();
    record->executing = false;
    // Tested before the stop mark, so a task that ends in the same step still has its exception
    // logged. A sub-task's exception arrives here only if no awaiting frame caught it.
    if (record->root.done()) {
        if (auto e = std::exchange(record->root.promise().exception, nullptr)) Debug::LogException(e);
        Finish(record);
    } else if (record->stopRequested) {
        Finish(record);
    }
}

// Takes the record by value so that it outlives the removal from the owner's list and whatever the
// destructors do.
void CoroutineScheduler::Finish(RecordPtr record) {
    if (record->finished) return;
    // Set before any destructor runs, so a Stop of the same task from one of them returns at once.
    record->finished = true;
    switch (record->waitKind) {
        case detail::WaitKind::Frames:
            // The entry itself stays in the heap until it is due or PushTimed compacts; here it is
            // only counted.
            ++m_frames.stale;
            break;
        case detail::WaitKind::ScaledTime:
            ++m_scaled.stale;
            break;
        case detail::WaitKind::Realtime:
            ++m_realtime.stale;
            break;
        default:
            break;
    }
    record->waitKind = detail::WaitKind::None;
    // Done before the frame goes, so code in the destructors no longer finds this task counted
    // under its owner.
    RemoveFromOwner(*record);
    {
        RuntimeScope scope(m_runtime);
        // Innermost sub-task first, then the task's own locals.
        std::exchange(record->root, {}).destroy();
    }
    // Waiters are queued rather than resumed here, because Finish may run deep inside another
    // task's step.
    for (auto& waiter : std::exchange(record->waiters, {}))
        if (auto w = waiter.record.lock()) w->scheduler->m_mailbox->Post(waiter.record, waiter.seq);
}

void CoroutineScheduler::RemoveFromOwner(detail::TaskRecord& record) {
    if (record.ownerIndex == detail::TaskRecord::kNoIndex) return;
    auto it = m_byOwner.find(record.owner);
    if (it == m_byOwner.end()) return;
    auto& tasks = it->second;
    const std::size_t index = record.ownerIndex;
    record.ownerIndex = detail::TaskRecord::kNoIndex;
    if (index >= tasks.size() || tasks[index].get() != &record) return;
    // The caller holds its own reference: moving the last one away is safe.
    RecordPtr keep = std::move(tasks[index]);
    if (index + 1 != tasks.size()) {
        // The last task fills the gap: removing index 1 of 4 moves the task at 3 to 1, and its
        // stored index must follow.
        tasks[index] = std::move(tasks.back());
        tasks[index]->ownerIndex = index;
    }
    tasks.pop_back();
    // Shutdown loops until the map is empty, so an empty list must not stay in it.
    if (tasks.empty()) m_byOwner.erase(it);
}

void CoroutineScheduler::Shutdown() {
    if (m_closing) return;
    // Set first: from here on Start refuses tasks and a nested Shutdown returns.
    m_closing = true;
    RuntimeScope scope(m_runtime);
    // Destructors of locals may start tasks (refused now) or stop others.
    while (!m_byOwner.empty()) {
        auto owners = std::move(m_byOwner);
        m_byOwner.clear();
        for (auto& [owner, tasks] : owners)
            for (auto& record : tasks) {
                record->ownerIndex = detail::TaskRecord::kNoIndex;
                // An executing task keeps its frame, since its code is still on the stack.
                if (!record->executing) Finish(record);
            }
    }
    m_nextFrame.clear();
    m_endOfFrame.clear();
    m_conditions.clear();
    m_frames.entries.clear();
    m_scaled.entries.clear();
    m_realtime.entries.clear();
    m_wokenDeferred.clear();
    std::lock_guard lock(m_mailbox->mutex);
    // Closed after the tasks are finished, because Finish posts wake-ups for waiters; these are
    // discarded here. A ticket that still reaches the mailbox finds it closed.
    m_mailbox->closed = true;
    m_mailbox->entries.clear();
}

}  // namespace Engine
