#pragma once
// A receiver of one sub-channel: reads the chunk its sender wrote.

#include <cstdint>

#include "net/transport/BinaryReader.h"

namespace Zorvik {

class INetReceiver {
public:
    virtual ~INetReceiver() = default;
    // reader holds exactly the chunk: size bytes (0 to 255); reading past
    // it throws EndOfStreamException, and the block goes on at the next chunk
    // whatever was read. timestamp: the sender's session age in seconds when
    // it wrote the packet.
    virtual void readData(BinaryReader& reader, std::uint32_t size, double timestamp) = 0;
};

}  // namespace Zorvik
