/*
 * Creates RSA keys, by generation or from a public DER form, and runs OAEP and PSS operations on
 * them through OpenSSL's EVP interface. The two factories also set the flag that says whether the
 * private half is present, and decryption and signing test it first. Each operation then takes the
 * key through Get(), which rejects a default-constructed object, and builds a fresh context:
 * initialise, set the padding, run.
 */
#include "platform/crypto/RsaKey.h"

#include <openssl/err.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <climits>

#include "platform/crypto/CryptoAlgorithms.h"
#include "platform/crypto/CryptoError.h"
#include "platform/crypto/OpenSslHandles.h"

namespace Engine {

namespace {

// Takes ownership of key. Should the shared_ptr fail to allocate its control block, it still frees
// the key before throwing.
std::shared_ptr<EVP_PKEY> Share(EVP_PKEY* key) { return std::shared_ptr<EVP_PKEY>(key, EVP_PKEY_free); }

PkeyCtxPtr NewCtx(EVP_PKEY* key) {
    PkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
    if (!ctx) throw CryptoError::FromOpenSsl("EVP_PKEY_CTX_new_from_pkey");
    return ctx;
}

// Call it after the encrypt or decrypt init, which the padding settings depend on. Both sides must
// use the same two hashes, or the block does not decode.
void SetOaep(EVP_PKEY_CTX* ctx) {
    if (EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_OAEP_PADDING) <= 0 ||
        EVP_PKEY_CTX_set_rsa_oaep_md(ctx, CryptoAlgorithms::Sha256()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_mgf1_md(ctx, CryptoAlgorithms::Sha256()) <= 0)
        throw CryptoError::FromOpenSsl("RSA OAEP set-up");
}

// Sets no message digest, since the digest init that produced ctx has already chosen SHA-256. The
// salt length must suit both signer and verifier.
void SetPss(EVP_PKEY_CTX* ctx, int saltLength) {
    if (EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PSS_PADDING) <= 0 ||
        EVP_PKEY_CTX_set_rsa_mgf1_md(ctx, CryptoAlgorithms::Sha256()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_pss_saltlen(ctx, saltLength) <= 0)
        throw CryptoError::FromOpenSsl("RSA PSS set-up");
}

}  // namespace

EVP_PKEY* RsaKey::Get() const {
    if (!m_key) throw CryptoError("RSA key is empty");
    return m_key.get();
}

RsaKey RsaKey::Generate(unsigned bits) {
    PkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) <= 0 || EVP_PKEY_CTX_set_rsa_keygen_bits(ctx.get(), static_cast<int>(bits)) <= 0)
        throw CryptoError::FromOpenSsl("RSA key generation set-up");
    EVP_PKEY* key = nullptr;
    if (EVP_PKEY_generate(ctx.get(), &key) <= 0) throw CryptoError::FromOpenSsl("RSA key generation");
    return RsaKey(Share(key), true);
}

RsaKey RsaKey::FromSpkiDer(std::span<const std::uint8_t> der) {
    if (der.empty() || der.size() > static_cast<std::size_t>(LONG_MAX)) throw CryptoError("public key is empty");
    const unsigned char* p = der.data();
    PkeyPtr key(d2i_PUBKEY(nullptr, &p, static_cast<long>(der.size())));
    if (!key) throw CryptoError::FromOpenSsl("not a SubjectPublicKeyInfo");
    // d2i_PUBKEY moves p past what it parsed, so p equals the end only when the whole input was
    // one key; a single extra byte is refused.
    if (p != der.data() + der.size()) throw CryptoError("trailing bytes after SubjectPublicKeyInfo");
    if (!EVP_PKEY_is_a(key.get(), "RSA")) throw CryptoError("not an RSA public key");
    return RsaKey(Share(key.release()), false);
}

// Throws on an empty key, as do the other operations that go through Get().
std::size_t RsaKey::Size() const { return static_cast<std::size_t>(EVP_PKEY_get_size(Get())); }

std::vector<std::uint8_t> RsaKey::PublicSpkiDer() const {
    unsigned char* out = nullptr;
    // With a null out pointer OpenSSL allocates the buffer itself, hence the OPENSSL_free below.
    // Only the public half is written, even for a pair.
    const int n = i2d_PUBKEY(Get(), &out);
    if (n <= 0) throw CryptoError::FromOpenSsl("i2d_PUBKEY");
    std::vector<std::uint8_t> der(out, out + n);
    OPENSSL_free(out);
    return der;
}

