#include "net/transport/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace Zorvik {

void MemoryStream::Grow(std::size_t size) {
    if (size <= m_buffer.size()) return;
    // At least doubles, so appending a byte at a time costs amortised constant time.
    const std::size_t minimum = 64;
    m_buffer.resize(std::max({size, m_buffer.size() * 2, minimum}));
}

void MemoryStream::Reserve(std::size_t bytes) {
    if (bytes > m_buffer.size()) m_buffer.resize(bytes);
}

void MemoryStream::SetLength(std::size_t length) {
    if (length > m_length) {
        Grow(length);
        std::memset(m_buffer.data() + m_length, 0, length - m_length);
    }
    m_length = length;
    m_position = std::min(m_position, length);
}

void MemoryStream::WriteSlow(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    if (bytes.size() > m_buffer.max_size() || m_position > m_buffer.max_size() - bytes.size())
        throw std::length_error("MemoryStream: write past the largest size");
    const std::size_t end = m_position + bytes.size();
    const std::less<const std::uint8_t*> before;
    if (end > m_buffer.size() && !m_buffer.empty() && !before(bytes.data(), m_buffer.data()) &&
        before(bytes.data(), m_buffer.data() + m_buffer.size())) {
        // The bytes are our own and growing would move them.
        const std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
        WriteSlow(copy);
        return;
    }
    Grow(end);
    // Bytes between the old end and the position were never written (or
    // belong to contents since cut off): they read as zeros.
    if (m_position > m_length) std::memset(m_buffer.data() + m_length, 0, m_position - m_length);
    std::memcpy(m_buffer.data() + m_position, bytes.data(), bytes.size());
    m_position = end;
    if (m_position > m_length) m_length = m_position;
}

std::span<std::uint8_t> MemoryStream::WritableSlow(std::size_t atLeast) {
    if (atLeast > m_buffer.max_size() || m_position > m_buffer.max_size() - atLeast)
        throw std::length_error("MemoryStream: write past the largest size");
    Grow(m_position + atLeast);
    if (m_position > m_length) std::memset(m_buffer.data() + m_length, 0, m_position - m_length);
    return {m_buffer.data() + m_position, m_buffer.size() - m_position};
}

}  // namespace Zorvik
