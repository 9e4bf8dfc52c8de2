#pragma once
// The tokens by which an endpoint shows a relay that it receives what the
// relay sends it (address validation, as QUIC does it: RFC 9000 section 8).
// The relay sends an endpoint that has not shown it a token (type 12); the
// relay client echoes it as the last entry of its client information's LAN
// peer list. Until one comes back, nothing the relay sends that endpoint
// (replies, lists, forwarded data) goes beyond three times what it received
// from it (ReplyBudget).
//
// Stateless: a token is its issue time and a MAC, under a key of this
// process, of the endpoint (family, address, port), the client id the
// endpoint named and that time, so the relay keeps nothing for an endpoint
// it sent one to. Layout (16 bytes, the size of an id):
//   uint32 issue time (seconds of the relay's clock, little-endian)
//   | first 12 bytes of HMAC-SHA-256(key, "zorvik address token" | endpoint | client id | issue time)
// A token is good for kLifetime_s after its issue time, and never before it.

#include <array>
#include <chrono>
#include <cstdint>
#include <span>

#include "net/transport/RelayPackets.h"
#include "platform/net/UdpEndpoint.h"

namespace Zorvik {

class AddressTokens {
public:
    using Clock = std::chrono::steady_clock;
    using Token = RelayPackets::Id;
    static constexpr std::uint32_t kLifetime_s = 60;
    static constexpr std::size_t kKeySize = 32;

    // A fresh random key.
    AddressTokens();
    explicit AddressTokens(std::span<const std::uint8_t, kKeySize> key);

    Token Issue(const Engine::UdpEndpoint& to, const RelayPackets::Id& client, Clock::time_point now) const;
    // Whether token is one Issue gave this endpoint and client id within the
    // lifetime before now.
    bool Check(const Token& token, const Engine::UdpEndpoint& from, const RelayPackets::Id& client,
               Clock::time_point now) const;

private:
    static std::uint32_t Seconds(Clock::time_point now) noexcept;
    std::array<std::uint8_t, 12> Mac(const Engine::UdpEndpoint& e, const RelayPackets::Id& client,
                                     std::uint32_t issued) const;
    std::array<std::uint8_t, kKeySize> m_key{};
};

}  // namespace Zorvik