std::vector<std::uint8_t> RsaKey::OaepSha256Encrypt(std::span<const std::uint8_t> data) const {
    PkeyCtxPtr ctx = NewCtx(Get());
    if (EVP_PKEY_encrypt_init(ctx.get()) <= 0) throw CryptoError::FromOpenSsl("RSA encrypt set-up");
    SetOaep(ctx.get());
    std::size_t len = 0;
    // A null output asks for the size only. OAEP with SHA-256 costs 66 bytes of the modulus, so a
    // 128-byte key takes at most 62 bytes of data; longer input ends in a throw.
    if (EVP_PKEY_encrypt(ctx.get(), nullptr, &len, data.data(), data.size()) <= 0)
        throw CryptoError::FromOpenSsl("RSA encrypt");
    std::vector<std::uint8_t> out(len);
    if (EVP_PKEY_encrypt(ctx.get(), out.data(), &len, data.data(), data.size()) <= 0)
        throw CryptoError::FromOpenSsl("RSA encrypt");
    out.resize(len);
    return out;
}

std::vector<std::uint8_t> RsaKey::OaepSha256Decrypt(std::span<const std::uint8_t> data) const {
    if (!m_private) throw CryptoError("RSA decrypt needs a private key");
    PkeyCtxPtr ctx = NewCtx(Get());
    if (EVP_PKEY_decrypt_init(ctx.get()) <= 0) throw CryptoError::FromOpenSsl("RSA decrypt set-up");
    SetOaep(ctx.get());
    std::size_t len = 0;
    if (EVP_PKEY_decrypt(ctx.get(), nullptr, &len, data.data(), data.size()) <= 0)
        throw CryptoError::FromOpenSsl("RSA decrypt");
    std::vector<std::uint8_t> out(len);
    if (EVP_PKEY_decrypt(ctx.get(), out.data(), &len, data.data(), data.size()) <= 0)
        throw CryptoError::FromOpenSsl("RSA decrypt");
    // The first call gives an upper bound and the second the true length: with a 128-byte modulus
    // and a 16-byte message, out shrinks from 128 to 16.
    out.resize(len);
    return out;
}

std::vector<std::uint8_t> RsaKey::PssSha256Sign(std::span<const std::uint8_t> data, int saltLength) const {
    if (!m_private) throw CryptoError("RSA signing needs a private key");
    MdCtxPtr md(EVP_MD_CTX_new());
    EVP_PKEY_CTX* pctx = nullptr;  // owned by md
    if (!md || EVP_DigestSignInit_ex(md.get(), &pctx, "SHA2-256", nullptr, nullptr, Get(), nullptr) <= 0)
        throw CryptoError::FromOpenSsl("RSA sign set-up");
    // pctx exists only once the init has succeeded, and the padding must be in place before the
    // first EVP_DigestSign, the size query included.
    SetPss(pctx, saltLength);
    std::size_t len = 0;
    if (EVP_DigestSign(md.get(), nullptr, &len, data.data(), data.size()) <= 0)
        throw CryptoError::FromOpenSsl("RSA sign");
    std::vector<std::uint8_t> sig(len);
    if (EVP_DigestSign(md.get(), sig.data(), &len, data.data(), data.size()) <= 0)
        throw CryptoError::FromOpenSsl("RSA sign");
    sig.resize(len);
    return sig;
}

bool RsaKey::PssSha256Verify(std::span<const std::uint8_t> data, std::span<const std::uint8_t> signature,
                             int saltLength) const {
    MdCtxPtr md(EVP_MD_CTX_new());
    EVP_PKEY_CTX* pctx = nullptr;
    if (!md || EVP_DigestVerifyInit_ex(md.get(), &pctx, "SHA2-256", nullptr, nullptr, Get(), nullptr) <= 0)
        throw CryptoError::FromOpenSsl("RSA verify set-up");
    SetPss(pctx, saltLength);
    const int rc = EVP_DigestVerify(md.get(), signature.data(), signature.size(), data.data(), data.size());
    // Drops the reasons a failed check may have queued, so that a later error on this thread does
    // not report them.
    ERR_clear_error();
    // Both 0 and a negative result count as a signature that does not verify; only set-up failures
    // throw.
    return rc == 1;
}

}  // namespace Engine
