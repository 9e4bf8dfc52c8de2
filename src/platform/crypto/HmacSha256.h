#pragma once
// HMAC-SHA-256 in one call, on the shared SHA-256 algorithm.

#include <array>
#include <cstdint>
#include <span>

namespace Engine {

class HmacSha256 {
public:
    using Mac = std::array<std::uint8_t, 32>;

    // Throws CryptoError when OpenSSL fails.
    static Mac Compute(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message);
};

}  // namespace Engine
