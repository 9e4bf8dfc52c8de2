#pragma once
// Little-endian reader over a MemoryStream, moving the stream's position;
// the layouts are ByteCursor's. Every fixed-width read throws
// EndOfStreamException when the bytes are not all there. Also carries the nesting depth of the typed value being read.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "net/transport/ByteCursor.h"
#include "net/transport/EndOfStreamException.h"
#include "net/transport/MemoryStream.h"

namespace Zorvik {

class BinaryReader {
public:
    explicit BinaryReader(MemoryStream& stream) noexcept : m_stream(stream) {}
    BinaryReader(const BinaryReader&) = delete;
    BinaryReader& operator=(const BinaryReader&) = delete;

    MemoryStream& BaseStream() noexcept { return m_stream; }
    std::size_t Remaining() const noexcept { return m_stream.Remaining(); }

    std::uint8_t ReadByte() {
        const int b = m_stream.ReadByte();
        if (b < 0) [[unlikely]]
            PastTheEnd();
        return static_cast<std::uint8_t>(b);
    }
    bool ReadBool() { return ReadByte() != 0; }
    // Exactly n bytes, valid until the stream is next written.
    std::span<const std::uint8_t> ReadBytes(std::size_t n) {
        const auto rest = m_stream.RemainingBytes();
        if (rest.size() < n) [[unlikely]]
            PastTheEnd();
        m_stream.Skip(n);
        return rest.first(n);
    }
    // Up to n bytes: fewer when the stream ends first.
    std::span<const std::uint8_t> ReadUpTo(std::size_t n) noexcept {
        auto rest = m_stream.RemainingBytes();
        if (rest.size() > n) rest = rest.first(n);
        m_stream.Skip(rest.size());
        return rest;
    }
    std::uint32_t ReadUInt32() { return ReadLittle<std::uint32_t>(); }
    std::int32_t ReadInt32() { return static_cast<std::int32_t>(ReadUInt32()); }
    std::uint64_t ReadUInt64() { return ReadLittle<std::uint64_t>(); }
    std::int64_t ReadInt64() { return static_cast<std::int64_t>(ReadUInt64()); }
    float ReadFloat() { return std::bit_cast<float>(ReadUInt32()); }

    // Nesting of typed values inside typed values, kept by the serialiser.
    int m_depth = 0;

    // Out of line, so that the reads themselves stay small enough to inline.
    [[noreturn, gnu::cold, gnu::noinline]] static void PastTheEnd() { throw EndOfStreamException(); }

private:
    // One load where the host is little-endian; ByteCursor's layout.
    template <class U>
    U ReadLittle() {
        const auto bytes = ReadBytes(sizeof(U));
        if constexpr (std::endian::native == std::endian::little) {
            U v;
            std::memcpy(&v, bytes.data(), sizeof v);
            return v;
        } else {
            return static_cast<U>(sizeof(U) == 4 ? ByteCursor(bytes).UInt32() : ByteCursor(bytes).UInt64());
        }
    }

    MemoryStream& m_stream;
};

}  // namespace Zorvik
