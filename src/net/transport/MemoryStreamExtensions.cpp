/*
 * Converts 32-bit integers to and from four little-endian stream bytes; the read decodes through a
 * cursor over the remaining bytes, so a short stream throws before its position moves.
 */
#include "net/transport/MemoryStreamExtensions.h"

#include "net/transport/ByteCursor.h"
#include "net/transport/EndOfStreamException.h"

namespace Zorvik {

void MemoryStreamExtensions::WriteInt32(MemoryStream& stream, std::int32_t value) {
    stream.Write(LittleEndianBytes(static_cast<std::uint32_t>(value)));
}

std::int32_t MemoryStreamExtensions::ReadInt32(MemoryStream& stream) {
    ByteCursor c(stream.RemainingBytes());
    const std::int32_t value = c.Int32();
    if (!c.ok()) throw EndOfStreamException();
    stream.Skip(4);
    return value;
}

}  // namespace Zorvik
