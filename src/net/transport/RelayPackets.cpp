/*
 * Writes and reads the relay datagrams, which are told apart by their last three bytes instead of
 * a header. The builders fill a vector with the body and finish with AppendTrailer; most parsers
 * go through Read or Body, which cut the trailer off and check the type, and then walk the body
 * with a ByteCursor in the order the matching builder wrote it. A layout change therefore has to
 * touch both halves of a pair. No state is kept between calls, and the spans in a Datagram only
 * view the caller's bytes, so that buffer must outlive them.
 */
#include "net/transport/RelayPackets.h"

#include <algorithm>
#include <array>

#include "net/transport/ByteCursor.h"
#include "platform/net/UdpEndpoint.h"

namespace Zorvik {

namespace {

// The body before the trailer of a datagram of the given type; none when the
// trailer is missing or names another type.
std::optional<std::span<const std::uint8_t>> Body(const RelayPackets::Datagram& datagram, RelayPacketType type) {
    if (datagram.trailer.type != type) return std::nullopt;
    return datagram.body;
}

// For callers holding raw bytes: splits the trailer off first, then leaves the type check to the
// overload above, so both refuse a wrong type in the same way.
std::optional<std::span<const std::uint8_t>> Body(std::span<const std::uint8_t> datagram, RelayPacketType type) {
    const auto read = RelayPackets::Read(datagram);
    if (!read) return std::nullopt;
    return Body(*read, type);
}

// Clamps instead of casting, because a cast would wrap: 300 entries would be announced as 44,
// while this gives 255. Writers must loop up to the returned value and not the list size, or the
// surplus entries would be read as the next field.
std::uint8_t CountByte(std::size_t n) {
    return static_cast<std::uint8_t>(n < RelayPackets::kMaxListEntries ? n : RelayPackets::kMaxListEntries);
}

// An empty list is the single byte 0; ids past the first 255 are dropped without notice to the
// caller.
void AppendIds(std::vector<std::uint8_t>& out, const std::vector<RelayPackets::Id>& ids) {
    const std::uint8_t n = CountByte(ids.size());
    out.push_back(n);
    for (std::size_t i = 0; i < n; ++i) AppendId(out, ids[i]);
}

// The 16 is the size of one entry on the wire. A cursor that fails midway ends the loop and may
// leave a partial list, so callers check the cursor before they use the result.
std::vector<RelayPackets::Id> ReadIds(ByteCursor& c) {
    std::vector<RelayPackets::Id> ids;
    const std::size_t n = c.Count(16);
    ids.reserve(n);
    for (std::size_t i = 0; i < n && c.ok(); ++i) ids.push_back(c.IdBytes());
    return ids;
}

}  // namespace

std::optional<RelayPackets::Trailer> RelayPackets::ReadTrailer(std::span<const std::uint8_t> datagram) noexcept {
    // The size test must come first: back() on an empty span is undefined.
    if (datagram.size() < kTrailerSize || datagram.back() != ProtocolVersionMagicNumber) return std::nullopt;
    const std::size_t n = datagram.size();
    // Counted from the end: in a 35-byte datagram the relay byte is at 32, the type at 33 and the
    // protocol byte at 34. The type byte is cast without a range check, so a value outside the
    // enum passes here and fails later, when a parser compares it with the type it wants.
    return Trailer{datagram[n - 3], static_cast<RelayPacketType>(datagram[n - 2])};
}

std::optional<RelayPackets::Datagram> RelayPackets::Read(std::span<const std::uint8_t> datagram) noexcept {
    const auto trailer = ReadTrailer(datagram);
    if (!trailer) return std::nullopt;
    // ReadTrailer has already refused anything under three bytes, so the subtraction cannot wrap;
    // a datagram of exactly three bytes gets an empty body.
    return Datagram{datagram, *trailer, datagram.first(datagram.size() - kTrailerSize)};
}

// Must be the last thing appended, since readers find these three bytes by counting back from the
// end.
void RelayPackets::AppendTrailer(std::vector<std::uint8_t>& packet, RelayPacketType type, std::uint8_t relayByte) {
    packet.push_back(relayByte);
    packet.push_back(static_cast<std::uint8_t>(type));
    packet.push_back(ProtocolVersionMagicNumber);
}

// Restamps a finished packet in place, without rebuilding it. A packet shorter than the trailer is
// left as it is; neither the type nor the protocol byte is looked at.
void RelayPackets::SetRelayByte(std::span<std::uint8_t> packet, std::uint8_t relayByte) noexcept {
    if (packet.size() >= kTrailerSize) packet[packet.size() - 3] = relayByte;
}

// The ids follow the payload, so they are found from the end and no payload length has to be sent:
// 100 bytes of payload make a packet of 135.
std::vector<std::uint8_t> RelayPackets::BuildData(std::span<const std::uint8_t> payload, const Id& stream,
                                                  const Id& sender, std::uint8_t relayByte) {
    std::vector<std::uint8_t> out;
    out.reserve(payload.size() + kDataTailSize);
    out.insert(out.end(), payload.begin(), payload.end());
    AppendId(out, stream);
    AppendId(out, sender);
    AppendTrailer(out, RelayPacketType::Data, relayByte);
    return out;
}

// Tests the length alone. A caller that needs to know this is a data packet must also check
// ReadTrailer, as RelaySender::Of does.
std::optional<std::pair<RelayPackets::Id, RelayPackets::Id>> RelayPackets::ReadDataTail(
    std::span<const std::uint8_t> datagram) noexcept {
    if (datagram.size() < kDataTailSize) return std::nullopt;
    // Within these 35 bytes the stream id is 0 to 15 and the sender id 16 to 31; the trailer at 32
    // to 34 stays unread.
    ByteCursor tail(datagram.last(kDataTailSize));
    std::pair<Id, Id> ids;
    ids.first = tail.IdBytes();
    ids.second = tail.IdBytes();
    return ids;
}

std::vector<std::uint8_t> RelayPackets::BuildConfigRequest(std::int32_t configId) {
    std::vector<std::uint8_t> out;
    out.reserve(kConfigRequestPadded_bytes);
    AppendInt32(out, configId);
    // Zeros up to the padded size: the relays answer an address with no
    // more than three times what it sent them.
    static constexpr std::array<std::uint8_t, kConfigRequestPadded_bytes> kZeros{};
    // The size of out is taken before the insert, when it holds just the 4-byte id: 1200 - 3 - 4 =
    // 1193 zeros, and the trailer brings the packet to exactly 1200.
    out.insert(out.end(), kZeros.begin(), kZeros.begin() + (kConfigRequestPadded_bytes - kTrailerSize - out.size()));
    AppendTrailer(out, RelayPacketType::RequestRelayConfig);
    return out;
}

// Reads the id at the front and ignores what follows it, so the padding is not checked and a
// request without it parses too.
std::optional<std::int32_t> RelayPackets::ParseConfigRequest(std::span<const std::uint8_t> datagram) noexcept {
    const auto body = Body(datagram, RelayPacketType::RequestRelayConfig);
    if (!body) return std::nullopt;
    ByteCursor c(*body);
    const std::int32_t id = c.Int32();
    if (!c.ok()) return std::nullopt;
    return id;
}

// Writes two runs: first address text and port for each relay, then one 16-byte IPv6 slot for each
// in the same order. ParseConfigReply accepts the result only with one of the two configuration
// types and at most 255 relays; neither is checked here.
std::vector<std::uint8_t> RelayPackets::BuildConfigReply(const ConfigReply& reply, RelayPacketType type,
                                                         std::uint8_t relayByte) {
    std::vector<std::uint8_t> out;
    AppendInt32(out, reply.configId);
    AppendInt32(out, static_cast<std::int32_t>(reply.relays.size()));
    for (const RelayEntry& e : reply.relays) {
        AppendVarUInt(out, static_cast<std::uint32_t>(e.address.size()));
        out.insert(out.end(), e.address.begin(), e.address.end());
        AppendInt32(out, e.port);
    }
    // A relay without IPv6 still takes its slot, filled with zeros, because the parser pairs slots
    // with relays by position alone.
    for (const RelayEntry& e : reply.relays) AppendId(out, e.ipv6.value_or(Id{}));
    AppendTrailer(out, type, relayByte);
    return out;
}

std::optional<RelayPackets::ConfigReply> RelayPackets::ParseConfigReply(std::span<const std::uint8_t> datagram) {
    const auto read = Read(datagram);
    if (!read) return std::nullopt;
    return ParseConfigReply(*read);
}

std::optional<RelayPackets::ConfigReply> RelayPackets::ParseConfigReply(const Datagram& datagram) {
    const RelayPacketType type = datagram.trailer.type;
    // Two types share this layout, so the check is made here and not through Body, which takes a
    // single type.
    if (type != RelayPacketType::MasterRelayConfig && type != RelayPacketType::GeneralRelayConfig) return std::nullopt;
    ByteCursor c(datagram.body);
    ConfigReply reply;
    reply.configId = c.Int32();
    const std::int32_t count = c.Int32();
    if (!c.ok()) return std::nullopt;
    // No relays is a valid answer that carries just the configuration id. Leaving here for
    // negative counts as well keeps the casts below from turning them into huge sizes.
    if (count < 1) return reply;
    // Each entry takes at least 5 bytes (length byte, port): a count the
    // datagram cannot hold is rejected before anything is reserved.
    if (static_cast<std::size_t>(count) > kMaxListEntries || static_cast<std::size_t>(count) * 5 > c.remaining())
        return std::nullopt;
    reply.relays.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        auto text = ReadAddressText(c);
        if (!text) return std::nullopt;
        const std::int32_t port = c.Int32();
        // The range is tested while the port is still 32 bits wide; cast first, 65536 would pass
        // as port 0.
        if (!c.ok() || port < 0 || port > 65535) return std::nullopt;
        RelayEntry e;
        e.address = std::move(*text);
        e.port = static_cast<std::uint16_t>(port);
        // Parsed only as a test that the text is a numeric IPv4 address; the entry keeps the text.
        // One entry that fails refuses the whole reply.
        const auto parsed = Engine::UdpEndpoint::Parse(e.address, e.port);
        if (!parsed || parsed->Family() != AF_INET) return std::nullopt;
        reply.relays.push_back(std::move(e));
    }
    for (RelayEntry& e : reply.relays) {
        // Nothing is consumed here, so once a slot is short the later entries are marked too. With
        // three relays and 40 bytes left, two slots are read and the third entry, facing 8 bytes,
        // is marked bad but keeps its IPv4 address.
        if (c.remaining() < 16) {
            e.ipv6Bad = true;
            continue;
        }
        const Id v6 = c.IdBytes();
        bool zero = true;
        for (auto b : v6) zero = zero && b == 0;
        if (zero)
            e.ipv6Bad = true;
        else
            e.ipv6 = v6;
    }
    return reply;
}

