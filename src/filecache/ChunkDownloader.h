#pragma once
// Reads a chunk response body as it streams in: frames of a 4-byte
// big-endian length and that many bytes of one chunk, in any order, any
// subset of the file's list, with no header or trailer:
//
//   [u32 BE L][L bytes] [u32 BE L][L bytes] ...      L <= 131072
//
// A body whose first byte is "{" is a JSON error document instead. Frames
// are not aligned with the HTTP client's fragments. Each chunk's bytes are
// copied once, from the fragments: into the place it is likely to have in
// the file being loaded into memory (ChunkPlaces), else into a buffer of its
// own. Nothing else happens on the HTTP client's thread: the complete chunk
// goes to the ChunkValidator, which has its digest made and its file
// written from those bytes on a chunk worker, checks it against the file's
// list, stores it and reports it to the consumer on the main thread.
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
struct ChunkArrival;

class ChunkDownloader : public Engine::HttpBodySink, public std::enable_shared_from_this<ChunkDownloader> {
public:
    static constexpr double INTERRUPT_CHECK_INTERVAL_SECS = 2;
    // (chunk id, chunks held so far, index in the file's list, bytes)
    using Consumer =
        std::function<void(const std::string&, std::int32_t, std::int32_t, std::span<const std::uint8_t>)>;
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
    bool Validate(std::span<const std::uint8_t> chunk, std::string& checksum, std::int32_t& chunkIndex) const;
    void Deliver(std::span<const std::uint8_t> chunk, std::int32_t chunkIndex, const std::string& checksum);
    // The index of a digest in the file's list, or -1.
    std::int32_t IndexOf(const std::string& checksum) const;
    // The index a chunk with this digest has: `likely` when the list names
    // it there (a repeated chunk takes the place it was sent for), else its
    // first in the list, or -1.
    std::int32_t IndexOf(const std::string& checksum, std::int32_t likely) const;
    // Checked chunks stored together (files on the worker pool, rows in one
    // transaction), then each reported in order, counted in totalAtStart.
    // Those marked in `written` had their files written as they arrived.
    void DeliverAll(const std::vector<std::span<const std::uint8_t>>& chunks, const std::vector<std::int32_t>& indexes,
                    const std::vector<std::string>& checksums, const std::vector<char>& written = {});
    void Reject(std::span<const std::uint8_t> chunk, const std::string& checksum);

    // The file in memory the chunks go to (main thread, once the places are
    // made; chunks that arrived before go to the consumer only).
    void SetPlaces(std::shared_ptr<ChunkPlaces> places);
    std::shared_ptr<ChunkPlaces> Places();
    // Any thread: what becomes of an arrived chunk once its digest is made
    // (its index settled, its place kept or freed; in the file's list and
    // not cancelled: copied into its place if it is not there, and its
    // chunk file written); true when the file was written.
    std::function<bool(ChunkArrival&)> ArrivalAction();

    // The HTTP client's body sink: a stop from ReceiveData aborts the request.
    void Write(std::span<const std::uint8_t> fragment) override;
    void Close(bool complete) override;

    const std::string m_fileID;
    const FileData m_fileData;
    const std::int32_t priority;
    std::int32_t totalAtStart;

private:
    double Now() const;

    // The chunk the bytes go to: a claimed place of m_chunkPlaces, or m_chunk.
    void BeginChunk(std::size_t length);
    void EndChunk();
    std::uint8_t m_chunkLength[4] = {};
    std::size_t m_chunkLengthPos = 0;
    std::vector<std::uint8_t> m_chunk;
    std::shared_ptr<ChunkPlaces> m_chunkPlaces;
    std::int32_t m_chunkPlace = -1;
    std::uint8_t* m_chunkBytes = nullptr;
    std::size_t m_chunkHave = 0;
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
    std::atomic<double> m_lastTimeDataReceived;
    bool chunkReset = true;
    std::atomic<bool> isComplete{false};
    std::mutex m_placesMutex;
    std::shared_ptr<ChunkPlaces> m_places;
    std::atomic<bool> m_stopped{false};               // the body is not chunks: the rest is ignored
    std::weak_ptr<ChunkValidatorQueues> m_validator;  // weak: the queues hold their downloaders
};

}  // namespace Zorvik
