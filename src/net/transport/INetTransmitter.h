#pragma once
// A sender of one sub-channel: appends its chunk for the current packet.

#include "net/transport/BinaryWriter.h"

namespace Zorvik {

class INetTransmitter {
public:
    virtual ~INetTransmitter() = default;
    // Writes at most 255 bytes (may write nothing); a longer chunk is dropped.
    virtual void writeData(BinaryWriter& writer) = 0;
};

}  // namespace Zorvik