std::optional<std::string> RelayPackets::ReadAddressText(ByteCursor& c) {
    const std::uint32_t len = c.VarUInt();
    // The limit is applied before any bytes are taken, so an oversized length never leads to a
    // copy.
    if (!c.ok() || len > kMaxAddressTextBytes) return std::nullopt;
    const auto text = c.Bytes(len);
    if (!c.ok() || std::find(text.begin(), text.end(), std::uint8_t{0}) != text.end()) return std::nullopt;
    return std::string(text.begin(), text.end());
}

std::vector<std::uint8_t> RelayPackets::BuildClientInfo(const ClientInfo& info) {
    std::vector<std::uint8_t> out;
    AppendId(out, info.clientId);
    out.push_back(info.configIdLow);
    AppendIds(out, info.lanPeers);
    AppendIds(out, info.subscriptions);
    // Clamped like the id lists, but each entry is 17 bytes: the stream id and a muted byte.
    const std::uint8_t p = CountByte(info.published.size());
    out.push_back(p);
    for (std::size_t i = 0; i < p; ++i) {
        AppendId(out, info.published[i].stream);
        out.push_back(info.published[i].muted ? 1 : 0);
    }
    AppendTrailer(out, RelayPacketType::ClientInfo);
    return out;
}

std::optional<RelayPackets::ClientInfo> RelayPackets::ParseClientInfo(std::span<const std::uint8_t> datagram) {
    const auto body = Body(datagram, RelayPacketType::ClientInfo);
    if (!body) return std::nullopt;
    ByteCursor c(*body);
    ClientInfo info;
    info.clientId = c.IdBytes();
    info.configIdLow = c.Byte();
    info.lanPeers = ReadIds(c);
    info.subscriptions = ReadIds(c);
    const std::size_t p = c.Count(17);
    for (std::size_t i = 0; i < p && c.ok(); ++i) {
        PublishedEntry e;
        e.stream = c.IdBytes();
        // Only the value 1 means muted; any other byte reads as not muted.
        e.muted = c.Byte() == 1;
        info.published.push_back(e);
    }
    // Bytes left over after the last published entry refuse the packet as well, which is stricter
    // than ParseMute and ParseLanClientInfo.
    if (!c.AtEnd()) return std::nullopt;
    return info;
}

