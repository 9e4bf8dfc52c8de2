#pragma once
// The raw AES block cipher: one 16-byte block in, one out, no mode, no padding.

#include <array>
#include <cstdint>
#include <span>

namespace Engine {

class AesBlock {
public:
    using Block = std::array<std::uint8_t, 16>;

    // key: 16, 24 or 32 bytes.
    static Block Encrypt(std::span<const std::uint8_t> key, const Block& in);
    static Block Decrypt(std::span<const std::uint8_t> key, const Block& in);
};

}  // namespace Engine
