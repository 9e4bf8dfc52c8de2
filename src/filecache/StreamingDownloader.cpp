/*
 * Passes byte blocks from writers to one reader through a locked queue. Write appends a block and
 * wakes the reader; Read takes the front block out and serves it piecemeal until it is used up.
 */
#include "filecache/StreamingDownloader.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/engine/Debug.h"

namespace Zorvik {

void StreamingDownloader::Write(const std::uint8_t* buffer, std::size_t offset, std::size_t count) {
    // Copied before locking, which keeps the lock short and lets the caller reuse its buffer on
    // return.
    std::vector<std::uint8_t> block(buffer + offset, buffer + offset + count);
    {
        std::lock_guard lock(m_lock);
        written.push_back(std::move(block));
    }
    m_arrived.notify_one();
}

std::size_t StreamingDownloader::Read(std::uint8_t* buffer, std::size_t offset, std::size_t count) {
    if (!haveReading) {
        // The lock is needed only to fetch a block. The current block and its position are
        // unguarded, so two threads must not read at once.
        std::unique_lock lock(m_lock);
        if (!m_arrived.wait_for(lock, std::chrono::milliseconds(m_readTimeout_ms), [&] { return !written.empty(); })) {
            lock.unlock();
            Engine::Debug::Log("Timeout reading from stream");
            return 0;
        }
        reading = std::move(written.front());
        written.pop_front();
        haveReading = true;
        readPos = 0;
    }
    // A 5-byte block read with count 3 gives 3, then 2. An empty block gives 0 without any
    // time-out.
    const std::size_t n = std::min(count, reading.size() - readPos);
    if (n > 0) std::memcpy(buffer + offset, reading.data() + readPos, n);
    readPos += n;
    if (readPos >= reading.size()) {
        haveReading = false;
        reading.clear();
    }
    return n;
}

std::int64_t StreamingDownloader::Length() const { throw std::logic_error("Not implemented"); }
std::int64_t StreamingDownloader::Position() const { throw std::logic_error("Not implemented"); }
void StreamingDownloader::SetPosition(std::int64_t) { throw std::logic_error("Not implemented"); }
std::int64_t StreamingDownloader::Seek(std::int64_t, int) { throw std::logic_error("Not implemented"); }
void StreamingDownloader::SetLength(std::int64_t) { throw std::logic_error("Not implemented"); }

}  // namespace Zorvik
