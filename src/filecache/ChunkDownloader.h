#pragma once
// Reads a chunk response body as it streams in: frames of a 4-byte
// big-endian length and that many bytes of one chunk, in any order, any
// subset of the file's list, with no header or trailer:
//
//   [u32 BE L][L bytes] [u32 BE L][L bytes] ...      L <= 131072
//
// A body whose first byte is "{" is a JSON error document instead. Frames
// are not aligned with the HTTP client's fragments. Each complete chunk goes
// whole (moved, not copied) to the ChunkValidator, which checks the digests
// of what has arrived on the chunk workers against the file's list, stores
// them and reports them to the consumer on the main thread.
//
// Called on the HTTP client's thread (Write, Close) and the main thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "filecache/FileData.h"
#include "platform/engine/Coroutine.h"
#include "platform/http/HttpBodySink.h"
#include "platform/http/HttpOperation.h"

namespace Zorvik {

class ChunkPlaces;
class ChunkValidatorQueues;

class ChunkDownloader : public Engine::HttpBodySink, public std::enable_shared_from_this<ChunkDownloader> {
public:
    static constexpr double INTERRUPT_CHECK_INTERVAL_SECS = 2;
    // (chunk id, chunks held so far, index in the file's list, bytes)
    using Consumer =
        std::function<void(const std::string&, std::int32_t, std::int32_t, const std::vector<std::uint8_t>&)>;
    using QueueChecker = std::function<bool(ChunkDownloader&)>;
    using Clock = std::function<double()>;  // seconds, any origin

    // Main thread (binds to the current runtime's validator).
    ChunkDownloader(std::string fileID, FileData fileData, std::int32_t priority, std::int32_t currentTotal,
                    Consumer consumer, QueueChecker queueChecker, Clock clock = {});

    void SetRequest(Engine::HttpOperationPtr request);
    // A main-thread task that cancels the download once no data has arrived
    // for `seconds` (real time); ends when the download is cancelled.
    Engine::Coroutine StartReadTimeout(double seconds);
    void OnCancel(std::function<void()> action);
    void Cancel();
    bool WasCancelled() const { return m_cancelled.load(); }
    bool IsComplete() const { return isComplete.load(); }

    // One block of the body; false stops the transfer.
    bool ReceiveData(const std::uint8_t* buffer, std::size_t count);
    void CompleteContent();

    // Main thread (the validator).
    bool Validate(const std::vector<std::uint8_t>& chunk, std::string& checksum, std::int32_t& chunkIndex) const;
    void Deliver(const std::vector<std::uint8_t>& chunk, std::int32_t chunkIndex, const std::string& checksum);
    // The index of a digest in the file's list, or -1.
    std::int32_t IndexOf(const std::string& checksum) const;
    // Checked chunks stored together (files on the worker pool, rows in one
    // transaction), then each reported in order, counted in totalAtStart.
    // Those marked in `written` had their files written as they arrived.
    void DeliverAll(const std::vector<std::vector<std::uint8_t>>& chunks, const std::vector<std::int32_t>& indexes,
                    const std::vector<std::string>& checksums, const std::vector<char>& written = {});
    void Reject(const std::vector<std::uint8_t>& chunk, const std::string& checksum);

    // The file in memory each chunk is copied into, by the thread that
    // makes its digest (main thread, once the places are made; until then
    // chunks go to the consumer only).
    void SetPlaces(std::shared_ptr<ChunkPlaces> places);
    // Any thread: what becomes of an arrived chunk once its digest is made
    // (in the file's list and not cancelled: copied into its place, if any,
    // and its chunk file written); true when the file was written.
    std::function<bool(const std::string&, std::span<const std::uint8_t>)> ArrivalAction();

    // The HTTP client's body sink: a stop from ReceiveData aborts the request.
    void Write(std::span<const std::uint8_t> fragment) override;
    void Close(bool complete) override;

    const std::string m_fileID;
    const FileData m_fileData;
    const std::int32_t priority;
    std::int32_t totalAtStart;

private:
    double Now() const;

    std::uint8_t m_chunkLength[4] = {};
    std::size_t m_chunkLengthPos = 0;
    std::vector<std::uint8_t> m_chunk;
    std::size_t m_chunkExpected = 0;
    std::atomic<bool> m_cancelled{false};
    bool m_firstChunk = true;
    Engine::HttpOperationPtr m_request;
    std::mutex m_requestMutex;
    Consumer m_consumer;
    QueueChecker m_queueChecker;
    Clock m_clock;
    std::mutex m_cancelMutex;
    std::vector<std::function<void()>> m_cancelCallbacks;
    double m_queueCheck;
    mutable std::mutex m_lastTimeMutex;
    double m_lastTimeDataReceived;
    bool chunkReset = true;
    std::atomic<bool> isComplete{false};
    std::mutex m_placesMutex;
    std::shared_ptr<ChunkPlaces> m_places;
    std::atomic<bool> m_stopped{false};               // the body is not chunks: the rest is ignored
    std::weak_ptr<ChunkValidatorQueues> m_validator;  // weak: the queues hold their downloaders
};

}  // namespace Zorvik
