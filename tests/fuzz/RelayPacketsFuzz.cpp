// libFuzzer target for the relay protocol's datagram readers, the ones the
// relay servers and the relay client run on every datagram they get (needs
// clang: -fsanitize=fuzzer,address,undefined). Besides never overreading, a
// datagram a reader accepts must build back into one that reads the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "net/transport/RelayPackets.h"

using Zorvik::RelayPackets;
using Zorvik::RelayPacketType;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

bool SameReply(const RelayPackets::ConfigReply& a, const RelayPackets::ConfigReply& b) {
    if (a.configId != b.configId || a.relays.size() != b.relays.size()) return false;
    for (std::size_t i = 0; i < a.relays.size(); ++i)
        if (a.relays[i].address != b.relays[i].address || a.relays[i].port != b.relays[i].port) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> d(data, size);
    const auto trailer = RelayPackets::ReadTrailer(d);
    Check(!trailer || size >= RelayPackets::kTrailerSize);
    // The datagram read once answers as the readers of the whole datagram do.
    const auto read = RelayPackets::Read(d);
    Check(read.has_value() == trailer.has_value());
    if (read) {
        Check(read->trailer.type == trailer->type && read->trailer.relayByte == trailer->relayByte);
        Check(read->body.size() + RelayPackets::kTrailerSize == size);
        Check(RelayPackets::ParseConfigReply(*read).has_value() == RelayPackets::ParseConfigReply(d).has_value());
        Check(RelayPackets::ParseMute(*read).has_value() == RelayPackets::ParseMute(d).has_value());
        Check(RelayPackets::ParseLanClientInfo(*read).has_value() == RelayPackets::ParseLanClientInfo(d).has_value());
    }

    if (const auto tail = RelayPackets::ReadDataTail(d)) {
        Check(size >= RelayPackets::kDataTailSize);
        const auto rebuilt =
            RelayPackets::BuildData(d.first(size - RelayPackets::kDataTailSize), tail->first, tail->second);
        const auto again = RelayPackets::ReadDataTail(rebuilt);
        Check(again && *again == *tail);
    }
    if (const auto id = RelayPackets::ParseConfigRequest(d))
        Check(RelayPackets::ParseConfigRequest(RelayPackets::BuildConfigRequest(*id)) == id);
    if (const auto reply = RelayPackets::ParseConfigReply(d)) {
        const auto again =
            RelayPackets::ParseConfigReply(RelayPackets::BuildConfigReply(*reply, RelayPacketType::MasterRelayConfig, 1));
        Check(again && SameReply(*reply, *again));
    }
    if (const auto info = RelayPackets::ParseClientInfo(d)) {
        const auto again = RelayPackets::ParseClientInfo(RelayPackets::BuildClientInfo(*info));
        Check(again && again->clientId == info->clientId && again->subscriptions == info->subscriptions &&
              again->lanPeers == info->lanPeers && again->published.size() == info->published.size());
    }
    if (const auto mute = RelayPackets::ParseMute(d)) {
        const auto again = RelayPackets::ParseMute(RelayPackets::BuildMute(*mute, 1));
        Check(again && again->size() == mute->size());
    }
    if (const auto lan = RelayPackets::ParseLanClientInfo(d)) {
        const auto again = RelayPackets::ParseLanClientInfo(RelayPackets::BuildLanClientInfo(*lan));
        Check(again && again->clientId == lan->clientId && again->subscriptions == lan->subscriptions);
    }
    return 0;
}
