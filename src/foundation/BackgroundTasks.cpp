#include "foundation/BackgroundTasks.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>
#include <stdexcept>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/ThisThread.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::BackgroundTasks, "Zorvik.BackgroundTasks",
                          Engine::Field("verbose", &Zorvik::BackgroundTasks::verbose));

namespace Zorvik {

namespace {
// Long jobs yield to the main thread and to short jobs.
constexpr int kBelowNormalNice = 5;

void LowerPriority() {
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kBelowNormalNice);
}
}  // namespace

BackgroundTasks::Pool::Pool(Engine::Runtime& runtime) : m_runtime(runtime) {
    // Workers run app code: stop them before any other service goes.
    runtime.AddShutdownCallback([this] { Stop(true); });
    m_realWork = runtime.Service<Engine::RealWork>().Add(
        "worker jobs", {[this] { return InFlight() > 0; },
                        [this](Engine::RealWork::Clock::time_point deadline) { return WaitIdleUntil(deadline); },
                        [this] { return Progress(); }});
}

std::uint64_t BackgroundTasks::Pool::Progress() {
    std::uint64_t done = m_endedJobs.load(std::memory_order_relaxed);
    std::lock_guard lock(m_threadsLock);
    if (!threads) return done;
    // A joinable thread is not yet joined (Stop joins under this lock), so
    // its handle is still valid.
    for (std::thread& t : *threads) {
        if (!t.joinable()) continue;
        clockid_t clock{};
        timespec used{};
        if (pthread_getcpuclockid(t.native_handle(), &clock) == 0 && clock_gettime(clock, &used) == 0)
            done += static_cast<std::uint64_t>(used.tv_sec) * 1000u + static_cast<std::uint64_t>(used.tv_nsec) / 1000000u;
    }
    return done;
}

BackgroundTasks::Pool::~Pool() { Stop(true); }

void BackgroundTasks::Pool::Init() {
    std::lock_guard lock(m_threadsLock);
    if (threads) return;
    m_mainThread.store(std::this_thread::get_id(), std::memory_order_release);
    threads.emplace();
    auto& fast = m_queues[static_cast<int>(Queue::Fast)];
    auto& slow = m_queues[static_cast<int>(Queue::Slow)];
    auto& single = m_queues[static_cast<int>(Queue::Single)];
    (*threads)[0] = m_runtime.StartThread("bg.0", [this, &fast] { WorkerLoop(fast); });
    (*threads)[1] = m_runtime.StartThread("bg.1", [this, &slow] {
        LowerPriority();
        WorkerLoop(slow);
    });
    (*threads)[2] = m_runtime.StartThread("bgSingle.2", [this, &single] {
        LowerPriority();
        WorkerLoop(single);
    });
    m_started.store(true, std::memory_order_release);
    Engine::Debug::Log("BackgroundTasks: Started");
}

void BackgroundTasks::Pool::Enqueue(Queue queue, TaskTodo task) {
    const bool single = queue == Queue::Single;
    if (!single && !started()) return;
    const std::string text = verbose ? task.text : std::string();
    WorkQueue& q = m_queues[static_cast<int>(queue)];
    {
        std::lock_guard lock(q.lock);
        // Checked before adding, so a refused task leaves nothing behind.
        if (!single && q.todo.size() >= kMaxQueued)
            throw std::length_error("BackgroundTasks: " + std::to_string(kMaxQueued) + " tasks are waiting already");
        q.todo.push_back(std::move(task));
        std::lock_guard idle(m_idleLock);
        ++m_queuedJobs;
    }
    q.itemOrFinish.notify_one();
    if (!single && verbose)
        Engine::Debug::Log("BackgroundTasks: Todo " + text + (queue == Queue::Slow ? " (slow)" : " (fast)"));
}

void BackgroundTasks::Pool::EnqueueMainThread(std::function<void()> action) {
    std::lock_guard lock(m_fgLock);
    fgTodo.push_back(std::move(action));
}

void BackgroundTasks::Pool::DrainMainThread() {
    for (;;) {
        std::function<void()> action;
        {
            std::lock_guard lock(m_fgLock);
            if (fgTodo.empty()) return;
            action = std::move(fgTodo.front());
            fgTodo.pop_front();
        }
        try {
            if (action) action();
        } catch (const std::exception& e) {
            Engine::Debug::LogError(e.what());
        } catch (...) {
            Engine::Debug::LogError("BackgroundTasks: main-thread action failed");
        }
    }
}

void BackgroundTasks::Pool::WorkerLoop(WorkQueue& q) {
    if (verbose) Engine::Debug::Log("BackgroundTasks: Worker Started");
    try {
        for (;;) {
            TaskTodo task;
            {
                std::unique_lock lock(q.lock);
                q.itemOrFinish.wait(lock, [&] { return !q.todo.empty() || m_finish.load(); });
                // A waiting task is seen before the finish event, but quit
                // (set before it) still leaves the task unrun.
                if (q.todo.empty() || m_quit.load()) break;
                try {
                    task = std::move(q.todo.front());
                    q.todo.pop_front();
                } catch (const std::exception& e) {
                    Engine::Debug::LogException(e);
                    continue;
                }
                std::lock_guard idle(m_idleLock);
                --m_queuedJobs;
                ++m_runningJobs;
            }
            if (verbose) Engine::Debug::Log("BackgroundTasks: Doing " + task.text);
            try {
                if (task.run) task.run();
            } catch (const std::exception& e) {
                Engine::Debug::LogError(e.what());
            } catch (...) {
                Engine::Debug::LogError("BackgroundTasks: task failed");
            }
            // What the job captured goes before it counts as ended, so one
            // told the pool is idle finds nothing of it still held here.
            task.run = nullptr;
            JobEnded();
        }
    } catch (const std::exception& e) {
        Engine::Debug::LogError(e.what());
    }
    if (verbose) Engine::Debug::Log("BackgroundTasks: Worker Finished");
}

