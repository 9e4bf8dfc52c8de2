#pragma once
// AES-GCM under one key, with an IV of any length (GCM derives the pre-counter
// block by GHASH for IVs that are not 96 bits) and a 16-byte tag, no AAD.
// One OpenSSL context per direction, made on first use and re-initialised per
// message with only the new IV, so a stream of packets allocates nothing.
// Not for use by two threads at once.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/crypto/OpenSslHandles.h"

namespace Engine {

class AesGcm {
public:
    static constexpr std::size_t kTagSize = 16;

    // key: 16, 24 or 32 bytes.
    explicit AesGcm(std::span<const std::uint8_t> key);

    const std::vector<std::uint8_t>& Key() const noexcept { return m_key; }

    // Writes plain.size() bytes of ciphertext to outCipher and the tag to outTag.
    void Encrypt(std::span<const std::uint8_t> iv, std::span<const std::uint8_t> plain, std::uint8_t* outCipher,
                 std::uint8_t* outTag);
    // Writes cipher.size() bytes to outPlain; false when the tag does not match
    // (outPlain then holds nothing the caller may use).
    [[nodiscard]] bool Decrypt(std::span<const std::uint8_t> iv, std::span<const std::uint8_t> cipher,
                               std::span<const std::uint8_t> tag, std::uint8_t* outPlain);

private:
    struct Direction {
        CipherCtxPtr ctx;
        int ivLength = -1;
    };
    EVP_CIPHER_CTX* Prepare(Direction& d, bool encrypt, std::span<const std::uint8_t> iv);

    std::vector<std::uint8_t> m_key;
    Direction m_encrypt;
    Direction m_decrypt;
};

}  // namespace Engine
