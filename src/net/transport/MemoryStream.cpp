#include "net/transport/MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace Zorvik {

void MemoryStream::SetLength(std::size_t length) {
    m_buffer.resize(length);
    m_position = std::min(m_position, length);
}

void MemoryStream::Write(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    if (m_position == m_buffer.size()) {
        m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
    } else {
        if (m_buffer.size() < m_position + bytes.size()) m_buffer.resize(m_position + bytes.size());
        std::memcpy(m_buffer.data() + m_position, bytes.data(), bytes.size());
    }
    m_position += bytes.size();
}

void MemoryStream::WriteByte(std::uint8_t b) {
    if (m_position == m_buffer.size()) {
        m_buffer.push_back(b);
    } else {
        if (m_buffer.size() <= m_position) m_buffer.resize(m_position + 1);
        m_buffer[m_position] = b;
    }
    ++m_position;
}

std::size_t MemoryStream::Read(std::span<std::uint8_t> out) noexcept {
    const std::size_t n = std::min(out.size(), Remaining());
    if (n) std::memcpy(out.data(), m_buffer.data() + m_position, n);
    m_position += n;
    return n;
}

int MemoryStream::ReadByte() noexcept {
    if (m_position >= m_buffer.size()) return -1;
    return m_buffer[m_position++];
}

}  // namespace Zorvik
