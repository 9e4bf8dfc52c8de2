#pragma once
// A growable byte buffer with a read/write position. Writes overwrite from
// the position and extend the buffer at its end; reads stop at the end.
//
// The storage runs ahead of the length, so a write that fits what is
// reserved is one inline copy; growing, and writing past the end (the gap is
// zero-filled: the reserve may hold stale bytes of earlier contents), take
// the out-of-line path.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace Zorvik {

class MemoryStream {
public:
    MemoryStream() = default;
    // A stream over a copy of bytes (or the moved buffer), positioned at 0.
    explicit MemoryStream(std::span<const std::uint8_t> bytes)
        : m_buffer(bytes.begin(), bytes.end()), m_length(bytes.size()) {}
    explicit MemoryStream(std::vector<std::uint8_t>&& bytes) noexcept
        : m_buffer(std::move(bytes)), m_length(m_buffer.size()) {}

    // Copies take the contents only, not the reserve.
    MemoryStream(const MemoryStream& other)
        : m_buffer(other.m_buffer.begin(), other.m_buffer.begin() + static_cast<std::ptrdiff_t>(other.m_length)),
          m_length(other.m_length),
          m_position(other.m_position) {}
    MemoryStream& operator=(const MemoryStream& other) {
        if (this != &other) {
            m_buffer.assign(other.m_buffer.begin(), other.m_buffer.begin() + static_cast<std::ptrdiff_t>(other.m_length));
            m_length = other.m_length;
            m_position = other.m_position;
        }
        return *this;
    }
    MemoryStream(MemoryStream&& other) noexcept
        : m_buffer(std::move(other.m_buffer)), m_length(other.m_length), m_position(other.m_position) {
        other.m_buffer.clear();
        other.m_length = 0;
        other.m_position = 0;
    }
    MemoryStream& operator=(MemoryStream&& other) noexcept {
        if (this != &other) {
            m_buffer = std::move(other.m_buffer);
            m_length = other.m_length;
            m_position = other.m_position;
            other.m_buffer.clear();
            other.m_length = 0;
            other.m_position = 0;
        }
        return *this;
    }

    std::size_t Length() const noexcept { return m_length; }
    std::size_t Position() const noexcept { return m_position; }
    // Any position is allowed; past the end, reads give nothing and a write
    // fills the gap with zeros.
    void SetPosition(std::size_t position) noexcept { m_position = position; }
    // Truncates or zero-extends; the position is clamped to the new length.
    void SetLength(std::size_t length);
    std::size_t Remaining() const noexcept { return m_position < m_length ? m_length - m_position : 0; }

    // Appending into the reserve is the inline path; overwriting, writing
    // past the end and growing go out of line.
    void Write(std::span<const std::uint8_t> bytes) {
        const std::size_t n = bytes.size();
        if (m_position == m_length && n <= m_buffer.size() - m_length) {
            if (n) std::memcpy(m_buffer.data() + m_length, bytes.data(), n);
            m_length += n;
            m_position = m_length;
            return;
        }
        WriteSlow(bytes);
    }
    void WriteByte(std::uint8_t b) {
        if (m_position == m_length && m_length < m_buffer.size()) {
            m_buffer[m_length] = b;
            ++m_length;
            m_position = m_length;
            return;
        }
        WriteSlow(std::span<const std::uint8_t>(&b, 1));
    }
    // For writers that fill bytes in place: the storage from the position
    // on, at least atLeast bytes (a gap past the end reads as zeros). None of
    // it is written until CommitWrite(n) says the first n bytes are, which
    // moves the position past them. Valid until the stream next changes.
    std::span<std::uint8_t> WritableAtPosition(std::size_t atLeast) {
        if (m_position <= m_length && atLeast <= m_buffer.size() - m_position)
            return {m_buffer.data() + m_position, m_buffer.size() - m_position};
        return WritableSlow(atLeast);
    }
    void CommitWrite(std::size_t n) noexcept {
        m_position += n;
        if (m_position > m_length) m_length = m_position;
    }

    // Copies up to out.size() bytes; returns how many.
    std::size_t Read(std::span<std::uint8_t> out) noexcept {
        const std::size_t n = out.size() < Remaining() ? out.size() : Remaining();
        if (n) std::memcpy(out.data(), m_buffer.data() + m_position, n);
        m_position += n;
        return n;
    }
    // The next byte, or -1 at the end.
    int ReadByte() noexcept {
        if (m_position >= m_length) return -1;
        return m_buffer[m_position++];
    }

    // The bytes from the position, without moving it.
    std::span<const std::uint8_t> RemainingBytes() const noexcept {
        const std::size_t from = m_position < m_length ? m_position : m_length;
        return {m_buffer.data() + from, m_length - from};
    }
    // Moves the position on by n bytes that the caller consumed from RemainingBytes().
    void Skip(std::size_t n) noexcept { m_position += n; }

    std::span<const std::uint8_t> GetBuffer() const noexcept { return {m_buffer.data(), m_length}; }
    std::vector<std::uint8_t> ToArray() const {
        return std::vector<std::uint8_t>(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_length));
    }
    // Empties the stream; what was reserved stays.
    void Clear() noexcept {
        m_length = 0;
        m_position = 0;
    }
    void Reserve(std::size_t bytes);

private:
    void WriteSlow(std::span<const std::uint8_t> bytes);
    std::span<std::uint8_t> WritableSlow(std::size_t atLeast);
    // Makes the storage hold at least size bytes.
    void Grow(std::size_t size);

    std::vector<std::uint8_t> m_buffer;  // storage: [0, m_length) are the contents
    std::size_t m_length = 0;
    std::size_t m_position = 0;
};

}  // namespace Zorvik
