/*
 * Tells who sent a packet from the bytes behind its payload: none means this client, exactly one
 * 35-byte data tail means the sender id inside it, and anything else gives no answer.
 */
#include "net/transport/RelaySender.h"

#include "foundation/GUID.h"
#include "net/transport/MyClientID.h"
#include "net/transport/RelayPackets.h"
#include "net/transport/StreamGUID.h"

namespace Zorvik {

std::optional<GuidData> RelaySender::Of(const MemoryStream& packet, std::size_t payloadEnd, StreamGUID* stream) {
    const auto bytes = packet.GetBuffer();
    // Without this test the subtraction below would wrap to a huge size.
    if (payloadEnd > bytes.size()) return std::nullopt;
    const std::size_t rest = bytes.size() - payloadEnd;
    if (rest == 0) return MyClientID()->GetValues();
    if (rest != RelayPackets::kDataTailSize) return std::nullopt;
    const auto tail = RelayPackets::ReadDataTail(bytes);
    const auto trailer = RelayPackets::ReadTrailer(bytes);
    if (!tail || !trailer || trailer->type != RelayPacketType::Data) return std::nullopt;
    // A tail for another stream names no one, even when it is otherwise whole.
    if (stream && tail->first != stream->Bytes()) return std::nullopt;
    return GUID::ArrayToVals(tail->second, 0);
}

}  // namespace Zorvik
