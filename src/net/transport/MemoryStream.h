#pragma once
// A growable byte buffer with a read/write position. Writes overwrite from
// the position and extend the buffer at its end; reads stop at the end.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Zorvik {

class MemoryStream {
public:
    MemoryStream() = default;
    // A stream over a copy of bytes (or the moved buffer), positioned at 0.
    explicit MemoryStream(std::span<const std::uint8_t> bytes) : m_buffer(bytes.begin(), bytes.end()) {}
    explicit MemoryStream(std::vector<std::uint8_t>&& bytes) noexcept : m_buffer(std::move(bytes)) {}

    std::size_t Length() const noexcept { return m_buffer.size(); }
    std::size_t Position() const noexcept { return m_position; }
    // Any position is allowed; past the end, reads give nothing and a write
    // fills the gap with zeros.
    void SetPosition(std::size_t position) noexcept { m_position = position; }
    // Truncates or zero-extends; the position is clamped to the new length.
    void SetLength(std::size_t length);
    std::size_t Remaining() const noexcept { return m_position < m_buffer.size() ? m_buffer.size() - m_position : 0; }

    void Write(std::span<const std::uint8_t> bytes);
    void WriteByte(std::uint8_t b);
    // Copies up to out.size() bytes; returns how many.
    std::size_t Read(std::span<std::uint8_t> out) noexcept;
    // The next byte, or -1 at the end.
    int ReadByte() noexcept;

    // The bytes from the position, without moving it.
    std::span<const std::uint8_t> RemainingBytes() const noexcept {
        return std::span<const std::uint8_t>(m_buffer).subspan(m_position < m_buffer.size() ? m_position
                                                                                            : m_buffer.size());
    }
    // Moves the position on by n bytes that the caller consumed from RemainingBytes().
    void Skip(std::size_t n) noexcept { m_position += n; }

    std::span<const std::uint8_t> GetBuffer() const noexcept { return m_buffer; }
    std::vector<std::uint8_t> ToArray() const { return m_buffer; }
    void Clear() noexcept {
        m_buffer.clear();
        m_position = 0;
    }
    void Reserve(std::size_t bytes) { m_buffer.reserve(bytes); }

private:
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_position = 0;
};

}  // namespace Zorvik
