/*
 * Encrypts and authenticates whole messages with AES-GCM, keeping one reusable OpenSSL context for
 * each direction. Encrypt and Decrypt both begin with Prepare, which builds the context on first
 * use and afterwards only loads the message's IV. Each then processes the data and finishes with
 * the tag. A tag mismatch is an ordinary false result, while other failures throw.
 */
#include "platform/crypto/AesGcm.h"

#include <openssl/err.h>

#include <climits>

#include "platform/crypto/CryptoAlgorithms.h"
#include "platform/crypto/CryptoError.h"

namespace Engine {

AesGcm::AesGcm(std::span<const std::uint8_t> key) : m_key(key.begin(), key.end()) {
    CryptoAlgorithms::AesGcm(m_key.size());  // rejects a bad key length now
}

EVP_CIPHER_CTX* AesGcm::Prepare(Direction& d, bool encrypt, std::span<const std::uint8_t> iv) {
    if (iv.empty() || iv.size() > 64) throw CryptoError("AES-GCM IV must be 1 to 64 bytes");
    if (!d.ctx) {
        CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
        if (!ctx) throw CryptoError::FromOpenSsl("EVP_CIPHER_CTX_new");
        if (EVP_CipherInit_ex2(ctx.get(), CryptoAlgorithms::AesGcm(m_key.size()), m_key.data(), nullptr,
                               encrypt ? 1 : 0, nullptr) != 1)
            throw CryptoError::FromOpenSsl("AES-GCM key set-up");
        // Stored only once the key is loaded, so a failed set-up leaves d.ctx null and the next
        // call starts again. The length of -1 matches no IV and forces the step below.
        d.ctx = std::move(ctx);
        d.ivLength = -1;
    }
    // The IV length must be set before the IV itself.
    if (d.ivLength != static_cast<int>(iv.size())) {
        if (EVP_CIPHER_CTX_ctrl(d.ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(iv.size()), nullptr) != 1)
            throw CryptoError::FromOpenSsl("AES-GCM IV length");
        d.ivLength = static_cast<int>(iv.size());
    }
    // Null cipher and key keep those already loaded; only the IV and the per-message state start
    // afresh. An IV must not be used twice for encryption under one key, and nothing here checks
    // that.
    if (EVP_CipherInit_ex2(d.ctx.get(), nullptr, nullptr, iv.data(), encrypt ? 1 : 0, nullptr) != 1)
        throw CryptoError::FromOpenSsl("AES-GCM IV set-up");
    return d.ctx.get();
}

void AesGcm::Encrypt(std::span<const std::uint8_t> iv, std::span<const std::uint8_t> plain, std::uint8_t* outCipher,
                     std::uint8_t* outTag) {
    if (plain.size() > static_cast<std::size_t>(INT_MAX)) throw CryptoError("AES-GCM message too long");
    EVP_CIPHER_CTX* ctx = Prepare(m_encrypt, true, iv);
    int n = 0;
    // An empty message skips this step and yields just a tag.
    if (!plain.empty() &&
        EVP_EncryptUpdate(ctx, outCipher, &n, plain.data(), static_cast<int>(plain.size())) != 1)
        throw CryptoError::FromOpenSsl("AES-GCM encrypt");
    int fin = 0;
    if (EVP_EncryptFinal_ex(ctx, outCipher + n, &fin) != 1) throw CryptoError::FromOpenSsl("AES-GCM encrypt final");
    // The tag exists only after the final call.
    if (EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), outTag) != 1)
        throw CryptoError::FromOpenSsl("AES-GCM tag");
}

bool AesGcm::Decrypt(std::span<const std::uint8_t> iv, std::span<const std::uint8_t> cipher,
                     std::span<const std::uint8_t> tag, std::uint8_t* outPlain) {
    if (tag.size() != kTagSize) throw CryptoError("AES-GCM tag must be 16 bytes");
    if (cipher.size() > static_cast<std::size_t>(INT_MAX)) throw CryptoError("AES-GCM message too long");
    EVP_CIPHER_CTX* ctx = Prepare(m_decrypt, false, iv);
    int n = 0;
    // Plaintext is written here before the tag has been checked, so outPlain is filled even when
    // the result is false.
    if (!cipher.empty() &&
        EVP_DecryptUpdate(ctx, outPlain, &n, cipher.data(), static_cast<int>(cipher.size())) != 1)
        throw CryptoError::FromOpenSsl("AES-GCM decrypt");
    // The expected tag must be in place before the final call, which does the comparison. The cast
    // is there because the control call takes a non-const pointer.
    if (EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize),
                            const_cast<std::uint8_t*>(tag.data())) != 1)
        throw CryptoError::FromOpenSsl("AES-GCM set tag");
    int fin = 0;
    const bool ok = EVP_DecryptFinal_ex(ctx, outPlain + n, &fin) == 1;
    // Keeps a mismatch from leaving an entry in OpenSSL's error queue, where a later failure could
    // pick it up.
    if (!ok) ERR_clear_error();
    return ok;
}

}  // namespace Engine
