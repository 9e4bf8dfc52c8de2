#include "filecache/ChunkDownloader.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "filecache/ChunkPlaces.h"
#include "filecache/ChunkValidator.h"
#include "filecache/FileCache.h"
#include "filecache/FileCacheChunks.h"
#include "foundation/Describe.h"
#include "platform/engine/Debug.h"
#include "storage/SHA256.h"

namespace Zorvik {

static_assert(FileData::CHUNK_SIZE == FileCacheChunks::MAX_CHUNK_SIZE);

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
    m_lastTimeDataReceived = Now();
    m_queueCheck = m_lastTimeDataReceived + INTERRUPT_CHECK_INTERVAL_SECS;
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
        double due;
        {
            std::lock_guard lock(self->m_lastTimeMutex);
            due = self->m_lastTimeDataReceived + seconds;
        }
        const double wait = std::ceil(due - self->Now());
        if (wait > 0)
            co_await Engine::WaitForSecondsRealtime(wait);
        else
            co_await Engine::NextFrame();
        bool expired;
        {
            std::lock_guard lock(self->m_lastTimeMutex);
            expired = self->m_lastTimeDataReceived + seconds < self->Now();
        }
        if (expired) {
            if (!self->WasCancelled()) {
                Engine::Debug::Log(self->m_fileData.ToString() + ": Timeout");
                self->Cancel();
            }
            co_return;
        }
    }
}

void ChunkDownloader::OnCancel(std::function<void()> action) {
    std::lock_guard lock(m_cancelMutex);
    m_cancelCallbacks.push_back(std::move(action));
}

void ChunkDownloader::Cancel() {
    if (!m_cancelled.exchange(true)) {
        Engine::Debug::Log(m_fileData.ToString() + ": Cancelled");
        Engine::HttpOperationPtr request;
        {
            std::lock_guard lock(m_requestMutex);
            request = m_request;
        }
        if (request) request->Abort();
        std::lock_guard lock(m_cancelMutex);
        for (const auto& callback : m_cancelCallbacks) {
            try {
                callback();
            } catch (const std::exception& e) {
                Engine::Debug::LogException(e);
            }
        }
    }
}

