/*
 * Cuts a streamed response body into chunks and sees each one through to storage. Write passes
 * fragments to ReceiveData, which gathers a length field, has BeginChunk choose where the bytes
 * go, and calls EndChunk when they are all there. EndChunk queues the chunk with the validator;
 * ArrivalAction then settles its index and place and writes its file, and DeliverAll or Reject
 * ends its path. The m_chunk fields belong to the receiving side and take no lock, while the
 * request, places and cancel callbacks are shared between threads and have a mutex each.
 */
#include "filecache/ChunkDownloader.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "filecache/ChunkPlaces.h"
#include "filecache/ChunkValidator.h"
#include "filecache/FileCache.h"
#include "filecache/FileCacheChunks.h"
#include "foundation/Describe.h"
#include "platform/engine/Debug.h"
#include "storage/SHA256.h"

namespace Zorvik {

// A chunk of the size used in file lists must pass the frame limit in ReceiveData.
static_assert(FileData::CHUNK_SIZE == FileCacheChunks::MAX_CHUNK_SIZE);

// The receive time starts at construction, so the read timeout also covers the wait for the first
// byte. The first queue check falls due one interval later.
ChunkDownloader::ChunkDownloader(std::string fileID, FileData fileData, std::int32_t priority,
                                 std::int32_t currentTotal, Consumer consumer, QueueChecker queueChecker, Clock clock)
    : m_fileID(std::move(fileID)),
      m_fileData(std::move(fileData)),
      priority(priority),
      totalAtStart(currentTotal),
      m_consumer(std::move(consumer)),
      m_queueChecker(std::move(queueChecker)),
      m_clock(std::move(clock)),
      m_validator(ChunkValidator::Queues()) {
    m_lastTimeDataReceived.store(Now());
    m_queueCheck = m_lastTimeDataReceived.load() + INTERRUPT_CHECK_INTERVAL_SECS;
}

double ChunkDownloader::Now() const {
    if (m_clock) return m_clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void ChunkDownloader::SetRequest(Engine::HttpOperationPtr request) {
    std::lock_guard lock(m_requestMutex);
    m_request = std::move(request);
}

Engine::Coroutine ChunkDownloader::StartReadTimeout(double seconds) {
    const std::shared_ptr<ChunkDownloader> self = shared_from_this();  // the task may outlive its caller's hold
    for (;;) {
        if (self->WasCancelled()) co_return;
        const double due = self->m_lastTimeDataReceived.load() + seconds;
        // Example with seconds = 30: data last came at 100 and it is now 112.4, so due is 130 and
        // the wait is ceil(17.6) = 18. On waking at 130.4 the time is read again: still 100 means
        // expired, but 125 moves due to 155 and the loop goes on. When nothing is left to wait,
        // one frame passes before the check, so the loop always yields.
        const double wait = std::ceil(due - self->Now());
        if (wait > 0)
            co_await Engine::WaitForSecondsRealtime(wait);
        else
            co_await Engine::NextFrame();
        const bool expired = self->m_lastTimeDataReceived.load() + seconds < self->Now();
        if (expired) {
            if (!self->WasCancelled()) {
                Engine::Debug::Log(self->m_fileData.ToString() + ": Timeout");
                self->Cancel();
            }
            co_return;
        }
    }
}

// Cancel runs the actions with m_cancelMutex held, so an action must not call OnCancel itself. One
// added after the cancel has run is not called.
void ChunkDownloader::OnCancel(std::function<void()> action) {
    std::lock_guard lock(m_cancelMutex);
    m_cancelCallbacks.push_back(std::move(action));
}

void ChunkDownloader::Cancel() {
    // The exchange lets just one caller through, so the abort and the callbacks happen once even
    // if timeout, queue check and caller cancel together.
    if (!m_cancelled.exchange(true)) {
        Engine::Debug::Log(m_fileData.ToString() + ": Cancelled");
        Engine::HttpOperationPtr request;
        {
            // Copied under the lock and aborted outside it, so m_requestMutex is not held while
            // the HTTP client does its work.
            std::lock_guard lock(m_requestMutex);
            request = m_request;
        }
        if (request) request->Abort();
        std::lock_guard lock(m_cancelMutex);
        for (const auto& callback : m_cancelCallbacks) {
            // Caught one by one, so a throwing callback does not keep the later ones from running.
            try {
                callback();
            } catch (const std::exception& e) {
                Engine::Debug::LogException(e);
            }
        }
    }
}

// Takes its own reference to the places, so a SetPlaces in the middle of a chunk affects only the
// next one. A negative m_chunkPlace means the bytes go to m_chunk instead, as they do for an empty
// chunk.
void ChunkDownloader::BeginChunk(std::size_t length) {
    m_chunkExpected = length;
    m_chunkHave = 0;
    m_chunkPlace = -1;
    m_chunkBytes = nullptr;
    {
        std::lock_guard lock(m_placesMutex);
        m_chunkPlaces = m_places;
    }
    // Straight into the place it most likely has in the file in memory.
    if (m_chunkPlaces && length > 0) m_chunkPlace = m_chunkPlaces->Claim(length);
    if (m_chunkPlace >= 0) {
        m_chunkBytes = m_chunkPlaces->Place(m_chunkPlace).data();
    } else {
        m_chunk = std::vector<std::uint8_t>();
        m_chunk.reserve(length);
    }
}

// Ownership of the claimed place passes to the arrival here. The fields are cleared before it is
// queued, so that Close cannot release a place that a finished chunk still occupies.
void ChunkDownloader::EndChunk() {
    auto arrived = std::make_shared<ChunkArrival>();
    arrived->places = std::move(m_chunkPlaces);
    arrived->claimed = m_chunkPlace;
    if (m_chunkPlace < 0) arrived->bytes = std::move(m_chunk);
    m_chunk = std::vector<std::uint8_t>();
    m_chunkPlaces.reset();
    m_chunkPlace = -1;
    m_chunkBytes = nullptr;
    const auto validator = m_validator.lock();
    if (!validator) {
        arrived->Drop();  // the runtime is going away
        return;
    }
    validator->AddToCheckQueue(shared_from_this(), std::move(arrived));
}

bool ChunkDownloader::ReceiveData(const std::uint8_t* buffer, std::size_t count) {
    // Relaxed is enough: the timeout reads only this time and infers nothing about other memory
    // from it.
    m_lastTimeDataReceived.store(Now(), std::memory_order_relaxed);
    std::size_t pos = 0;
    for (;;) {
        if (m_cancelled.load()) return false;
        bool haveLength = !chunkReset;
        // The length field may be split between blocks. If one ends after 00 02, m_chunkLengthPos
        // stays at 2 and the next block supplies 00 00, giving 0x00020000 = 131072, the largest
        // length accepted.
        if (chunkReset) {
            while (m_chunkLengthPos < 4 && pos < count) m_chunkLength[m_chunkLengthPos++] = buffer[pos++];
            haveLength = m_chunkLengthPos == 4;
        }
        if (!haveLength) break;  // the rest of the length field comes with the next block
        if (chunkReset) {
            // Widened to unsigned before shifting, since a first byte of 0x80 or more would not
            // fit a signed int after a shift by 24.
            const std::uint32_t length = (std::uint32_t{m_chunkLength[0]} << 24) |
                                         (std::uint32_t{m_chunkLength[1]} << 16) |
                                         (std::uint32_t{m_chunkLength[2]} << 8) | std::uint32_t{m_chunkLength[3]};
            if (length > static_cast<std::uint32_t>(FileCacheChunks::MAX_CHUNK_SIZE)) {
                // As a length, a leading '{' (0x7B) is at least 2063597568, so an error document
                // always lands in this branch. It returns without Cancel, which lets Write read on
                // to the end; an oversized frame below does cancel.
                if (m_chunkLength[0] == '{' && m_firstChunk) {
                    const std::string text(reinterpret_cast<const char*>(m_chunkLength), 4);
                    Engine::Debug::LogWarning("Unexpected data: " + text +
                                              std::string(reinterpret_cast<const char*>(buffer + pos), count - pos));
                    return false;
                }
                Engine::Debug::LogError("Chunk too large: " + std::to_string(length) + " bytes, max is " +
                                        std::to_string(FileCacheChunks::MAX_CHUNK_SIZE));
                Cancel();
                return false;
            }
            BeginChunk(length);
            chunkReset = false;
            m_chunkLengthPos = 0;
        }
        // The one copy of the bytes; the digest is made from where they land.
        const std::size_t take = std::min(count - pos, m_chunkExpected - m_chunkHave);
        if (take > 0 && m_chunkBytes)
            std::memcpy(m_chunkBytes + m_chunkHave, buffer + pos, take);
        else if (take > 0)
            m_chunk.insert(m_chunk.end(), buffer + pos, buffer + pos + take);
        m_chunkHave += take;
        pos += take;
        // A zero-length chunk is complete at once, as both counts are 0.
        if (m_chunkHave == m_chunkExpected) {
            if (!m_validator.lock()) return false;  // the runtime is going away
            EndChunk();
            chunkReset = true;
            m_firstChunk = false;
        }
        if (pos >= count || m_cancelled.load()) break;
    }
    // Asked at most once per interval and only when data arrives, so the checker runs on the
    // receiving thread.
    if (m_queueChecker && Now() > m_queueCheck) {
        if (m_queueChecker(*this)) {
            Engine::Debug::Log(m_fileData.ToString() + ": Interrupted");
            Cancel();
            return false;
        }
        m_queueCheck = Now() + INTERRUPT_CHECK_INTERVAL_SECS;
    }
    if (isComplete.load()) {
        Engine::Debug::Log("Receive data for " + m_fileData.filename.value_or("") +
                           " but request claims it's complete.");
        return false;
    }
    return true;
}

// Says only that the bytes are in; the last chunks may still be waiting for their digest and
// storage.
void ChunkDownloader::CompleteContent() {
    Engine::Debug::Log("Received all content for " + m_fileData.filename.value_or(""));
    isComplete.store(true);
}

void ChunkDownloader::Write(std::span<const std::uint8_t> fragment) {
    // Set after an error document's first fragment, so the rest of the body is swallowed without
    // being parsed as frames.
    if (m_stopped.load()) return;
    if (ReceiveData(fragment.data(), fragment.size())) return;
    // A cancel aborts the transfer. An error document is read to its end
    // instead, so that its status (gone, not found) still reaches the caller.
    if (WasCancelled()) throw std::runtime_error("Chunk transfer stopped");
    m_stopped.store(true);
}

void ChunkDownloader::Close(bool complete) {
    // A chunk cut short leaves the place it was being written into free.
    if (m_chunkPlace >= 0 && m_chunkPlaces) m_chunkPlaces->Release(m_chunkPlace);
    m_chunkPlace = -1;
    m_chunkPlaces.reset();
    m_chunkBytes = nullptr;
    if (complete) CompleteContent();
}

// The checksum is filled in even when the result is false, so the caller has it to pass to Reject.
bool ChunkDownloader::Validate(std::span<const std::uint8_t> chunk, std::string& checksum,
                               std::int32_t& chunkIndex) const {
    checksum = SHA256::Hash(chunk);
    chunkIndex = IndexOf(checksum);
    return chunkIndex >= 0;
}

std::int32_t ChunkDownloader::IndexOf(const std::string& checksum, std::int32_t likely) const {
    // For a list of A, B, A and digest A, likely = 2 gives 2, where the plain search would give 0
    // and leave the third place unfilled.
    if (m_fileData.chunks && likely >= 0 && static_cast<std::size_t>(likely) < m_fileData.chunks->size() &&
        (*m_fileData.chunks)[static_cast<std::size_t>(likely)] == checksum)
        return likely;
    return IndexOf(checksum);
}

std::int32_t ChunkDownloader::IndexOf(const std::string& checksum) const {
    // Without a list no digest can match, so no chunk is accepted.
    if (!m_fileData.chunks) return -1;
    const auto& list = *m_fileData.chunks;
    const auto it = std::find(list.begin(), list.end(), checksum);
    return it == list.end() ? -1 : static_cast<std::int32_t>(it - list.begin());
}

// The vectors run parallel, one entry per chunk. All chunks are stored before the first report,
// and the count rises with each: from 10, three chunks are reported as 11, 12 and 13.
void ChunkDownloader::DeliverAll(const std::vector<std::span<const std::uint8_t>>& chunks,
                                 const std::vector<std::int32_t>& indexes, const std::vector<std::string>& checksums,
                                 const std::vector<char>& written) {
    FileCacheChunks::AddChecked(checksums, chunks, priority, written);
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        ++totalAtStart;
        if (m_consumer) m_consumer(checksums[i], totalAtStart, indexes[i], chunks[i]);
    }
}

// Reports totalAtStart as it stands; unlike DeliverAll, it does not raise it.
void ChunkDownloader::Deliver(std::span<const std::uint8_t> chunk, std::int32_t chunkIndex,
                              const std::string& checksum) {
    FileCacheChunks::Add(checksum, chunk, priority);
    if (m_consumer) m_consumer(checksum, totalAtStart, chunkIndex, chunk);
}

void ChunkDownloader::SetPlaces(std::shared_ptr<ChunkPlaces> places) {
    std::lock_guard lock(m_placesMutex);
    m_places = std::move(places);
}

std::shared_ptr<ChunkPlaces> ChunkDownloader::Places() {
    std::lock_guard lock(m_placesMutex);
    return m_places;
}

std::function<bool(ChunkArrival&)> ChunkDownloader::ArrivalAction() {
    // The list is fixed for the downloader's life.
    return [self = shared_from_this()](ChunkArrival& a) {
        a.index = self->IndexOf(a.digest, a.claimed);
        if (a.claimed >= 0 && a.places) {
            if (a.index == a.claimed) {
                a.places->Keep(a.claimed);
            } else {
                // Not the place it was written into: taken out, the place
                // freed, and copied into its own below.
                const auto bytes = a.places->Place(a.claimed);
                a.bytes.assign(bytes.begin(), bytes.end());
                a.places->Release(a.claimed);
                a.claimed = -1;
            }
        }
        // Tested only after the claim is settled, so a foreign or cancelled chunk does not leave
        // its wrong place taken.
        if (a.index < 0 || self->WasCancelled()) return false;
        if (a.claimed < 0) {
            // A chunk begun before SetPlaces carries no places, so it picks up those set since.
            if (!a.places) a.places = self->Places();
            if (a.places) a.places->Fill(a.index, a.bytes);
        }
        return FileCacheChunks::WriteArrived(a.digest, a.View());
    };
}

void ChunkDownloader::Reject(std::span<const std::uint8_t> chunk, const std::string& checksum) {
    std::string ids;
    if (m_fileData.chunks)
        for (const auto& id : *m_fileData.chunks) ids += (ids.empty() ? "" : ",") + id;
    Engine::Debug::LogWarning(m_fileData.ToString() + " chunk or file data was corrupted: Checksum of " +
                              Describe::Bytes(static_cast<std::int64_t>(chunk.size())) + " is " + checksum +
                              " but not in [" + ids + "]");
    try {
        // Works on the whole file, not on the one bad chunk. A failure here is only logged, so
        // that the cancel below still happens.
        FileCache::DeleteData(m_fileID);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
    Cancel();
}

}  // namespace Zorvik
