#pragma once
// Who sent a packet delivered on a relay stream, read from the relay tail
// after the payload (stream id, sender's client id, data trailer). Local
// loop-back carries no tail and is this client's own. Anything else after
// the payload (a short or foreign tail) names no one.

#include <cstddef>
#include <optional>

#include "foundation/GuidData.h"
#include "net/transport/MemoryStream.h"

namespace Zorvik {

class StreamGUID;

class RelaySender {
public:
    // payloadEnd: where the payload ends in the packet. Null stream: the
    // tail's stream id is not checked.
    static std::optional<GuidData> Of(const MemoryStream& packet, std::size_t payloadEnd, StreamGUID* stream);
};

}  // namespace Zorvik
