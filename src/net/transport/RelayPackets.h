#pragma once
// Byte layouts of the relay protocol, built and parsed in one place for the
// relay client and the relay servers. Every parser checks each count and
// length against what remains and answers none for a malformed datagram;
// nothing here logs or throws on bad input. Layouts: RELAY.md.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Zorvik {

class ByteCursor;

enum class RelayPacketType : std::uint8_t {
    None = 0,
    RequestRelayConfig = 1,
    MasterRelayConfig = 2,
    GeneralRelayConfig = 3,
    RelayHeartBeatToMaster = 4,
    ClientInfo = 5,
    RequestMute = 6,
    LANClientInfo = 7,
    Data = 8,
    RequestLiveRelayMetrics = 9,
    LiveRelayMetricsData = 10,
    RequestRelayOffload = 11,
    AddressToken = 12,
};

class RelayPackets {
public:
    using Id = std::array<std::uint8_t, 16>;

    static constexpr std::uint8_t ProtocolVersionMagicNumber = 1;
    static constexpr std::size_t kTrailerSize = 3;
    static constexpr std::size_t kIdSize = 16;
    // Stream id, sender id, trailer.
    static constexpr std::size_t kDataTailSize = 2 * kIdSize + kTrailerSize;
    static_assert(kDataTailSize == 35);
    // Every list of the protocol has a one-byte count.
    static constexpr std::size_t kMaxListEntries = 255;
    // Longest address text accepted in a configuration reply; a numeric IPv6
    // text is at most 45 bytes, so this only bounds what a sender can make us copy.
    static constexpr std::size_t kMaxAddressTextBytes = 64;
    // A configuration request is padded with zeros to this size, trailer
    // included, so that one request earns a reply of up to three times it
    // at a relay that answers no address beyond that (about 40 relays of
    // dotted IPv4 text fit).
    static constexpr std::size_t kConfigRequestPadded_bytes = 1200;

    struct Trailer {
        std::uint8_t relayByte = 0;  // 0 from a client, non-zero from a relay
        RelayPacketType type = RelayPacketType::None;
    };

    struct RelayEntry {
        std::string address;  // numeric address text
        std::uint16_t port = 0;
        std::optional<Id> ipv6;
        bool ipv6Bad = false;  // the IPv6 block was missing or unusable for this entry
    };
    struct ConfigReply {
        std::int32_t configId = 0;
        std::vector<RelayEntry> relays;
    };

    struct PublishedEntry {
        Id stream{};
        bool muted = false;
    };
    struct ClientInfo {
        Id clientId{};
        std::uint8_t configIdLow = 0;
        std::vector<Id> lanPeers;
        std::vector<Id> subscriptions;
        std::vector<PublishedEntry> published;
    };
    struct LanClientInfo {
        Id clientId{};
        std::vector<Id> subscriptions;
    };

    // A datagram whose trailer has been read once: parsers take it so that
    // nothing reads the trailer again.
    struct Datagram {
        std::span<const std::uint8_t> bytes;  // the whole datagram
        Trailer trailer;
        std::span<const std::uint8_t> body;  // everything before the trailer
    };

    // The trailer of a datagram: none when it is shorter than the trailer or
    // its last byte is not the protocol byte.
    static std::optional<Trailer> ReadTrailer(std::span<const std::uint8_t> datagram) noexcept;
    // The datagram with its trailer read; none when ReadTrailer finds none.
    static std::optional<Datagram> Read(std::span<const std::uint8_t> datagram) noexcept;
    static void AppendTrailer(std::vector<std::uint8_t>& packet, RelayPacketType type, std::uint8_t relayByte = 0);
    // Overwrites the first trailer byte of a whole packet (it must have a trailer).
    static void SetRelayByte(std::span<std::uint8_t> packet, std::uint8_t relayByte) noexcept;

    // Data packet: payload, stream id, sender id, trailer.
    static std::vector<std::uint8_t> BuildData(std::span<const std::uint8_t> payload, const Id& stream,
                                               const Id& sender, std::uint8_t relayByte = 0);
    // Stream and sender of a data packet; none when shorter than its tail.
    static std::optional<std::pair<Id, Id>> ReadDataTail(std::span<const std::uint8_t> datagram) noexcept;

    static std::vector<std::uint8_t> BuildConfigRequest(std::int32_t configId);
    static std::optional<std::int32_t> ParseConfigRequest(std::span<const std::uint8_t> datagram) noexcept;

    static std::vector<std::uint8_t> BuildConfigReply(const ConfigReply& reply, RelayPacketType type,
                                                      std::uint8_t relayByte);
    // A reply whose entries are all whole and numeric; an IPv6 block cut short
    // leaves the later entries without IPv6 (ipv6Bad), as an all-zero address does.
    static std::optional<ConfigReply> ParseConfigReply(std::span<const std::uint8_t> datagram);
    static std::optional<ConfigReply> ParseConfigReply(const Datagram& datagram);
    // One entry's address text: a var-uint length and that many bytes. None when
    // the length is over kMaxAddressTextBytes or runs past the datagram, or the
    // text holds a NUL byte: an address is text, and a NUL would end it early
    // for the address parser while the entry kept the rest.
    static std::optional<std::string> ReadAddressText(ByteCursor& cursor);

    static std::vector<std::uint8_t> BuildClientInfo(const ClientInfo& info);
    static std::optional<ClientInfo> ParseClientInfo(std::span<const std::uint8_t> datagram);

    static std::vector<std::uint8_t> BuildMute(const std::vector<PublishedEntry>& entries, std::uint8_t relayByte);
    static std::optional<std::vector<PublishedEntry>> ParseMute(std::span<const std::uint8_t> datagram);
    static std::optional<std::vector<PublishedEntry>> ParseMute(const Datagram& datagram);

    // Address token (relay -> client): the token, then the trailer. The client
    // echoes it as the last LAN peer entry of its client information there.
    static std::vector<std::uint8_t> BuildAddressToken(const Id& token, std::uint8_t relayByte);
    // The token of an address token packet; none for any other length or type.
    static std::optional<Id> ParseAddressToken(std::span<const std::uint8_t> datagram) noexcept;
    static std::optional<Id> ParseAddressToken(const Datagram& datagram) noexcept;

    static std::vector<std::uint8_t> BuildLanClientInfo(const LanClientInfo& info);
    static std::optional<LanClientInfo> ParseLanClientInfo(std::span<const std::uint8_t> datagram);
    static std::optional<LanClientInfo> ParseLanClientInfo(const Datagram& datagram);
};

}  // namespace Zorvik
