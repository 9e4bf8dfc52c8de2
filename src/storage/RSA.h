#pragma once
// RSA-1024 for the peer key exchange: OAEP (SHA-256, MGF1-SHA-256, empty
// label) over the block [n][n data bytes], and PSS signatures (SHA-256,
// MGF1-SHA-256, salt 32). Public keys travel as Base64 of the DER X.509
// SubjectPublicKeyInfo. Private keys never leave the process.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crypto/RsaKey.h"

namespace Zorvik {

class RSA {
public:
    static constexpr int KeySize = 1024;
    // OAEP with SHA-256 carries 62 bytes under a 1024-bit key, one of which is n.
    static constexpr std::size_t MaxData = 61;
    static constexpr int SaltLength = 32;

    class PublicKey {
    public:
        std::string Export() const;
        // Throws on text that is not Base64 or not an RSA public-key structure.
        static PublicKey Import(std::string_view text);

        Engine::RsaKey key;
    };

    class PrivateKey {
    public:
        Engine::RsaKey key;
    };

    // Slow (seconds on a phone): callers run it on a thread of their own.
    static void GenerateKeyPair(PublicKey& publicKey, PrivateKey& privateKey);

    // 128 bytes; throws for more than 61 bytes of data.
    static std::vector<std::uint8_t> Encrypt(std::span<const std::uint8_t> data, const PublicKey& key);
    // Throws when the block does not decode, or its n is more than it holds.
    static std::vector<std::uint8_t> Decrypt(std::span<const std::uint8_t> data, const PrivateKey& key);
    static std::vector<std::uint8_t> MakeSignature(std::span<const std::uint8_t> data, const PrivateKey& key);
    static bool VerifySignature(std::span<const std::uint8_t> data, std::span<const std::uint8_t> signature,
                                const PublicKey& key);
};

}  // namespace Zorvik
