#pragma once
// The worker pool: three worker threads, each serving its own first-in
// first-out queue, and a main-thread queue drained once a frame.
//
//   "bg.0"        fast queue: short jobs (normal priority)
//   "bg.1"        slow queue: loading, preparing and decoding files (below normal)
//   "bgSingle.2"  single ordered queue: one job after another, in order (below normal)
//
// A task's producer runs on a worker; its consumer gets the product on the
// main thread in the next drain (the frame loop's EarlyUpdate phase). Workers
// never touch engine objects: work that needs them goes in consumers.
//
// The pool's queues and threads are a service of the runtime, so enqueues
// work from any thread; the component starts the pool when it starts, drains
// the main-thread queue while it updates and shuts the pool down when it is
// disabled (the app's quit included).

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/RealWork.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class BackgroundTasks : public Singleton<BackgroundTasks> {
public:
    // Fast and slow workers (made and joined in one loop each).
    static constexpr int NUM_THREADS = 2;
    static constexpr int NUM_THREADS_PER_QUEUE = 1;
    static constexpr int FINISHED_ID = 1;
    // Caps the tasks a fast or slow queue holds, so a runaway producer fails
    // in its caller instead of growing without bound. The single ordered
    // queue has no cap: the database log writes through it and must never fail.
    static constexpr std::size_t kMaxQueued = 1024;

    struct TaskTodo {
        std::function<void()> run;  // runs the producer and queues the consumer step
        std::string text = "BackgroundTasks.TaskTodo";
    };

    // The pool itself: per runtime, thread-safe.
    class Pool {
    public:
        explicit Pool(Engine::Runtime& runtime);
        ~Pool();
        Pool(const Pool&) = delete;
        Pool& operator=(const Pool&) = delete;

        void Init();
        void Shutdown();
        bool started() const noexcept { return m_started.load(std::memory_order_acquire); }
        bool quitting() const noexcept { return m_quit.load(std::memory_order_acquire); }
        std::thread::id mainThread() const noexcept { return m_mainThread.load(std::memory_order_acquire); }

        enum class Queue { Fast = 0, Slow = 1, Single = 2 };
        // Fast and slow: dropped before the pool has started; std::length_error
        // (nothing queued) when kMaxQueued tasks wait already.
        void Enqueue(Queue queue, TaskTodo task);
        void EnqueueMainThread(std::function<void()> action);
        void DrainMainThread();

        // Jobs of the three queues that are queued or running. Jobs that can
        // never run (queued before Init or after Shutdown) do not count.
        // Inline, so that callers outside the app library can wait on a pool.
        std::size_t InFlight() {
            std::lock_guard lock(m_idleLock);
            return m_runningJobs + (QueuedCanRun() ? m_queuedJobs : 0);
        }
        // Blocks until no job is in flight; false if some still are after
        // `limit` of real time. Main-thread consumers are the frame's business.
        bool WaitIdle(std::chrono::milliseconds limit) { return WaitIdleUntil(std::chrono::steady_clock::now() + limit); }
        bool WaitIdleUntil(std::chrono::steady_clock::time_point deadline) {
            std::unique_lock lock(m_idleLock);
            return m_idle.wait_until(lock, deadline, [this] { return IdleLocked(); });
        }

        // Work done so far (the RealWork progress count): jobs ended, plus the
        // CPU milliseconds the workers have used, so that one long job that is
        // computing counts as moving and one blocked for good does not.
        std::uint64_t Progress();

        std::atomic<bool> verbose{false};

    private:
        struct WorkQueue {
            std::mutex lock;
            std::condition_variable itemOrFinish;
            std::deque<TaskTodo> todo;
        };
        void WorkerLoop(WorkQueue& queue);
        void Stop(bool joinSingle);
        void JobEnded();
        void WakeIdleWaiters();
        bool QueuedCanRun() const { return started() && !quitting(); }
        bool IdleLocked() const { return m_runningJobs == 0 && (m_queuedJobs == 0 || !QueuedCanRun()); }

        Engine::Runtime& m_runtime;
        std::array<WorkQueue, 3> m_queues;  // indexed by Queue
        std::mutex m_fgLock;
        std::deque<std::function<void()>> fgTodo;
        std::mutex m_threadsLock;
        std::optional<std::array<std::thread, 3>> threads;
        std::atomic<bool> m_started{false};
        std::atomic<bool> m_quit{false};
        std::atomic<bool> m_finish{false};
        std::atomic<std::thread::id> m_mainThread{};
        // Taken after a queue's lock, never before it.
        std::mutex m_idleLock;
        std::condition_variable m_idle;
        std::size_t m_queuedJobs = 0;
        std::size_t m_runningJobs = 0;
        std::atomic<std::uint64_t> m_endedJobs{0};
        Engine::RealWork::Registration m_realWork;  // last: goes first
    };

    // Set from scene data.
    bool verbose = false;

    static void Init();
    static void EnqueueBackground(std::function<void()> action, bool slow);
    template <class T>
    static void Enqueue(std::function<T()> producer, std::function<void(T)> consumer, bool slow) {
        Queue(slow ? Pool::Queue::Slow : Pool::Queue::Fast, std::move(producer), std::move(consumer));
    }
    static void EnqueueSingleThredead(std::function<void()> action);
    template <class T>
    static void EnqueueSingleThreaded(std::function<T()> producer, std::function<void(T)> consumer) {
        Queue(Pool::Queue::Single, std::move(producer), std::move(consumer));
    }
    static void EnqueueMainThread(std::function<void()> action);
    // A task that runs action on the slow worker and ends once it has; a
    // failure goes to thrown on the main thread. Ends at once before the
    // pool has started.
    static Engine::Coroutine DoBackground(std::function<void()> action,
                                          std::function<void(std::exception_ptr)> thrown, bool slow);
    static bool IsMainThread();
    static void AssertMainThread() {}

    static Pool& CurrentPool();

protected:
    void Wake() override;
    void Teardown() override;
    void Start() override;
    void OnDisable() override;

private:
    template <class T>
    static void Queue(Pool::Queue queue, std::function<T()> producer, std::function<void(T)> consumer) {
        Pool& pool = CurrentPool();
        TaskTodo task;
        // The producer lets go of what it holds before the consumer is
        // queued, so a caller that keeps a thing until its consumer runs
        // lets go of it last, on the main thread; the consumer itself moves
        // to the main thread, so nothing it holds (handles, coroutine
        // frames) goes on a worker, whether or not it runs.
        task.run = [&pool, producer = std::move(producer), consumer = std::move(consumer)]() mutable {
            std::shared_ptr<T> product;
            try {
                product = std::make_shared<T>(producer());
            } catch (...) {
                producer = nullptr;
                pool.EnqueueMainThread([unrun = std::move(consumer)] {});
                throw;
            }
            producer = nullptr;
            pool.EnqueueMainThread([consumer = std::move(consumer), product] {
                if (consumer) consumer(std::move(*product));
            });
        };
        pool.Enqueue(queue, std::move(task));
    }

    int m_drainHook = 0;
};

}  // namespace Zorvik
