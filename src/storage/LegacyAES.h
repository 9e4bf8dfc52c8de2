#pragma once
// Writer and reader of the older AES-256-CBC message form (see AES.h); kept
// for the form's sake, nothing in the app calls it.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Zorvik {

class LegacyAES {
public:
    static constexpr std::size_t MaxStream = 2048;

    // 32 random bytes.
    static std::vector<std::uint8_t> GenerateKey();
    // Nothing for a plaintext longer than 2048 bytes.
    static std::optional<std::vector<std::uint8_t>> Encrypt(std::span<const std::uint8_t> key,
                                                            std::span<const std::uint8_t> plaintext);
    // Nothing for a message longer than 2048 bytes or one that holds fewer
    // payload bytes than its length field ("Crypto stream size mismatch").
    static std::optional<std::vector<std::uint8_t>> Decrypt(std::span<const std::uint8_t> key,
                                                            std::span<const std::uint8_t> ciphertext);
};

}  // namespace Zorvik