bool ChunkDownloader::ReceiveData(const std::uint8_t* buffer, std::size_t count) {
    std::size_t pos = 0;
    for (;;) {
        {
            std::lock_guard lock(m_lastTimeMutex);
            m_lastTimeDataReceived = Now();
        }
        if (m_cancelled.load()) return false;
        bool haveLength = !chunkReset;
        if (chunkReset) {
            while (m_chunkLengthPos < 4 && pos < count) m_chunkLength[m_chunkLengthPos++] = buffer[pos++];
            haveLength = m_chunkLengthPos == 4;
        }
        if (!haveLength) break;  // the rest of the length field comes with the next block
        if (chunkReset) {
            const std::uint32_t length = (std::uint32_t{m_chunkLength[0]} << 24) |
                                         (std::uint32_t{m_chunkLength[1]} << 16) |
                                         (std::uint32_t{m_chunkLength[2]} << 8) | std::uint32_t{m_chunkLength[3]};
            if (length > static_cast<std::uint32_t>(FileCacheChunks::MAX_CHUNK_SIZE)) {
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
            // Each chunk its own buffer, handed to the validator whole: its
            // bytes are copied once, from the fragments.
            m_chunk = std::vector<std::uint8_t>();
            m_chunk.reserve(length);
            m_chunkExpected = length;
            chunkReset = false;
            m_chunkLengthPos = 0;
        }
        const std::size_t take = std::min(count - pos, m_chunkExpected - m_chunk.size());
        m_chunk.insert(m_chunk.end(), buffer + pos, buffer + pos + take);
        pos += take;
        if (m_chunk.size() == m_chunkExpected) {
            const auto validator = m_validator.lock();
            if (!validator) return false;  // the runtime is going away
            validator->AddToCheckQueue(shared_from_this(), std::move(m_chunk));
            m_chunk = std::vector<std::uint8_t>();
            chunkReset = true;
            m_firstChunk = false;
        }
        if (pos >= count || m_cancelled.load()) break;
    }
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

void ChunkDownloader::CompleteContent() {
    Engine::Debug::Log("Received all content for " + m_fileData.filename.value_or(""));
    isComplete.store(true);
}

void ChunkDownloader::Write(std::span<const std::uint8_t> fragment) {
    if (m_stopped.load()) return;
    if (ReceiveData(fragment.data(), fragment.size())) return;
    // A cancel aborts the transfer. An error document is read to its end
    // instead, so that its status (gone, not found) still reaches the caller.
    if (WasCancelled()) throw std::runtime_error("Chunk transfer stopped");
    m_stopped.store(true);
}

void ChunkDownloader::Close(bool complete) {
    if (complete) CompleteContent();
}

bool ChunkDownloader::Validate(const std::vector<std::uint8_t>& chunk, std::string& checksum,
                               std::int32_t& chunkIndex) const {
    checksum = SHA256::Hash(chunk);
    chunkIndex = IndexOf(checksum);
    return chunkIndex >= 0;
}

std::int32_t ChunkDownloader::IndexOf(const std::string& checksum) const {
    if (!m_fileData.chunks) return -1;
    const auto& list = *m_fileData.chunks;
    const auto it = std::find(list.begin(), list.end(), checksum);
    return it == list.end() ? -1 : static_cast<std::int32_t>(it - list.begin());
}

void ChunkDownloader::DeliverAll(const std::vector<std::vector<std::uint8_t>>& chunks,
                                 const std::vector<std::int32_t>& indexes, const std::vector<std::string>& checksums,
                                 const std::vector<char>& written) {
    std::vector<std::span<const std::uint8_t>> bytes(chunks.begin(), chunks.end());
    FileCacheChunks::AddChecked(checksums, bytes, priority, written);
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        ++totalAtStart;
        if (m_consumer) m_consumer(checksums[i], totalAtStart, indexes[i], chunks[i]);
    }
}

void ChunkDownloader::Deliver(const std::vector<std::uint8_t>& chunk, std::int32_t chunkIndex,
                              const std::string& checksum) {
    FileCacheChunks::Add(checksum, chunk, priority);
    if (m_consumer) m_consumer(checksum, totalAtStart, chunkIndex, chunk);
}

void ChunkDownloader::SetPlaces(std::shared_ptr<ChunkPlaces> places) {
    std::lock_guard lock(m_placesMutex);
    m_places = std::move(places);
}

std::function<bool(const std::string&, std::span<const std::uint8_t>)> ChunkDownloader::ArrivalAction() {
    std::shared_ptr<ChunkPlaces> places;
    {
        std::lock_guard lock(m_placesMutex);
        places = m_places;
    }
    // The list is fixed for the downloader's life.
    return [self = shared_from_this(), places](const std::string& digest, std::span<const std::uint8_t> chunk) {
        const std::int32_t index = self->IndexOf(digest);
        if (index < 0 || self->WasCancelled()) return false;
        if (places) places->Fill(index, chunk);
        return FileCacheChunks::WriteArrived(digest, chunk);
    };
}

void ChunkDownloader::Reject(const std::vector<std::uint8_t>& chunk, const std::string& checksum) {
    std::string ids;
    if (m_fileData.chunks)
        for (const auto& id : *m_fileData.chunks) ids += (ids.empty() ? "" : ",") + id;
    Engine::Debug::LogWarning(m_fileData.ToString() + " chunk or file data was corrupted: Checksum of " +
                              Describe::Bytes(static_cast<std::int64_t>(chunk.size())) + " is " + checksum +
                              " but not in [" + ids + "]");
    try {
        FileCache::DeleteData(m_fileID);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
    Cancel();
}

}  // namespace Zorvik
