#pragma once
// The app's symmetric cipher. Byte formats are fixed: peers and stored
// recordings must agree on them.
//
// GCM message: ciphertext (n) | tag (16) | nonce (4). The 4-byte nonce is the
// whole GCM IV (GCM derives the pre-counter block by GHASH for IVs that are
// not 96 bits); no associated data.
//
// Older CBC message (32-byte keys): IV (16) | AES-256-CBC/PKCS7 of
// [L: u16 little-endian][payload: L][filler up to 128 payload bytes].
//
// A caller that handles many messages under one key keeps the handed-back
// cipher with its key and uses the cipher forms; a cipher serves one thread.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/crypto/AesGcm.h"

namespace Zorvik {

class AES {
public:
    static constexpr int KeySize = 128;
    static constexpr std::size_t TagLength = 16;
    static constexpr std::size_t NonceLength = 4;
    static constexpr std::size_t Overhead = TagLength + NonceLength;

    using Cipher = Engine::AesGcm;

    class Key {
    public:
        Key() = default;
        explicit Key(std::vector<std::uint8_t> bytes) : key(std::move(bytes)) {}
        // 32-byte keys mark the older CBC form.
        bool IsLegacy() const noexcept { return key.size() == 32; }
        const std::vector<std::uint8_t>& Export() const noexcept { return key; }
        static Key Import(std::vector<std::uint8_t> bytes) { return Key(std::move(bytes)); }

        std::vector<std::uint8_t> key;
    };

    // 16 bytes from the strong random source.
    static Key GenerateKey();

    // New-cipher forms: make a cipher for key and hand it back for reuse.
    static std::vector<std::uint8_t> Encrypt(std::span<const std::uint8_t> data, const Key& key,
                                             std::unique_ptr<Cipher>& cipher);
    static std::vector<std::uint8_t> Decrypt(std::span<const std::uint8_t> message, const Key& key,
                                             std::unique_ptr<Cipher>& cipher);
    // Cipher forms: same key, a fresh nonce (encrypt) or the message's (decrypt).
    static std::vector<std::uint8_t> Encrypt(std::span<const std::uint8_t> data, Cipher& cipher);
    static std::vector<std::uint8_t> Decrypt(std::span<const std::uint8_t> message, Cipher& cipher);
    // Forms that keep no cipher.
    static std::vector<std::uint8_t> Encrypt(std::span<const std::uint8_t> data, const Key& key);
    static std::vector<std::uint8_t> Decrypt(std::span<const std::uint8_t> message, const Key& key);

    // The older CBC form; throws on a wrong key, damage, or a length field
    // that the decrypted bytes do not hold.
    static std::vector<std::uint8_t> Decrypt_LegacyAES(std::span<const std::uint8_t> data,
                                                       std::span<const std::uint8_t> key);

    // One raw AES block over the 16 key bytes (key wrapping).
    static std::vector<std::uint8_t> EncryptKeyRaw(const Key& dataKey, const Key& encryptionKey);
    static Key DecryptKeyRaw(std::span<const std::uint8_t> data, const Key& encryptionKey);
};

}  // namespace Zorvik
