/*
 * Encrypts and decrypts byte messages with AES-GCM, reads the older CBC messages and wraps one key
 * with another. The GCM overloads that take a key build a cipher and pass on to the cipher forms,
 * which do the framing. Failures are thrown as CryptoError, so a returned vector is a complete
 * result.
 */
#include "storage/AES.h"

#include <algorithm>
#include <string>

#include "platform/crypto/AesBlock.h"
#include "platform/crypto/AesCbc.h"
#include "platform/crypto/CryptoError.h"
#include "platform/crypto/SecureRandom.h"
#include "storage/Nonce.h"

namespace Zorvik {

namespace {

constexpr std::size_t kLegacyIv = 16;
// Payloads below this count as 128 when the cipher length is worked out. L = 100 gives (128 + 18)
// / 16 * 16 = 144: 2 length bytes and 128 payload bytes, padded to the next block. Adding 18 also
// covers a full padding block: L = 142 fills 144 bytes exactly and gives 160.
constexpr std::size_t kLegacyMinPayload = 128;

// Ciphertext length of an older CBC message whose payload length is L.
std::size_t LegacyCipherLength(std::size_t L) { return (std::max(L, kLegacyMinPayload) + 18) / 16 * 16; }

void BlockSizeCheck(std::size_t n) {
    if (n != 16) throw Engine::CryptoError("Block size " + std::to_string(16) + " != key size " + std::to_string(n));
}

}  // namespace

// 16 bytes, so IsLegacy is false for a generated key.
AES::Key AES::GenerateKey() { return Key(Engine::SecureRandom::Bytes(16)); }

std::vector<std::uint8_t> AES::Encrypt(std::span<const std::uint8_t> data, Cipher& cipher) {
    const auto nonce = Nonce::GetNext();
    // For 100 data bytes the ciphertext takes 0 to 99, the tag 100 to 115 and the nonce 116 to
    // 119, 120 bytes in all.
    std::vector<std::uint8_t> out(data.size() + Overhead);
    cipher.Encrypt(nonce, data, out.data(), out.data() + data.size());
    std::copy(nonce.begin(), nonce.end(), out.begin() + static_cast<std::ptrdiff_t>(data.size() + TagLength));
    return out;
}

std::vector<std::uint8_t> AES::Decrypt(std::span<const std::uint8_t> message, Cipher& cipher) {
    // Must precede the subtraction below, which would wrap around for a shorter message. Exactly
    // 20 bytes is valid and stands for empty data.
    if (message.size() < Overhead) throw Engine::CryptoError("AES-GCM message shorter than 20 bytes");
    const std::size_t n = message.size() - Overhead;
    std::vector<std::uint8_t> out(n);
    if (!cipher.Decrypt(message.subspan(n + TagLength, NonceLength), message.first(n), message.subspan(n, TagLength),
                        out.data()))
        throw Engine::CryptoError("AES-GCM authentication failed");
    return out;
}

std::vector<std::uint8_t> AES::Encrypt(std::span<const std::uint8_t> data, const Key& key,
                                       std::unique_ptr<Cipher>& cipher) {
    // Replaces whatever cipher the caller passed in, so this form is for the first message under a
    // key.
    cipher = std::make_unique<Cipher>(key.key);
    return Encrypt(data, *cipher);
}

std::vector<std::uint8_t> AES::Decrypt(std::span<const std::uint8_t> message, const Key& key,
                                       std::unique_ptr<Cipher>& cipher) {
    cipher = std::make_unique<Cipher>(key.key);
    return Decrypt(message, *cipher);
}

std::vector<std::uint8_t> AES::Encrypt(std::span<const std::uint8_t> data, const Key& key) {
    Cipher cipher(key.key);
    return Encrypt(data, cipher);
}

std::vector<std::uint8_t> AES::Decrypt(std::span<const std::uint8_t> message, const Key& key) {
    Cipher cipher(key.key);
    return Decrypt(message, cipher);
}

std::vector<std::uint8_t> AES::Decrypt_LegacyAES(std::span<const std::uint8_t> data,
                                                 std::span<const std::uint8_t> key) {
    // The IV and 17 ciphertext bytes give the first plaintext block, which
    // holds L.
    if (data.size() < kLegacyIv + 17) throw Engine::CryptoError("AES-CBC message too short");
    Engine::AesCbc cbc;
    cbc.Init(key, data.first(kLegacyIv), false, true);
    std::vector<std::uint8_t> plain(data.size() + 16);
    // With padding on, a CBC decryptor holds back the last full block until more input comes; the
    // 17th byte releases the first block.
    std::size_t got = cbc.Update(data.subspan(kLegacyIv, 17), plain.data());
    if (got < 2) throw Engine::CryptoError("AES-CBC first block missing");
    // Low byte first: 0x2C 0x01 is 44 + 256 = 300, for which LegacyCipherLength gives 304.
    const std::size_t L = plain[0] | (static_cast<std::size_t>(plain[1]) << 8);
    const std::size_t total = LegacyCipherLength(L);
    // L comes from decrypted data: the message must hold the ciphertext it
    // implies, and the plaintext the payload it claims.
    if (total > data.size() - kLegacyIv) throw Engine::CryptoError("AES-CBC message shorter than its length field");
    // The total is at least 144, so taking off the 17 bytes already fed cannot wrap. Bytes beyond
    // the total are ignored.
    got += cbc.Update(data.subspan(kLegacyIv + 17, total - 17), plain.data() + got);
    got += cbc.Final(plain.data() + got);
    if (got < 2 + L) throw Engine::CryptoError("AES-CBC payload shorter than its length field");
    return std::vector<std::uint8_t>(plain.begin() + 2, plain.begin() + 2 + static_cast<std::ptrdiff_t>(L));
}

std::vector<std::uint8_t> AES::EncryptKeyRaw(const Key& dataKey, const Key& encryptionKey) {
    // Checked before the copy, which would overrun the fixed block if given a longer key.
    BlockSizeCheck(dataKey.key.size());
    Engine::AesBlock::Block in{};
    std::copy(dataKey.key.begin(), dataKey.key.end(), in.begin());
    const auto out = Engine::AesBlock::Encrypt(encryptionKey.key, in);
    return std::vector<std::uint8_t>(out.begin(), out.end());
}

AES::Key AES::DecryptKeyRaw(std::span<const std::uint8_t> data, const Key& encryptionKey) {
    BlockSizeCheck(data.size());
    Engine::AesBlock::Block in{};
    std::copy(data.begin(), data.end(), in.begin());
    const auto out = Engine::AesBlock::Decrypt(encryptionKey.key, in);
    return Key(std::vector<std::uint8_t>(out.begin(), out.end()));
}

}  // namespace Zorvik
