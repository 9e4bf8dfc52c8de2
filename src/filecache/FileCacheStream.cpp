/*
 * Serves a cached file as a byte stream by splitting the work between reader calls and one fetch
 * task. The two meet only in the Shared state: the task fills in the metadata or a failure,
 * PreFetch appends chunk indices, and the task's downloads take them out again as chunks are
 * stored. IsBuffered turns true once a range has left that list and its chunks are held, after
 * which Read copies from the chunk store and does no fetching of its own.
 */
#include "filecache/FileCacheStream.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "backend/HTTP_Request.h"
#include "backend/Server.h"
#include "filecache/ChunkDownloader.h"
#include "filecache/ChunkValidator.h"
#include "filecache/FileCache.h"
#include "filecache/FileCacheChunks.h"
#include "filecache/FileCacheFiles.h"
#include "platform/engine/Debug.h"

namespace Zorvik {

// The shared state gets its file id before the task starts, since the task knows the file only
// through it. With no FileCache component there is no task, so neither metadata nor a failure ever
// appears.
FileCacheStream::FileCacheStream(std::string fileID) : FileID(std::move(fileID)), m_shared(std::make_shared<Shared>()) {
    Engine::Debug::Log("Streaming /file/" + FileID);
    m_shared->fileID = FileID;
    if (FileCache::exists())
        m_fetcher = FileCache::instance()->StartCoroutine(Fetcher(m_shared));
    else
        Engine::Debug::LogError("No file cache to stream /file/" + FileID + " from");
}

FileCacheStream::~FileCacheStream() { Close(); }

std::optional<std::string> FileCacheStream::OwnerAccountID() const {
    if (!m_shared->metadata) return std::nullopt;
    return m_shared->metadata->accountID;
}

bool FileCacheStream::IsLengthKnown() const { return m_shared->metadata.has_value(); }

std::optional<std::string> FileCacheStream::Failure() const { return m_shared->failure; }

std::int64_t FileCacheStream::Length() const {
    if (!m_shared->metadata) throw std::logic_error("Length not yet known - check with False");
    return m_shared->metadata->length;
}

void FileCacheStream::CheckOpen() const {
    if (m_shared->closed) throw std::logic_error("Stream has been closed");
}

// Raises for a bad position or a negative length, but only shortens a range that runs past the
// end: in a 100-byte file, position 90 with length 20 becomes length 10. A position equal to the
// length is allowed and leaves length 0.
void FileCacheStream::RangeCheck(std::int64_t position, std::int64_t& length) const {
    const std::int64_t total = Length();
    if (position > total) throw std::invalid_argument("Position > Length");
    if (position < 0) throw std::invalid_argument("Position < 0");
    if (length < 0) throw std::invalid_argument("-ve length");
    if (position + length > total) length = total - position;
}

namespace {

// An index outside the record's chunk list counts as not held, so callers need no bounds check
// first.
bool HeldChunk(const FileData& data, std::int64_t index) {
    if (!data.chunks || index < 0 || index >= static_cast<std::int64_t>(data.chunks->size())) return false;
    return FileCacheChunks::HasChunk((*data.chunks)[static_cast<std::size_t>(index)]);
}

}  // namespace

void FileCacheStream::PreFetch(std::int64_t position, std::int64_t length) {
    RangeCheck(position, length);
    CheckOpen();
    if (length == 0) return;
    if (length > MAX_PREFETCH_BYTES) {
        Engine::Debug::LogWarning("Trying to prefetch over 16MB of file, truncating.");
        length = MAX_PREFETCH_BYTES;
    }
    auto& list = m_shared->chunksToFetch;
    const FileData& data = *m_shared->metadata;
    // The -1 makes the last index that of the range's last byte: from position 0, a length of
    // exactly CHUNK_SIZE touches chunk 0 alone, and one byte more adds chunk 1.
    for (std::int64_t i = position / FileData::CHUNK_SIZE; i <= (position + length - 1) / FileData::CHUNK_SIZE; ++i) {
        // An index is listed once however often ranges overlap, and new ones go to the back, so
        // chunks are requested in the order they were first asked for.
        if (std::find(list.begin(), list.end(), i) != list.end()) continue;
        if (HeldChunk(data, i)) continue;
        list.push_back(i);
    }
}

bool FileCacheStream::IsBuffered(std::int64_t position, std::int64_t length) {
    RangeCheck(position, length);
    if (length == 0) return true;
    const auto& list = m_shared->chunksToFetch;
    const FileData& data = *m_shared->metadata;
    for (std::int64_t i = position / FileData::CHUNK_SIZE; i <= (position + length - 1) / FileData::CHUNK_SIZE; ++i) {
        // A chunk still listed counts as not buffered even if it is already in the store.
        if (std::find(list.begin(), list.end(), i) != list.end()) return false;
        if (!HeldChunk(data, i)) return false;
    }
    return true;
}

// Copies chunk by chunk until count or the end of the file is reached, moving Position along. A
// 10-byte read starting 4 bytes before a chunk's end takes 4 bytes from that chunk and 6 from the
// next. Returns the bytes copied, 0 at the end.
std::size_t FileCacheStream::Read(std::uint8_t* buffer, std::size_t offset, std::size_t count) {
    CheckOpen();
    std::size_t total = 0;
    const std::int64_t length = Length();
    const FileData& data = *m_shared->metadata;
    while (count > 0 && Position < length) {
        const std::int64_t index = Position / FileData::CHUNK_SIZE;
        const std::int64_t within = Position - index * FileData::CHUNK_SIZE;
        // The last chunk stays in memory, so a run of small reads within it loads it once.
        if (index != m_currentChunk) {
            if (!data.chunks || index >= static_cast<std::int64_t>(data.chunks->size()))
                throw std::runtime_error("No chunk " + std::to_string(index) + " in /file/" + FileID);
            m_currentBytes = FileCacheChunks::GetChunk((*data.chunks)[static_cast<std::size_t>(index)]);
            m_currentChunk = index;
        }
        const std::int64_t left = static_cast<std::int64_t>(m_currentBytes.size()) - within;
        const std::size_t n = left <= 0 ? 0 : std::min(count, static_cast<std::size_t>(left));
        // A chunk shorter than its place in the file requires ends the read early; otherwise the
        // loop would never advance.
        if (n == 0) break;
        std::memcpy(buffer + offset, m_currentBytes.data() + within, n);
        Position += static_cast<std::int64_t>(n);
        offset += n;
        count -= n;
        total += n;
    }
    return total;
}

// The result is not limited to the file: beyond the end Read returns 0 and RangeCheck raises. End
// needs a known length; offset -10 in a 100-byte file gives 90.
std::int64_t FileCacheStream::Seek(std::int64_t offset, SeekOrigin origin) {
    switch (origin) {
        case SeekOrigin::Begin:
            Position = offset;
            break;
        case SeekOrigin::Current:
            Position += offset;
            break;
        case SeekOrigin::End:
            Position = Length() + offset;
            break;
    }
    return Position;
}

// May be called repeatedly, as the destructor calls it too. The closed flag is set first, so a
// task that still gets a turn sees it and ends.
void FileCacheStream::Close() {
    if (m_shared->closed) return;
    m_shared->closed = true;
    if (m_fetcher && FileCache::exists()) FileCache::instance()->StopCoroutine(m_fetcher);
    m_fetcher = {};
    m_currentChunk = -1;
    m_currentBytes.clear();
    Position = -1;
}

void FileCacheStream::Write(const std::uint8_t*, std::size_t, std::size_t) {
    throw std::logic_error("Not implemented");
}
void FileCacheStream::SetLength(std::int64_t) { throw std::logic_error("Not implemented"); }

std::vector<std::int64_t> FileCacheStream::ChunksToFetch() const { return m_shared->chunksToFetch; }

Engine::Coroutine FileCacheStream::Fetcher(std::shared_ptr<Shared> shared) {
    co_await Engine::NextFrame();
    const std::string id = shared->fileID;
    std::optional<FileData> known;
    try {
        known = FileCache::GetFileData(id);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
        shared->failure = e.what();
        co_return;
    }
    if (known) {
        shared->metadata = known;
    } else {
        try {
            // The callback holds its own reference to the shared state, so an answer arriving
            // after the stream is gone still has somewhere to write.
            FileCache::FetchData(id, [shared](const FileData* data) {
                if (!data)
                    shared->failure = "the backend did not give its record";
                else if (data == &FileCacheFiles::GoneError())
                    shared->failure = "it is blocked or not found";
                else
                    shared->metadata = *data;
            });
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
            shared->failure = e.what();
            co_return;
        }
        while (!shared->metadata && !shared->failure && !shared->closed) co_await Engine::NextFrame();
        // Without metadata the wait ended by failure or by closing; only a failure is worth a
        // warning.
        if (!shared->metadata) {
            if (shared->failure) Engine::Debug::LogWarning("/file/" + id + " does not stream: " + *shared->failure);
            co_return;
        }
    }
    const FileData data = *shared->metadata;
    const std::int64_t count = data.chunks ? static_cast<std::int64_t>(data.chunks->size()) : 0;
    if (count != FileData::ChunkCountFor(data.length))
        Engine::Debug::LogWarning("/file/" + id + " is " + std::to_string(data.length) + " long but has " +
                                  std::to_string(count) + " chunks");
    for (;;) {
        if (shared->chunksToFetch.empty()) {
            co_await Engine::NextFrame();
            continue;
        }
        std::string want;
        // Joins the oldest indices with commas: 3, 4 and 9 give "3,4,9". From a list of ten, the
        // first eight go now and the rest stay for a later pass.
        for (std::size_t i = 0; i < shared->chunksToFetch.size() && i < CHUNKS_PER_REQUEST; ++i)
            want += (i ? "," : "") + std::to_string(shared->chunksToFetch[i]);
        auto consumer = [shared](const std::string&, std::int32_t, std::int32_t index,
                                 std::span<const std::uint8_t>) {
            // Removing the index as its chunk arrives is what lets IsBuffered succeed. Undelivered
            // indices stay listed and are requested again on the next pass.
            std::erase(shared->chunksToFetch, static_cast<std::int64_t>(index));
        };
        // Chunks are checked against the list and stored at STREAM by the
        // validator before the consumer hears of them.
        auto downloader = std::make_shared<ChunkDownloader>(id, data, FileCacheChunks::STREAM, 0, consumer, nullptr);
        auto req =
            Server::GET(Server::URL() + "/file/" + FileCache::EncodeURLSegment(id) + "/chunks?want=" + want, true);
        req->timeout = 0;
        Server::SetAccept(*req, "application/octet-stream");
        req->receiver = downloader;
        const Engine::HttpOperationPtr op = req->Send();
        downloader->SetRequest(op);
        co_await op;
        ChunkValidator::Queues()->Run();
        if (!Server::OK(*req)) Engine::Debug::LogWarning("Failed to fetch chunks: " + Server::DescribeError(*req));
        if (shared->closed) co_return;
    }
}

}  // namespace Zorvik