// Uses the same 17-byte entries as the published list of the client information. An empty list
// still makes a packet of four bytes: count 0 and the trailer.
std::vector<std::uint8_t> RelayPackets::BuildMute(const std::vector<PublishedEntry>& entries, std::uint8_t relayByte) {
    std::vector<std::uint8_t> out;
    const std::uint8_t n = CountByte(entries.size());
    out.push_back(n);
    for (std::size_t i = 0; i < n; ++i) {
        AppendId(out, entries[i].stream);
        out.push_back(entries[i].muted ? 1 : 0);
    }
    AppendTrailer(out, RelayPacketType::RequestMute, relayByte);
    return out;
}

std::optional<std::vector<RelayPackets::PublishedEntry>> RelayPackets::ParseMute(
    std::span<const std::uint8_t> datagram) {
    const auto read = Read(datagram);
    if (!read) return std::nullopt;
    return ParseMute(*read);
}

std::optional<std::vector<RelayPackets::PublishedEntry>> RelayPackets::ParseMute(const Datagram& datagram) {
    const auto body = Body(datagram, RelayPacketType::RequestMute);
    if (!body) return std::nullopt;
    ByteCursor c(*body);
    std::vector<PublishedEntry> entries;
    const std::size_t n = c.Count(17);
    for (std::size_t i = 0; i < n && c.ok(); ++i) {
        PublishedEntry e;
        e.stream = c.IdBytes();
        e.muted = c.Byte() == 1;
        entries.push_back(e);
    }
    // An empty vector is a valid message with no entries and differs from none, which means
    // malformed or another type. Extra bytes after the entries are tolerated.
    if (!c.ok()) return std::nullopt;
    return entries;
}

