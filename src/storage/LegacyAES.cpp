/*
 * Packs a message as a 16-byte random IV followed by the AES-CBC encryption of a two-byte length,
 * the payload and zero filler. Decrypt reads the IV from the front, decrypts the rest and uses the
 * length to cut the filler off again. Both must agree on this layout, and nothing is kept between
 * calls.
 */
#include "storage/LegacyAES.h"

#include "platform/crypto/AesCbc.h"
#include "platform/crypto/SecureRandom.h"
#include "platform/engine/Debug.h"

namespace Zorvik {

std::vector<std::uint8_t> LegacyAES::GenerateKey() { return Engine::SecureRandom::Bytes(32); }

std::optional<std::vector<std::uint8_t>> LegacyAES::Encrypt(std::span<const std::uint8_t> key,
                                                            std::span<const std::uint8_t> plaintext) {
    if (plaintext.size() > MaxStream) return std::nullopt;
    const auto iv = Engine::SecureRandom::Bytes(16);
    if (iv.size() != 16) Engine::Debug::LogError("AES IV not 16 bytes");
    // Length, payload, then zero filler up to 128 payload bytes. (Zeros, not
    // leftovers of an earlier message: the filler is encrypted but still
    // should carry nothing.)
    std::vector<std::uint8_t> inner;
    inner.reserve(2 + std::max<std::size_t>(plaintext.size(), 128));
    // The length goes low byte first: 300 is stored as 0x2C, 0x01, which Decrypt reads back as 44
    // + 256.
    inner.push_back(static_cast<std::uint8_t>(plaintext.size()));
    inner.push_back(static_cast<std::uint8_t>(plaintext.size() >> 8));
    inner.insert(inner.end(), plaintext.begin(), plaintext.end());
    if (plaintext.size() < 128) inner.resize(2 + 128, 0);

    std::vector<std::uint8_t> out(iv.begin(), iv.end());
    // Leaves one block beyond the input for what Final may add; the real size is set afterwards
    // from n.
    out.resize(16 + inner.size() + 16);
    Engine::AesCbc cbc;
    cbc.Init(key, iv, true, true);
    std::size_t n = cbc.Update(inner, out.data() + 16);
    n += cbc.Final(out.data() + 16 + n);
    out.resize(16 + n);
    return out;
}

std::optional<std::vector<std::uint8_t>> LegacyAES::Decrypt(std::span<const std::uint8_t> key,
                                                            std::span<const std::uint8_t> ciphertext) {
    // The lower bound is the IV plus one cipher block, 16 + 16, so first(16) and subspan(16) stay
    // in range.
    if (ciphertext.size() > MaxStream || ciphertext.size() < 32) return std::nullopt;
    Engine::AesCbc cbc;
    cbc.Init(key, ciphertext.first(16), false, true);
    std::vector<std::uint8_t> plain(ciphertext.size());
    std::size_t n = cbc.Update(ciphertext.subspan(16), plain.data());
    n += cbc.Final(plain.data() + n);
    if (n < 2) {
        Engine::Debug::LogError("Crypto stream size mismatch");
        return std::nullopt;
    }
    const std::size_t L = plain[0] | (static_cast<std::size_t>(plain[1]) << 8);
    // n is at least 2 here, so the subtraction can't wrap. Surplus bytes are normal: a 5-byte
    // message carries 123 bytes of filler.
    if (n - 2 < L) {
        Engine::Debug::LogError("Crypto stream size mismatch");
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(plain.begin() + 2, plain.begin() + 2 + static_cast<std::ptrdiff_t>(L));
}

}  // namespace Zorvik