void BackgroundTasks::Pool::JobEnded() {
    m_endedJobs.fetch_add(1, std::memory_order_relaxed);
    {
        std::lock_guard lock(m_idleLock);
        --m_runningJobs;
        if (!IdleLocked()) return;
    }
    m_idle.notify_all();
}

// Queued jobs stop counting once quit is set: nothing will run them.
void BackgroundTasks::Pool::WakeIdleWaiters() {
    { std::lock_guard lock(m_idleLock); }
    m_idle.notify_all();
}

void BackgroundTasks::Pool::Shutdown() {
    if (!started() || m_quit.exchange(true)) return;
    m_finish.store(true);
    for (auto& q : m_queues) {
        { std::lock_guard lock(q.lock); }
        q.itemOrFinish.notify_all();
    }
    WakeIdleWaiters();
    // The single ordered worker ends after its current task; nobody waits for it.
    std::lock_guard lock(m_threadsLock);
    for (int i = 0; i < NUM_THREADS; ++i) {
        try {
            if ((*threads)[static_cast<std::size_t>(i)].joinable()) (*threads)[static_cast<std::size_t>(i)].join();
        } catch (const std::exception& e) {
            Engine::Debug::LogError(e.what());
        }
    }
    Engine::Debug::Log("BackgroundTasks: Shut down");
}

void BackgroundTasks::Pool::Stop(bool joinSingle) {
    m_quit.store(true);
    m_finish.store(true);
    for (auto& q : m_queues) {
        { std::lock_guard lock(q.lock); }
        q.itemOrFinish.notify_all();
    }
    WakeIdleWaiters();
    std::lock_guard lock(m_threadsLock);
    if (!threads) return;
    for (std::size_t i = 0; i < threads->size(); ++i) {
        if (i == 2 && !joinSingle) continue;
        if ((*threads)[i].joinable()) (*threads)[i].join();
    }
}

BackgroundTasks::Pool& BackgroundTasks::CurrentPool() { return Engine::Runtime::Get().Service<Pool>(); }

void BackgroundTasks::Init() { CurrentPool().Init(); }

void BackgroundTasks::EnqueueBackground(std::function<void()> action, bool slow) {
    TaskTodo task;
    task.run = std::move(action);
    CurrentPool().Enqueue(slow ? Pool::Queue::Slow : Pool::Queue::Fast, std::move(task));
}

void BackgroundTasks::EnqueueSingleThredead(std::function<void()> action) {
    TaskTodo task;
    task.run = std::move(action);
    CurrentPool().Enqueue(Pool::Queue::Single, std::move(task));
}

void BackgroundTasks::EnqueueMainThread(std::function<void()> action) { CurrentPool().EnqueueMainThread(std::move(action)); }

Engine::Coroutine BackgroundTasks::DoBackground(std::function<void()> action,
                                                std::function<void(std::exception_ptr)> thrown, bool slow) {
    if (!CurrentPool().started()) co_return;
    struct Outcome {
        bool finished = false;
        std::exception_ptr threw;
    };
    auto outcome = std::make_shared<Outcome>();
    Enqueue<std::exception_ptr>(
        [action = std::move(action)]() -> std::exception_ptr {
            try {
                action();
                return nullptr;
            } catch (...) {
                return std::current_exception();
            }
        },
        [outcome](std::exception_ptr e) {
            outcome->finished = true;
            outcome->threw = std::move(e);
        },
        slow);
    do {
        co_await Engine::NextFrame();
    } while (!outcome->finished);
    if (outcome->threw && thrown) thrown(outcome->threw);
}

bool BackgroundTasks::IsMainThread() {
    Engine::Runtime* rt = Engine::Runtime::Current();
    if (!rt) return false;
    Pool* pool = rt->FindService<Pool>();
    return pool && pool->started() && pool->mainThread() == Engine::CurrentThreadId();
}

void BackgroundTasks::Wake() {
    Singleton<BackgroundTasks>::Wake();
    if (!exists() || instance() != this) return;
    Pool& pool = CurrentPool();
    pool.verbose = verbose;
    m_drainHook = Engine::Runtime::Get().Service<Engine::FrameLoop>().AddHook(
        Engine::FramePhase::EarlyUpdate, 0, [this, &pool] {
            if (isActiveAndEnabled()) pool.DrainMainThread();
        });
}

void BackgroundTasks::Teardown() {
    if (m_drainHook) Engine::Runtime::Get().Service<Engine::FrameLoop>().RemoveHook(m_drainHook);
    m_drainHook = 0;
    Singleton<BackgroundTasks>::Teardown();
}

void BackgroundTasks::Start() {
    CurrentPool().verbose = verbose;
    Init();
}

void BackgroundTasks::OnDisable() { CurrentPool().Shutdown(); }

}  // namespace Zorvik
