#pragma once
// A cached file as a seekable, read-only byte stream while its chunks still
// arrive. The reader waits for IsLengthKnown, asks for the ranges it is about
// to read (PreFetch), polls IsBuffered and reads only buffered ranges. A task
// on the FileCache component learns the metadata and fetches the asked
// chunks from the backend, at most 8 per request, storing them at priority
// STREAM. When the record cannot be had the stream says so (Failure) and the
// reader stops waiting. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "filecache/FileData.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {

class FileCacheStream {
public:
    static constexpr std::int64_t MAX_PREFETCH_BYTES = 16777216;
    static constexpr std::size_t CHUNKS_PER_REQUEST = 8;
    enum class SeekOrigin { Begin = 0, Current = 1, End = 2 };

    explicit FileCacheStream(std::string fileID);
    ~FileCacheStream();
    FileCacheStream(const FileCacheStream&) = delete;
    FileCacheStream& operator=(const FileCacheStream&) = delete;

    const std::string FileID;
    std::optional<std::string> OwnerAccountID() const;

    bool IsLengthKnown() const;
    // The file's record could not be had (the backend refused or failed, or
    // the file is gone): the length will never be known. What went wrong,
    // or none while the record may still come.
    std::optional<std::string> Failure() const;
    // Raises std::logic_error "Length not yet known - check with False"
    // before the metadata has arrived.
    std::int64_t Length() const;
    std::int64_t Position = 0;

    void PreFetch(std::int64_t length) { PreFetch(Position, length); }
    void PreFetch(std::int64_t position, std::int64_t length);
    bool IsBuffered(std::int64_t length) { return IsBuffered(Position, length); }
    bool IsBuffered(std::int64_t position, std::int64_t length);
    std::size_t Read(std::uint8_t* buffer, std::size_t offset, std::size_t count);
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin);
    void Close();

    bool CanRead() const { return true; }
    bool CanSeek() const { return true; }
    bool CanWrite() const { return false; }
    void Flush() {}
    void Write(const std::uint8_t*, std::size_t, std::size_t);  // raises
    void SetLength(std::int64_t);                               // raises

    // The indices still to ask for, in order.
    std::vector<std::int64_t> ChunksToFetch() const;

    // Shared with the fetch task, which may outlive the stream by a frame.
    struct Shared {
        std::string fileID;
        std::optional<FileData> metadata;
        // Set when the record will not come.
        std::optional<std::string> failure;
        std::vector<std::int64_t> chunksToFetch;
        bool closed = false;
    };
    // The state the fetch task shares, for a watcher that outlives the
    // stream's owner (the player holds the stream itself).
    std::shared_ptr<const Shared> SharedState() const { return m_shared; }

private:
    void RangeCheck(std::int64_t position, std::int64_t& length) const;
    void CheckOpen() const;
    static Engine::Coroutine Fetcher(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> m_shared;
    Engine::CoroutineHandle m_fetcher;
    std::int64_t m_currentChunk = -1;
    std::vector<std::uint8_t> m_currentBytes;
};

}  // namespace Zorvik
