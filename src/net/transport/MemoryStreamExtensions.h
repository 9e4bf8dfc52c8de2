#pragma once
// Little-endian 32-bit numbers on a memory stream, for the raw headers of the
// transport (reliable channel, encrypted streams, relay configuration request,
// spectator list, network log). Typed values never use them.

#include <cstdint>

#include "net/transport/MemoryStream.h"

namespace Zorvik {

class MemoryStreamExtensions {
public:
    // Writes 4 bytes at the position, lowest first.
    static void WriteInt32(MemoryStream& stream, std::int32_t value);
    // Reads 4 bytes as a little-endian signed number. Throws
    // EndOfStreamException, leaving the position where it was, when fewer
    // than 4 bytes remain: a short header must not read as a number.
    static std::int32_t ReadInt32(MemoryStream& stream);
};

}  // namespace Zorvik
