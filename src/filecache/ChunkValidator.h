#pragma once
// Checks downloaded chunks on the main thread, once a frame: each against
// its file's chunk list by digest, then stores it and reports it. Chunks
// arrive from the HTTP client's thread through AddToCheckQueue.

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

    // Any thread: copies the chunk into the queue of the downloader's file.
    void AddToCheckQueue(const std::shared_ptr<ChunkDownloader>& downloader, const std::vector<std::uint8_t>& chunk);
    // Main thread: purge, then check every queued chunk.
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
