/*
 * Writes and reads the relay fleet's heartbeat, metrics request and metrics answer as byte
 * vectors. Each builder appends its fields in a fixed order and closes with the relay trailer; the
 * matching parser checks the trailer's type and reads the fields in that same order, so the two
 * must change together. The heartbeat also carries a MAC between its fields and the trailer. The
 * methods are static and keep no state between calls.
 */
#include "net/relayserver/RelayFleetPackets.h"

#include <algorithm>

#include "net/transport/ByteCursor.h"
#include "net/transport/RelayPackets.h"
#include "platform/crypto/HmacSha256.h"

namespace Zorvik {

namespace {

constexpr std::uint8_t kRelayByte = 1;

// Gives the datagram without its trailer, or nothing when the trailer is missing or of another
// type. The result is a view, so the datagram must outlive it.
std::optional<std::span<const std::uint8_t>> Body(std::span<const std::uint8_t> datagram, RelayPacketType type) {
    const auto trailer = RelayPackets::ReadTrailer(datagram);
    if (!trailer || trailer->type != type) return std::nullopt;
    return datagram.first(datagram.size() - RelayPackets::kTrailerSize);
}

std::array<std::uint8_t, RelayFleetPackets::kMacSize> Mac(std::span<const std::uint8_t> key,
                                                          std::span<const std::uint8_t> message) {
    std::array<std::uint8_t, RelayFleetPackets::kMacSize> mac{};
    if (key.empty()) return mac;
    const auto full = Engine::HmacSha256::Compute(key, message);
    std::copy_n(full.begin(), mac.size(), mac.begin());
    return mac;
}

}  // namespace

std::vector<std::uint8_t> RelayFleetPackets::BuildHeartbeat(const Heartbeat& beat, std::span<const std::uint8_t> key) {
    std::vector<std::uint8_t> out;
    AppendUInt32(out, static_cast<std::uint32_t>(beat.configId));
    // Cut to the same limit ParseHeartbeat enforces, so an overlong address is shortened here
    // instead of having the whole heartbeat refused there.
    const std::size_t len = std::min(beat.address.size(), RelayPackets::kMaxAddressTextBytes);
    out.push_back(static_cast<std::uint8_t>(len));
    out.insert(out.end(), beat.address.begin(), beat.address.begin() + static_cast<long>(len));
    const std::size_t n = std::min(beat.ports.size(), RelayPackets::kMaxListEntries);
    out.push_back(static_cast<std::uint8_t>(n));
    for (std::size_t i = 0; i < n; ++i) AppendUInt32(out, beat.ports[i]);
    AppendUInt32(out, beat.clients);
    AppendUInt32(out, beat.streams);
    AppendUInt32(out, beat.load);
    AppendUInt64(out, beat.sequence);
    // Covers what has been appended so far, so it must follow the last field and precede the
    // trailer, which stays outside the MAC.
    const auto mac = Mac(key, out);
    out.insert(out.end(), mac.begin(), mac.end());
    RelayPackets::AppendTrailer(out, RelayPacketType::RelayHeartBeatToMaster, kRelayByte);
    return out;
}

std::optional<RelayFleetPackets::Heartbeat> RelayFleetPackets::ParseHeartbeat(std::span<const std::uint8_t> datagram,
                                                                              std::span<const std::uint8_t> key,
                                                                              bool& macValid) {
    // Cleared first, so that an early return, or an empty key further down, leaves the caller with
    // false.
    macValid = false;
    const auto body = Body(datagram, RelayPacketType::RelayHeartBeatToMaster);
    if (!body) return std::nullopt;
    ByteCursor r(*body);
    Heartbeat beat;
    beat.configId = r.Int32();
    const std::size_t len = r.Byte();
    if (len > RelayPackets::kMaxAddressTextBytes) return std::nullopt;
    const auto text = r.Bytes(len);
    beat.address.assign(text.begin(), text.end());
    const std::size_t n = r.Byte();
    // The count is the sender's word: one of 200 in a short datagram stops as soon as the cursor
    // fails, not after 200 rounds.
    for (std::size_t i = 0; i < n && r.ok(); ++i) {
        const std::uint64_t port = r.UInt32();
        // Ports travel in 32 bits; a larger value is refused because the cast would fold 65537
        // into port 1.
        if (port > 65535) return std::nullopt;
        beat.ports.push_back(static_cast<std::uint16_t>(port));
    }
    beat.clients = r.UInt32();
    beat.streams = r.UInt32();
    beat.load = r.UInt32();
    beat.sequence = r.UInt64();
    // Marks where the fields end, before the MAC is read, so the MAC is computed over the bytes
    // the builder covered.
    const std::size_t signedPart = r.position();
    const auto mac = r.Bytes(kMacSize);
    // The reads above go unchecked; this one test refuses a body that does not end exactly after
    // the MAC. It has to come before mac is indexed.
    if (!r.AtEnd()) return std::nullopt;
    if (!key.empty()) {
        const auto expected = Mac(key, body->first(signedPart));
        // Compared in full whatever differs first: no timing hint.
        std::uint8_t diff = 0;
        for (std::size_t i = 0; i < kMacSize; ++i) diff |= static_cast<std::uint8_t>(expected[i] ^ mac[i]);
        macValid = diff == 0;
    }
    return beat;
}

std::vector<std::uint8_t> RelayFleetPackets::BuildMetricsRequest(std::uint32_t token) {
    // Zeros fill the body, so body and trailer together make kMetricsPacketSize.
    std::vector<std::uint8_t> out(kMetricsPacketSize - RelayPackets::kTrailerSize, 0);
    for (std::size_t i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(token >> (8 * i));
    RelayPackets::AppendTrailer(out, RelayPacketType::RequestLiveRelayMetrics);
    return out;
}

std::optional<std::uint32_t> RelayFleetPackets::ParseMetricsRequest(std::span<const std::uint8_t> datagram) noexcept {
    const auto trailer = RelayPackets::ReadTrailer(datagram);
    // The size test also makes sure the four token bytes read next exist.
    if (!trailer || trailer->type != RelayPacketType::RequestLiveRelayMetrics || datagram.size() < kMetricsPacketSize)
        return std::nullopt;
    // The top byte is widened to unsigned first: as a promoted int, 0x80 shifted by 24 would reach
    // the sign bit.
    return static_cast<std::uint32_t>(datagram[0] | (datagram[1] << 8) | (datagram[2] << 16) |
                                      (static_cast<std::uint32_t>(datagram[3]) << 24));
}

std::vector<std::uint8_t> RelayFleetPackets::BuildMetrics(const Metrics& m) {
    std::vector<std::uint8_t> out;
    AppendUInt32(out, m.token);
    out.push_back(static_cast<std::uint8_t>(m.role));
    AppendUInt32(out, static_cast<std::uint32_t>(m.configId));
    AppendUInt32(out, m.relaysListed);
    AppendUInt32(out, m.clients);
    AppendUInt32(out, m.streams);
    AppendUInt32(out, m.upstream);
    AppendUInt64(out, m.received);
    AppendUInt64(out, m.forwarded);
    AppendUInt64(out, m.crossForwarded);
    AppendUInt64(out, m.fromRelays);
    AppendUInt64(out, m.senderDropped);
    RelayPackets::AppendTrailer(out, RelayPacketType::LiveRelayMetricsData, kRelayByte);
    return out;
}

std::optional<RelayFleetPackets::Metrics> RelayFleetPackets::ParseMetrics(std::span<const std::uint8_t> datagram) {
    const auto body = Body(datagram, RelayPacketType::LiveRelayMetricsData);
    if (!body) return std::nullopt;
    ByteCursor r(*body);
    Metrics m;
    m.token = r.UInt32();
    const auto role = r.Byte();
    // Tested before the cast, so that Metrics holds no role outside the three named values.
    if (role < 1 || role > 3) return std::nullopt;
    m.role = static_cast<Role>(role);
    m.configId = r.Int32();
    m.relaysListed = r.UInt32();
    m.clients = r.UInt32();
    m.streams = r.UInt32();
    m.upstream = r.UInt32();
    m.received = r.UInt64();
    m.forwarded = r.UInt64();
    m.crossForwarded = r.UInt64();
    m.fromRelays = r.UInt64();
    m.senderDropped = r.UInt64();
    if (!r.AtEnd()) return std::nullopt;
    return m;
}

}  // namespace Zorvik
