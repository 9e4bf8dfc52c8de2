#pragma once
// A one-way byte pipe shaped like a stream: a producer writes blocks, one
// reader takes them in order on another thread, waiting a bounded time for
// data. One read never spans two blocks.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace Zorvik {

class StreamingDownloader {
public:
    static constexpr std::int64_t DEFAULT_READ_TIMEOUT_MS = 10000;

    explicit StreamingDownloader(std::int64_t readTimeout_ms = DEFAULT_READ_TIMEOUT_MS)
        : m_readTimeout_ms(readTimeout_ms) {}

    // Any thread: copies count bytes from buffer + offset into a new block.
    void Write(const std::uint8_t* buffer, std::size_t offset, std::size_t count);
    // The single reader: up to count bytes of the current block into
    // buffer + offset. Waits for a block at most the read time-out; then logs
    // "Timeout reading from stream" and returns 0.
    std::size_t Read(std::uint8_t* buffer, std::size_t offset, std::size_t count);

    bool CanRead() const { return true; }
    bool CanWrite() const { return true; }
    bool CanSeek() const { return false; }
    void Flush() {}
    // Not a seekable stream: these raise std::logic_error.
    std::int64_t Length() const;
    std::int64_t Position() const;
    void SetPosition(std::int64_t position);
    std::int64_t Seek(std::int64_t offset, int origin);
    void SetLength(std::int64_t length);

private:
    const std::int64_t m_readTimeout_ms;
    std::mutex m_lock;  // guards written
    std::condition_variable m_arrived;
    std::deque<std::vector<std::uint8_t>> written;
    std::vector<std::uint8_t> reading;  // the reader's own
    bool haveReading = false;
    std::size_t readPos = 0;
};

}  // namespace Zorvik
