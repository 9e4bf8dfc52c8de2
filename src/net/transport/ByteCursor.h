#pragma once
// The one reader and writer of the wire's fixed layouts: little-endian
// integers, 16-byte ids (two big-endian halves, as GuidData::Bytes) and
// byte runs.
//
// ByteCursor reads front to back; every read checks what remains and, when
// the bytes are not all there, marks the cursor failed and answers zero (or
// nothing) instead of overreading. A failed cursor stays failed and has
// nothing remaining, so a parser reads a whole record and asks ok() once.
// The Append functions write the same layouts at the end of a byte vector.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "foundation/GuidData.h"

namespace Zorvik {

class ByteCursor {
public:
    using Id = std::array<std::uint8_t, 16>;

    explicit ByteCursor(std::span<const std::uint8_t> bytes) noexcept : m_bytes(bytes) {}

    bool ok() const noexcept { return m_ok; }
    std::size_t remaining() const noexcept { return m_ok ? m_bytes.size() - m_pos : 0; }
    // Bytes read so far (up to the first failed read).
    std::size_t position() const noexcept { return m_pos; }
    bool AtEnd() const noexcept { return m_ok && m_pos == m_bytes.size(); }

    std::uint8_t Byte() noexcept {
        if (remaining() < 1) return Failed(std::uint8_t{0});
        return m_bytes[m_pos++];
    }
    std::uint16_t UInt16() noexcept { return static_cast<std::uint16_t>(Little(2)); }
    std::uint32_t UInt32() noexcept { return static_cast<std::uint32_t>(Little(4)); }
    std::int32_t Int32() noexcept { return static_cast<std::int32_t>(UInt32()); }
    std::uint64_t UInt64() noexcept { return Little(8); }
    std::int64_t Int64() noexcept { return static_cast<std::int64_t>(UInt64()); }
    float Float() noexcept { return std::bit_cast<float>(UInt32()); }

    Id IdBytes() noexcept {
        Id id{};
        if (remaining() < id.size()) return Failed(id);
        for (std::size_t i = 0; i < id.size(); ++i) id[i] = m_bytes[m_pos + i];
        m_pos += id.size();
        return id;
    }
    GuidData Guid() noexcept {
        GuidData d;
        if (remaining() < 16) return Failed(d);
        for (std::size_t i = 0; i < 8; ++i) {
            d.v1 = (d.v1 << 8) | m_bytes[m_pos + i];
            d.v2 = (d.v2 << 8) | m_bytes[m_pos + 8 + i];
        }
        m_pos += 16;
        return d;
    }
    // Unsigned base-128, lowest group first, high bit on all but the last
    // byte; more than five bytes fail.
    std::uint32_t VarUInt() noexcept {
        std::uint32_t v = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            const std::uint8_t b = Byte();
            if (!m_ok) return 0;
            v |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        return Failed(0u);
    }
    // Exactly n bytes, a view into what is read.
    std::span<const std::uint8_t> Bytes(std::size_t n) noexcept {
        if (remaining() < n) return Failed(std::span<const std::uint8_t>{});
        const auto out = m_bytes.subspan(m_pos, n);
        m_pos += n;
        return out;
    }
    // A one-byte count of entries of entrySize bytes each, checked against
    // what remains.
    std::size_t Count(std::size_t entrySize) noexcept {
        const std::size_t n = Byte();
        if (m_ok && n * entrySize > remaining()) return Failed(std::size_t{0});
        return n;
    }

private:
    template <class T>
    T Failed(T value) noexcept {
        m_ok = false;
        return value;
    }
    std::uint64_t Little(std::size_t n) noexcept {
        if (remaining() < n) return Failed(std::uint64_t{0});
        std::uint64_t v = 0;
        for (std::size_t i = n; i-- > 0;) v = (v << 8) | m_bytes[m_pos + i];
        m_pos += n;
        return v;
    }

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

// The little-endian bytes of an unsigned integer.
template <class U>
constexpr std::array<std::uint8_t, sizeof(U)> LittleEndianBytes(U v) noexcept {
    std::array<std::uint8_t, sizeof(U)> b{};
    for (std::size_t i = 0; i < sizeof(U); ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
    return b;
}

inline void AppendBytes(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}
inline void AppendUInt32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // Byte by byte: g++ 12 misjudges a 4-byte insert as an overflow.
    for (const std::uint8_t b : LittleEndianBytes(v)) out.push_back(b);
}
inline void AppendUInt64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    for (const std::uint8_t b : LittleEndianBytes(v)) out.push_back(b);
}
inline void AppendInt32(std::vector<std::uint8_t>& out, std::int32_t v) {
    AppendUInt32(out, static_cast<std::uint32_t>(v));
}
inline void AppendId(std::vector<std::uint8_t>& out, const ByteCursor::Id& id) { AppendBytes(out, id); }
inline void AppendId(std::vector<std::uint8_t>& out, const GuidData& id) { AppendBytes(out, id.Bytes()); }
// Unsigned base-128 as ByteCursor::VarUInt reads it.
inline void AppendVarUInt(std::vector<std::uint8_t>& out, std::uint32_t v) {
    do {
        std::uint8_t b = v & 0x7F;
        v >>= 7;
        if (v) b |= 0x80;
        out.push_back(b);
    } while (v);
}

}  // namespace Zorvik
