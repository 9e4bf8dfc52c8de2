/*
 * Carries out the key exchange's RSA work on top of the platform key class. A key pair is
 * generated, the public key travels through Export and Import, and the peer encrypts short data
 * with it. Encrypt puts a length byte before the data, and Decrypt checks and removes it.
 */
#include "storage/RSA.h"

#include "platform/crypto/Base64.h"
#include "platform/crypto/CryptoError.h"

namespace Zorvik {

std::string RSA::PublicKey::Export() const { return Engine::Base64::Encode(key.PublicSpkiDer()); }

RSA::PublicKey RSA::PublicKey::Import(std::string_view text) {
    PublicKey k;
    k.key = Engine::RsaKey::FromSpkiDer(Engine::Base64::Decode(text));
    return k;
}

// Fills the public key from the private key's public DER structure, the same form Import reads, so
// the two objects are separate keys.
void RSA::GenerateKeyPair(PublicKey& publicKey, PrivateKey& privateKey) {
    privateKey.key = Engine::RsaKey::Generate(KeySize);
    publicKey.key = Engine::RsaKey::FromSpkiDer(privateKey.key.PublicSpkiDer());
}

std::vector<std::uint8_t> RSA::Encrypt(std::span<const std::uint8_t> data, const PublicKey& key) {
    if (data.size() > MaxData)
        throw Engine::CryptoError("RSA data too long: " + std::to_string(data.size()) + " > " + std::to_string(MaxData));
    std::vector<std::uint8_t> block;
    block.reserve(data.size() + 1);
    // The cast loses nothing because MaxData is below 256. Three data bytes give the 4-byte block
    // [3][a][b][c], and empty data gives [0].
    block.push_back(static_cast<std::uint8_t>(data.size()));
    block.insert(block.end(), data.begin(), data.end());
    return key.key.OaepSha256Encrypt(block);
}

std::vector<std::uint8_t> RSA::Decrypt(std::span<const std::uint8_t> data, const PrivateKey& key) {
    const auto block = key.key.OaepSha256Decrypt(data);
    // n comes from decrypted data: it must fit in what was decrypted.
    if (block.empty() || block[0] > block.size() - 1)
        throw Engine::CryptoError("RSA block shorter than its length byte");
    // Bytes after the first n are ignored: [2][a][b][c] yields a, b. An n of 0 yields an empty
    // vector.
    return std::vector<std::uint8_t>(block.begin() + 1, block.begin() + 1 + block[0]);
}

std::vector<std::uint8_t> RSA::MakeSignature(std::span<const std::uint8_t> data, const PrivateKey& key) {
    return key.key.PssSha256Sign(data, SaltLength);
}

bool RSA::VerifySignature(std::span<const std::uint8_t> data, std::span<const std::uint8_t> signature,
                          const PublicKey& key) {
    // The salt length must equal the one used in MakeSignature, so both take the same constant.
    return key.key.PssSha256Verify(data, signature, SaltLength);
}

}  // namespace Zorvik
