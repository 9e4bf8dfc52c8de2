#pragma once
// Checks downloaded chunks once a frame: what has arrived for each file is
// checked by digest against its chunk list (the digests made on the worker
// pool, most of them while the body still streams in), stored together and
// reported on the main thread. Chunks arrive from the HTTP client's thread
// through AddToCheckQueue.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "foundation/BackgroundTasks.h"
#include "foundation/Singleton.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class ChunkDownloader;
class ChunkWorkers;

// The per-runtime queues (a Runtime service, shared with downloaders).
class ChunkValidatorQueues {
public:
    // A chunk as it arrived, and its digest: made by a worker as soon as it
    // is queued, or by the check itself, whichever comes first.
    struct Arrived {
        std::vector<std::uint8_t> bytes;
        std::atomic<int> digestState{0};  // 0 not begun, 1 being made, 2 made
        std::string digest;
        // Run by the worker that makes the digest, before the digest is
        // given out: writes the chunk's file when the digest is in its
        // file's list; true when it did.
        std::function<bool(const std::string& digest, std::span<const std::uint8_t> bytes)> writeEarly;
        bool written = false;  // read once the digest is made
        // Makes the digest unless another thread has begun it; a worker
        // then writes the file too (the check leaves that to the store).
        void MakeDigest(bool write = false);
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
    // The file cache's own workers, used before the pool (main thread).
    void SetWorkers(ChunkWorkers* workers) { m_workers.store(workers, std::memory_order_release); }
    // Writes the files of chunks as their digests are made (main thread;
    // none: the store writes them all).
    using Writer = std::function<bool(const std::string& chunk, std::span<const std::uint8_t> bytes)>;
    void SetWriter(std::shared_ptr<const Writer> writer) {
        std::lock_guard lock(m_writerLock);
        m_writer = std::move(writer);
    }

private:
    std::mutex m_writerLock;
    std::shared_ptr<const Writer> m_writer;
    std::atomic<BackgroundTasks::Pool*> m_pool{nullptr};
    std::atomic<ChunkWorkers*> m_workers{nullptr};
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
