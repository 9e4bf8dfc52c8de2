#pragma once
// Threads of the file cache's own for chunk work (digests, chunk files),
// beside the app's three workers: a 10 MiB file is eighty chunks, and a
// fetch brings them faster than three threads can digest and write them.
// Per runtime (a Runtime service); the threads start with the first job and
// stop at the runtime's shutdown. Jobs still queued then are dropped: every
// job here is one its caller would otherwise do itself.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine {
class Runtime;
}

namespace Zorvik {

class ChunkWorkers {
public:
    explicit ChunkWorkers(Engine::Runtime& runtime);
    ~ChunkWorkers();
    ChunkWorkers(const ChunkWorkers&) = delete;
    ChunkWorkers& operator=(const ChunkWorkers&) = delete;

    // The current runtime's workers; null without a runtime.
    static ChunkWorkers* Current();

    // Any thread: false when stopped (the job is not run).
    bool Enqueue(std::function<void()> job);
    // How many threads take jobs (once the first has come).
    std::size_t ThreadCount() const { return m_planned; }
    // The cores this process may run on (its affinity), at least one: more
    // threads than that on one file's chunks only take turns, and starve the
    // whole-file step that runs beside them.
    static std::size_t UsableCores();

private:
    void Stop();
    void Loop();

    Engine::Runtime& m_runtime;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    const std::size_t m_planned;
    std::vector<std::thread> m_threads;
    bool m_stopping = false;
};

}  // namespace Zorvik
