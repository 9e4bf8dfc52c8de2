#pragma once
// Checks downloaded chunks once a frame: what has arrived for each file is
// hashed on the worker pool against its chunk list, stored together and
// reported on the main thread. Chunks arrive from the HTTP client's thread
// through AddToCheckQueue.

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/Singleton.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class ChunkDownloader;

// The per-runtime queues (a Runtime service, shared with downloaders).
class ChunkValidatorQueues {
public:
    struct ChunkQueueValidator {
        std::deque<std::vector<std::uint8_t>> ValidationQueue;
        std::shared_ptr<ChunkDownloader> downloader;
        bool Any() const { return !ValidationQueue.empty(); }
    };

    // Any thread: the chunk joins the queue of the downloader's file.
    void AddToCheckQueue(const std::shared_ptr<ChunkDownloader>& downloader, std::vector<std::uint8_t> chunk);
    // Main thread: purge, then check every chunk queued so far.
    void Run();
    std::size_t QueueCount();

private:
    void Purge();

    std::recursive_mutex m_lock;
    std::vector<ChunkQueueValidator> validators;
};

class ChunkValidator : public Singleton<ChunkValidator> {
public:
    static std::shared_ptr<ChunkValidatorQueues> Queues();
    void Update() override;
};

}  // namespace Zorvik
