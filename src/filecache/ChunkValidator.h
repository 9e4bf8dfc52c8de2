#pragma once
// Checks downloaded chunks once a frame: what has arrived for each file is
// checked by digest against its chunk list (the digests made on the worker
// pool, most of them while the body still streams in), stored together and
// reported on the main thread. Chunks arrive from the HTTP client's thread
// through AddToCheckQueue.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/BackgroundTasks.h"
#include "foundation/Singleton.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class ChunkDownloader;

// The per-runtime queues (a Runtime service, shared with downloaders).
class ChunkValidatorQueues {
public:
    // A chunk as it arrived, and its digest: made by a worker as soon as it
    // is queued, or by the check itself, whichever comes first.
    struct Arrived {
        std::vector<std::uint8_t> bytes;
        std::atomic<int> digestState{0};  // 0 not begun, 1 being made, 2 made
        std::string digest;
        // Makes the digest unless another thread has begun it.
        void MakeDigest();
        // The digest, made here or waited for.
        const std::string& Digest();
    };
    struct ChunkQueueValidator {
        std::deque<std::shared_ptr<Arrived>> ValidationQueue;
        std::shared_ptr<ChunkDownloader> downloader;
        bool Any() const { return !ValidationQueue.empty(); }
    };

    // Any thread: the chunk joins the queue of the downloader's file.
    void AddToCheckQueue(const std::shared_ptr<ChunkDownloader>& downloader, std::vector<std::uint8_t> chunk);
    // Main thread: purge, then check every chunk queued so far.
    void Run();
    std::size_t QueueCount();
    // The worker pool digests are made on as chunks arrive (main thread;
    // none: they are made by the check).
    void SetPool(BackgroundTasks::Pool* pool) { m_pool.store(pool, std::memory_order_release); }

private:
    std::atomic<BackgroundTasks::Pool*> m_pool{nullptr};
    std::atomic<unsigned> m_nextFast{0};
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
