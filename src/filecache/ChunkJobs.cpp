#include "filecache/ChunkJobs.h"

#include <algorithm>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "filecache/ChunkWorkers.h"
#include "foundation/BackgroundTasks.h"
#include "platform/engine/Runtime.h"

namespace Zorvik {

namespace {

struct Shared {
    explicit Shared(std::size_t n, const std::function<void(std::size_t)>& j) : count(n), job(&j) {}
    const std::size_t count;
    // Valid while the caller waits, which it does until every claimed job has run.
    const std::function<void(std::size_t)>* const job;
    std::atomic<std::size_t> next{0};
    std::mutex lock;
    std::condition_variable allDone;
    std::size_t done = 0;
    std::exception_ptr error;

    // Runs jobs until none is left to claim.
    void Take() {
        for (;;) {
            const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= count) return;
            std::exception_ptr failed;
            try {
                (*job)(i);
            } catch (...) {
                failed = std::current_exception();
            }
            std::lock_guard guard(lock);
            if (failed && !error) error = failed;
            if (++done == count) allDone.notify_all();
        }
    }
};

}  // namespace

void ChunkJobs::Run(std::size_t count, const std::function<void(std::size_t)>& job, const std::function<void()>& first) {
    auto shared = std::make_shared<Shared>(count, job);
    if (count > 1) {
        Engine::Runtime* runtime = Engine::Runtime::Current();
        BackgroundTasks::Pool* pool = runtime ? runtime->FindService<BackgroundTasks::Pool>() : nullptr;
        if (pool && pool->started() && !pool->quitting()) {
            // One thread per core beside this one, no more: the file
            // cache's own first, then the app's three (the ordered queue's
            // next job waits at most for one chunk's work, as its helper
            // never waits for anything).
            std::size_t helpers = std::min(count, ChunkWorkers::UsableCores()) - 1;
            if (ChunkWorkers* workers = ChunkWorkers::Current()) {
                const std::size_t own = std::min(workers->ThreadCount(), helpers);
                for (std::size_t i = 0; i < own; ++i)
                    if (workers->Enqueue([shared] { shared->Take(); })) --helpers;
            }
            for (const auto queue : {BackgroundTasks::Pool::Queue::Fast, BackgroundTasks::Pool::Queue::Slow,
                                     BackgroundTasks::Pool::Queue::Single}) {
                if (helpers == 0) break;
                BackgroundTasks::TaskTodo task;
                task.run = [shared] { shared->Take(); };
                task.text = "ChunkJobs";
                try {
                    pool->Enqueue(queue, std::move(task));
                    --helpers;
                } catch (const std::length_error&) {
                    // A full queue: this thread does that share.
                }
            }
        }
    }
    std::exception_ptr firstFailed;
    if (first) {
        try {
            first();
        } catch (...) {
            firstFailed = std::current_exception();
        }
    }
    shared->Take();
    std::unique_lock guard(shared->lock);
    shared->allDone.wait(guard, [&] { return shared->done == count; });
    if (firstFailed) std::rethrow_exception(firstFailed);
    if (shared->error) std::rethrow_exception(shared->error);
}

void ChunkJobs::Ahead::Shared::Take() noexcept {
    int idle = 0;
    if (!state.compare_exchange_strong(idle, 1, std::memory_order_acq_rel)) return;
    try {
        job();
    } catch (...) {
        error = std::current_exception();
    }
    job = nullptr;  // what it holds goes with the thread that ran it
    state.store(2, std::memory_order_release);
    state.notify_all();
}

ChunkJobs::Ahead::Ahead(std::function<void()> job) : m_shared(std::make_shared<Shared>()) {
    m_shared->job = std::move(job);
    Engine::Runtime* runtime = Engine::Runtime::Current();
    BackgroundTasks::Pool* pool = runtime ? runtime->FindService<BackgroundTasks::Pool>() : nullptr;
    // As for Run: only with the app's workers running (a forked child has none).
    if (pool && pool->started() && !pool->quitting())
        if (ChunkWorkers* workers = ChunkWorkers::Current()) workers->Enqueue([shared = m_shared] { shared->Take(); });
}

ChunkJobs::Ahead::~Ahead() {
    if (!m_waited) Finish();
}

void ChunkJobs::Ahead::Finish() noexcept {
    m_shared->Take();
    for (int s = m_shared->state.load(std::memory_order_acquire); s != 2;
         s = m_shared->state.load(std::memory_order_acquire))
        m_shared->state.wait(s, std::memory_order_acquire);
}

void ChunkJobs::Ahead::Wait() {
    Finish();
    m_waited = true;
    if (m_shared->error) std::rethrow_exception(m_shared->error);
}

}  // namespace Zorvik
