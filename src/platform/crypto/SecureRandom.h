#pragma once
// Bytes from OpenSSL's cryptographically strong generator.

#include <cstdint>
#include <span>
#include <vector>

namespace Engine {

class SecureRandom {
public:
    // Throws CryptoError when the generator cannot deliver.
    static void Fill(std::span<std::uint8_t> out);
    static std::vector<std::uint8_t> Bytes(std::size_t count);
};

}  // namespace Engine
