#pragma once
// Byte layouts that pass between relays, their master and tools (clients
// neither send nor read them): the heartbeat a relay sends its master (4)
// and the live metrics request and answer (9, 10). Integers little-endian,
// trailer as every relay packet. Layouts: RELAY.md "Relay fleet".

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Zorvik {

class RelayFleetPackets {
public:
    static constexpr std::size_t kMacSize = 16;
    // A metrics request is padded to this size with its trailer, so the
    // answer is never larger than the request (no amplifier toward a forged
    // address).
    static constexpr std::size_t kMetricsPacketSize = 72;

    struct Heartbeat {
        std::int32_t configId = 0;      // the list the relay holds
        std::string address;            // numeric address its relay ports are at
        std::vector<std::uint16_t> ports;
        std::uint32_t clients = 0;
        std::uint32_t streams = 0;
        std::uint32_t load = 0;         // datagrams received in the last second
        std::uint64_t sequence = 0;     // grows with every heartbeat (milliseconds)
    };

    enum class Role : std::uint8_t { Master = 1, Relay = 2, Both = 3 };
    struct Metrics {
        std::uint32_t token = 0;          // the request's, echoed
        Role role = Role::Relay;
        std::int32_t configId = 0;
        std::uint32_t relaysListed = 0;
        std::uint32_t clients = 0;
        std::uint32_t streams = 0;
        std::uint32_t upstream = 0;       // streams subscribed at other relays
        std::uint64_t received = 0;       // datagrams received
        std::uint64_t forwarded = 0;      // data deliveries
        std::uint64_t crossForwarded = 0; // of them, to other relays
        std::uint64_t fromRelays = 0;     // data received from other relays
        std::uint64_t senderDropped = 0;
    };

    // The MAC is the first 16 bytes of HMAC-SHA-256 under `key` of the body
    // before it; all zero when the key is empty.
    static std::vector<std::uint8_t> BuildHeartbeat(const Heartbeat& beat, std::span<const std::uint8_t> key);
    // None when malformed; `macValid` tells whether the MAC matches `key`.
    static std::optional<Heartbeat> ParseHeartbeat(std::span<const std::uint8_t> datagram,
                                                   std::span<const std::uint8_t> key, bool& macValid);

    // The token comes back in the answer, telling answers to earlier requests apart.
    static std::vector<std::uint8_t> BuildMetricsRequest(std::uint32_t token = 0);
    // The token of a metrics request; none when it is not one or is too short.
    static std::optional<std::uint32_t> ParseMetricsRequest(std::span<const std::uint8_t> datagram) noexcept;
    static std::vector<std::uint8_t> BuildMetrics(const Metrics& metrics);
    static std::optional<Metrics> ParseMetrics(std::span<const std::uint8_t> datagram);
};

}  // namespace Zorvik
