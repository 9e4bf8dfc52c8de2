// libFuzzer target for the relay protocol's datagram readers, the ones the
// relay servers and the relay client run on every datagram they get (needs
// clang: -fsanitize=fuzzer,address,undefined). Besides never overreading, a
// datagram a reader accepts must build back into one that reads the same.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "net/relayserver/AddressTokens.h"
#include "net/transport/RelayPackets.h"
#include "platform/net/UdpEndpoint.h"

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
    if (const auto token = RelayPackets::ParseAddressToken(d)) {
        Check(size == RelayPackets::kIdSize + RelayPackets::kTrailerSize);
        Check(RelayPackets::ParseAddressToken(RelayPackets::BuildAddressToken(*token, 1)) == token);
    }
    // What a relay does with a client information's echoed token: a made-up
    // one (the fuzzer's bytes, any issue time) never passes, and one the
    // relay issued passes for its endpoint and client id only.
    {
        static const Zorvik::AddressTokens tokens;
        static const auto now = Zorvik::AddressTokens::Clock::time_point{} + std::chrono::hours(5);
        const auto from = Engine::UdpEndpoint::IPv4(0x7F000002u, 4000);
        RelayPackets::Id client{}, echoed{};
        for (std::size_t i = 0; i < size; ++i) (i < 16 ? client[i] : echoed[(i - 16) % 16]) ^= data[i];
        const auto issued = tokens.Issue(from, client, now);
        Check(tokens.Check(issued, from, client, now + std::chrono::seconds(size % 61)));
        Check(!tokens.Check(issued, Engine::UdpEndpoint::IPv4(0x7F000002u, 4001), client, now));
        if (echoed != issued) Check(!tokens.Check(echoed, from, client, now));
        if (const auto info = RelayPackets::ParseClientInfo(d); info && !info->lanPeers.empty())
            Check(!tokens.Check(info->lanPeers.back(), from, info->clientId, now) ||
                  info->lanPeers.back() == tokens.Issue(from, info->clientId, now));
    }
    if (const auto lan = RelayPackets::ParseLanClientInfo(d)) {
        const auto again = RelayPackets::ParseLanClientInfo(RelayPackets::BuildLanClientInfo(*lan));
        Check(again && again->clientId == lan->clientId && again->subscriptions == lan->subscriptions);
    }
    return 0;
}
