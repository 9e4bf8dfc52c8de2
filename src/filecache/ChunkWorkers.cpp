/*
 * Runs queued jobs on a small set of threads that share one queue, one lock and one stop flag.
 * Enqueue starts the threads with the first job and signals one thread per job; Loop takes jobs
 * from the front until it sees the flag. Stop sets that flag, and both the runtime's shutdown
 * callback and the destructor call it.
 */
#include "filecache/ChunkWorkers.h"

#include <sched.h>

#include <algorithm>

#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"

namespace Zorvik {

namespace {

// Half the cores, at most six: with the app's workers and the calling
// thread that keeps up with a loopback transfer.
std::size_t PlannedThreads() {
    // 16 cores give 8, cut to 6; a single core gives 0, raised to 2.
    return std::clamp<std::size_t>(ChunkWorkers::UsableCores() / 2, 2, 6);
}

}  // namespace

std::size_t ChunkWorkers::UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    // hardware_concurrency may return 0 when the count is unknown.
    return std::max(1u, std::thread::hardware_concurrency());
}

ChunkWorkers::ChunkWorkers(Engine::Runtime& runtime) : m_runtime(runtime), m_planned(PlannedThreads()) {
    runtime.AddShutdownCallback([this] { Stop(); });
}

ChunkWorkers::~ChunkWorkers() { Stop(); }

ChunkWorkers* ChunkWorkers::Current() {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    return runtime ? &runtime->Service<ChunkWorkers>() : nullptr;
}

void ChunkWorkers::Stop() {
    std::vector<std::thread> threads;
    std::deque<std::function<void()>> dropped;  // let go of outside the lock
    {
        std::lock_guard lock(m_lock);
        m_stopping = true;
        dropped.swap(m_jobs);
        threads.swap(m_threads);
    }
    m_wake.notify_all();
    // Joined without the lock, which Loop needs in order to see the flag and leave; holding it
    // here would deadlock. A second call finds no threads left to join.
    for (auto& t : threads)
        if (t.joinable()) t.join();
}

bool ChunkWorkers::Enqueue(std::function<void()> job) {
    {
        std::lock_guard lock(m_lock);
        if (m_stopping) return false;
        // Threads only once there is work: most runtimes never fetch a file.
        if (m_threads.empty())
            for (std::size_t i = 0; i < m_planned; ++i)
                m_threads.push_back(m_runtime.StartThread("chunks." + std::to_string(i), [this] { Loop(); }));
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
    return true;
}

void ChunkWorkers::Loop() {
    for (;;) {
        // Made afresh each round, so what a finished job captured is let go before the thread
        // waits again.
        std::function<void()> job;
        {
            std::unique_lock lock(m_lock);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        try {
            job();
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
        } catch (...) {
            Engine::Debug::LogError("ChunkWorkers: a job failed");
        }
    }
}

}  // namespace Zorvik
