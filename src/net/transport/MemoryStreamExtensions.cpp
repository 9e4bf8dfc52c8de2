#include "net/transport/MemoryStreamExtensions.h"

#include "net/transport/EndOfStreamException.h"

namespace Zorvik {

void MemoryStreamExtensions::WriteInt32(MemoryStream& stream, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                               static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
    stream.Write(b);
}

std::int32_t MemoryStreamExtensions::ReadInt32(MemoryStream& stream) {
    const auto b = stream.RemainingBytes();
    if (b.size() < 4) throw EndOfStreamException();
    stream.Skip(4);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                                     static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
}

}  // namespace Zorvik
