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
class ChunkPlaces;
class ChunkWorkers;

// A chunk as it arrived, and its digest: made by a worker as soon as it is
// queued, or by the check itself, whichever comes first.
struct ChunkArrival {
    // The chunk's bytes: in claimed place `claimed` of the file in memory,
    // or else in `bytes`.
    std::vector<std::uint8_t> bytes;
    std::shared_ptr<ChunkPlaces> places;  // the file in memory, if any
    std::int32_t claimed = -1;
    std::span<const std::uint8_t> View() const;
    std::atomic<int> digestState{0};  // 0 not begun, 1 being made, 2 made (and its arrival run)
    std::string digest;
    // Its index in the file's list once the arrival has run (-1: none).
    std::int32_t index = -1;
    // What becomes of the chunk once its digest is known, on the thread
    // that made it (its place kept or freed, its chunk file written); true
    // when its file was written. Nothing touches the bytes on that thread
    // once the digest is made.
    std::function<bool(ChunkArrival&)> arrival;
    bool written = false;  // read once the digest is made
    // Makes the digest from the bytes where they are and runs the arrival, unless
    // another thread has begun them.
    void MakeDigest();
    // The digest, made here or waited for.
    const std::string& Digest();
    // Main thread, for a chunk that will not be stored: no digest is
    // begun any more (a place it was written into is freed), one under way
    // is waited for, and a file written on arrival goes unless a row lists it.
    void Drop();
};

// The per-runtime queues (a Runtime service, shared with downloaders).
class ChunkValidatorQueues {
public:
    using Arrived = ChunkArrival;
    struct ChunkQueueValidator {
        std::deque<std::shared_ptr<Arrived>> ValidationQueue;
        std::shared_ptr<ChunkDownloader> downloader;
        bool Any() const { return !ValidationQueue.empty(); }
    };

    // Any thread: the chunk joins the queue of the downloader's file.
    void AddToCheckQueue(const std::shared_ptr<ChunkDownloader>& downloader, std::vector<std::uint8_t> chunk);
    // The same for a chunk as the downloader left it (in its own bytes or in a place).
    void AddToCheckQueue(const std::shared_ptr<ChunkDownloader>& downloader, std::shared_ptr<ChunkArrival> arrived);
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
