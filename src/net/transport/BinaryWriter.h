#pragma once
// Little-endian writer over a MemoryStream (ByteCursor's layouts): writes go
// straight into the stream at its position, so Flush has nothing to do.

#include <bit>
#include <cstdint>
#include <span>

#include "net/transport/ByteCursor.h"
#include "net/transport/MemoryStream.h"

namespace Zorvik {

class BinaryWriter {
public:
    explicit BinaryWriter(MemoryStream& stream) noexcept : m_stream(stream) {}
    BinaryWriter(const BinaryWriter&) = delete;
    BinaryWriter& operator=(const BinaryWriter&) = delete;

    MemoryStream& BaseStream() noexcept { return m_stream; }

    void WriteByte(std::uint8_t b) { m_stream.WriteByte(b); }
    void WriteBytes(std::span<const std::uint8_t> bytes) { m_stream.Write(bytes); }
    void WriteBool(bool v) { m_stream.WriteByte(v ? 1 : 0); }
    void WriteUInt32(std::uint32_t v) { m_stream.Write(LittleEndianBytes(v)); }
    void WriteInt32(std::int32_t v) { WriteUInt32(static_cast<std::uint32_t>(v)); }
    void WriteUInt64(std::uint64_t v) { m_stream.Write(LittleEndianBytes(v)); }
    void WriteInt64(std::int64_t v) { WriteUInt64(static_cast<std::uint64_t>(v)); }
    void WriteFloat(float v) { WriteUInt32(std::bit_cast<std::uint32_t>(v)); }

    void Flush() noexcept {}

private:
    MemoryStream& m_stream;
};

}  // namespace Zorvik