std::vector<std::uint8_t> RelayPackets::BuildAddressToken(const Id& token, std::uint8_t relayByte) {
    std::vector<std::uint8_t> out;
    out.reserve(kIdSize + kTrailerSize);
    AppendId(out, token);
    AppendTrailer(out, RelayPacketType::AddressToken, relayByte);
    return out;
}

std::optional<RelayPackets::Id> RelayPackets::ParseAddressToken(std::span<const std::uint8_t> datagram) noexcept {
    const auto read = Read(datagram);
    if (!read) return std::nullopt;
    return ParseAddressToken(*read);
}

std::optional<RelayPackets::Id> RelayPackets::ParseAddressToken(const Datagram& datagram) noexcept {
    const auto body = Body(datagram, RelayPacketType::AddressToken);
    // The body must be exactly one id, 19 bytes with the trailer, so the read below cannot run
    // short.
    if (!body || body->size() != kIdSize) return std::nullopt;
    ByteCursor c(*body);
    return c.IdBytes();
}

std::vector<std::uint8_t> RelayPackets::BuildLanClientInfo(const LanClientInfo& info) {
    std::vector<std::uint8_t> out;
    AppendId(out, info.clientId);
    // A zero count, that is an empty id list, stands on each side of the subscriptions because the
    // parser reads three lists in a row.
    out.push_back(0);
    AppendIds(out, info.subscriptions);
    out.push_back(0);
    AppendTrailer(out, RelayPacketType::LANClientInfo);
    return out;
}

std::optional<RelayPackets::LanClientInfo> RelayPackets::ParseLanClientInfo(std::span<const std::uint8_t> datagram) {
    const auto read = Read(datagram);
    if (!read) return std::nullopt;
    return ParseLanClientInfo(*read);
}

std::optional<RelayPackets::LanClientInfo> RelayPackets::ParseLanClientInfo(const Datagram& datagram) {
    const auto body = Body(datagram, RelayPacketType::LANClientInfo);
    if (!body) return std::nullopt;
    ByteCursor c(*body);
    LanClientInfo info;
    info.clientId = c.IdBytes();
    ReadIds(c);  // skipped by count
    info.subscriptions = ReadIds(c);
    // The last list is read only to move the cursor, so that a cut in it is caught by the check
    // below.
    ReadIds(c);
    if (!c.ok()) return std::nullopt;
    return info;
}

}  // namespace Zorvik
