#pragma once
// An RSA key (public, or a pair) with the operations the key exchange needs:
// OAEP and PSS over SHA-256 with MGF1-SHA-256, and the X.509
// SubjectPublicKeyInfo (DER) form of the public half. Copies share the
// immutable key; every operation makes its own context, so any thread may use
// a key at any time. Private-key operations are blinded (OpenSSL's default).

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <openssl/evp.h>

namespace Engine {

class RsaKey {
public:
    RsaKey() = default;

    // A new key pair with public exponent 65537 from OpenSSL's strong source.
    static RsaKey Generate(unsigned bits);
    // Parses a DER SubjectPublicKeyInfo holding an RSA key; throws CryptoError
    // on anything else (other key kinds, bad DER, trailing bytes).
    static RsaKey FromSpkiDer(std::span<const std::uint8_t> der);

    bool Valid() const noexcept { return static_cast<bool>(m_key); }
    bool HasPrivate() const noexcept { return m_private; }
    // Modulus size in bytes (128 for RSA-1024).
    std::size_t Size() const;

    std::vector<std::uint8_t> PublicSpkiDer() const;

    std::vector<std::uint8_t> OaepSha256Encrypt(std::span<const std::uint8_t> data) const;
    // Throws CryptoError when the block does not decode (wrong key, damage).
    std::vector<std::uint8_t> OaepSha256Decrypt(std::span<const std::uint8_t> data) const;

    std::vector<std::uint8_t> PssSha256Sign(std::span<const std::uint8_t> data, int saltLength) const;
    bool PssSha256Verify(std::span<const std::uint8_t> data, std::span<const std::uint8_t> signature,
                         int saltLength) const;

private:
    RsaKey(std::shared_ptr<EVP_PKEY> key, bool hasPrivate) : m_key(std::move(key)), m_private(hasPrivate) {}
    EVP_PKEY* Get() const;

    std::shared_ptr<EVP_PKEY> m_key;
    bool m_private = false;
};

}  // namespace Engine
