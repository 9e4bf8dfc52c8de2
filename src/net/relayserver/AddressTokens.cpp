/*
 * Builds and checks 16-byte address tokens with no record of those handed out. Issue writes the
 * time in seconds into the first four bytes and a truncated MAC into the other twelve. Check reads
 * that time back, tests its age and computes the MAC again through the same Mac method, so both
 * sides must feed it the same fields in the same order. The key is set in the constructor and not
 * changed afterwards.
 */
#include "net/relayserver/AddressTokens.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include <openssl/crypto.h>

#include "platform/crypto/HmacSha256.h"
#include "platform/crypto/SecureRandom.h"

namespace Zorvik {

AddressTokens::AddressTokens() { Engine::SecureRandom::Fill(m_key); }

AddressTokens::AddressTokens(std::span<const std::uint8_t, kKeySize> key) {
    std::copy(key.begin(), key.end(), m_key.begin());
}

std::uint32_t AddressTokens::Seconds(Clock::time_point now) noexcept {
    // Wraps after 136 years of uptime; ages are taken modulo 2^32.
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count());
}

std::array<std::uint8_t, 12> AddressTokens::Mac(const Engine::UdpEndpoint& e, const RelayPackets::Id& client,
                                                std::uint32_t issued) const {
    // The label keeps this MAC apart from another use of the same key over similar bytes. Changing
    // it, or the order of the fields below, voids the tokens already issued.
    static constexpr std::string_view kLabel = "zorvik address token";
    std::vector<std::uint8_t> message(kLabel.begin(), kLabel.end());
    message.push_back(static_cast<std::uint8_t>(e.Family()));
    if (e.Family() == AF_INET6) {
        const auto* six = reinterpret_cast<const sockaddr_in6*>(e.Sockaddr());
        message.insert(message.end(), six->sin6_addr.s6_addr, six->sin6_addr.s6_addr + 16);
    } else {
        const std::uint32_t a = e.IPv4Address();
        for (int shift = 24; shift >= 0; shift -= 8) message.push_back(static_cast<std::uint8_t>(a >> shift));
    }
    message.push_back(static_cast<std::uint8_t>(e.Port() >> 8));
    message.push_back(static_cast<std::uint8_t>(e.Port()));
    message.insert(message.end(), client.begin(), client.end());
    for (int shift = 0; shift < 32; shift += 8) message.push_back(static_cast<std::uint8_t>(issued >> shift));
    const auto full = Engine::HmacSha256::Compute(m_key, message);
    std::array<std::uint8_t, 12> mac{};
    std::copy_n(full.begin(), mac.size(), mac.begin());
    return mac;
}

AddressTokens::Token AddressTokens::Issue(const Engine::UdpEndpoint& to, const RelayPackets::Id& client,
                                          Clock::time_point now) const {
    const std::uint32_t issued = Seconds(now);
    Token token{};
    for (int i = 0; i < 4; ++i) token[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(issued >> (8 * i));
    const auto mac = Mac(to, client, issued);
    std::copy(mac.begin(), mac.end(), token.begin() + 4);
    return token;
}

bool AddressTokens::Check(const Token& token, const Engine::UdpEndpoint& from, const RelayPackets::Id& client,
                          Clock::time_point now) const {
    // Refused before Mac, which reads the address out of the endpoint.
    if (!from.IsValid()) return false;
    std::uint32_t issued = 0;
    for (int i = 0; i < 4; ++i) issued |= std::uint32_t{token[static_cast<std::size_t>(i)]} << (8 * i);
    // Unsigned: a token from the future has an age near 2^32.
    const std::uint32_t age = Seconds(now) - issued;
    // Issued at 100, a token passes at 160 (age 60) and fails at 161. Checked at 99, its age is
    // 4294967295, so it fails too.
    if (age > kLifetime_s) return false;
    const auto mac = Mac(from, client, issued);
    // Takes the same time wherever the bytes differ, so a wrong guess learns nothing from the
    // delay.
    return CRYPTO_memcmp(mac.data(), token.data() + 4, mac.size()) == 0;
}

}  // namespace Zorvik
