#pragma once
// Checks downloaded chunks once a frame: what has arrived for each file is
// checked by digest against its chunk list (the digests made on the chunk
// workers, most of them while the body still streams in, each chunk's file
// written and its bytes placed as soon as its digest names it), stored
// together and reported on the main thread. Chunks arrive from the HTTP
// client's thread through AddToCheckQueue.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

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
        // What becomes of the chunk once its digest is known, on the thread
        // that made it (into the downloader's file in memory, its chunk file
        // written); true when its file was written. Nothing touches the
        // bytes on that thread once the digest is made.
        std::function<bool(const std::string&, std::span<const std::uint8_t>)> arrival;
        bool written = false;  // read once the digest is made
        // Makes the digest unless another thread has begun it.
        void MakeDigest();
        // The digest, made here or waited for.
        const std::string& Digest();
        // Main thread, for a chunk that will not be stored: no digest is
        // begun any more, one under way is waited for, and a file written
        // on arrival goes unless a row lists it.
        void Drop();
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
    // The workers digests are made on as chunks arrive (main thread; none:
    // they are made by the check).
    void SetWorkers(ChunkWorkers* workers) { m_workers.store(workers, std::memory_order_release); }

private:
    std::atomic<ChunkWorkers*> m_workers{nullptr};
    void Purge();

    std::recursive_mutex m_lock;
    std::vector<ChunkQueueValidator> validators;
    // Chunks of cancelled downloads, for the main thread to drop.
    std::vector<std::shared_ptr<Arrived>> m_dropped;
    void DropAll(std::vector<std::shared_ptr<Arrived>>& arrived);
    // Stores and reports a batch's chunks up to the first not in the file's
    // list (that one rejects the download); how many were stored.
    std::size_t Check(ChunkDownloader& downloader, std::vector<std::shared_ptr<Arrived>>& batch);
};

class ChunkValidator : public Singleton<ChunkValidator> {
public:
    static std::shared_ptr<ChunkValidatorQueues> Queues();
    void Update() override;
};

}  // namespace Zorvik
