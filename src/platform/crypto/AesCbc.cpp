/*
 * Wraps one OpenSSL context as a CBC stream. Init loads the key, IV and direction, and the context
 * then carries the chaining state and any partial block from one Update to the next until Final,
 * so calls must keep that order. OpenSSL failures are thrown.
 */
#include "platform/crypto/AesCbc.h"

#include <climits>

#include "platform/crypto/CryptoAlgorithms.h"
#include "platform/crypto/CryptoError.h"

namespace Engine {

AesCbc::AesCbc() : m_ctx(EVP_CIPHER_CTX_new()) {
    if (!m_ctx) throw CryptoError::FromOpenSsl("EVP_CIPHER_CTX_new");
}

void AesCbc::Init(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv, bool encrypt, bool padding) {
    if (iv.size() != kBlockSize) throw CryptoError("AES-CBC IV must be 16 bytes");
    if (EVP_CipherInit_ex2(m_ctx.get(), CryptoAlgorithms::AesCbc(key.size()), key.data(), iv.data(),
                           encrypt ? 1 : 0, nullptr) != 1)
        throw CryptoError::FromOpenSsl("AES-CBC set-up");
    EVP_CIPHER_CTX_set_padding(m_ctx.get(), padding ? 1 : 0);
}

std::size_t AesCbc::Update(std::span<const std::uint8_t> in, std::uint8_t* out) {
    if (in.empty()) return 0;
    // OpenSSL counts in int, and the output can be longer than the input by held-back bytes.
    if (in.size() > static_cast<std::size_t>(INT_MAX - 32)) throw CryptoError("AES-CBC input too long");
    int n = 0;
    if (EVP_CipherUpdate(m_ctx.get(), out, &n, in.data(), static_cast<int>(in.size())) != 1)
        throw CryptoError::FromOpenSsl("AES-CBC update");
    // May differ from the input length: encrypting 20 bytes from a fresh start returns 16 and
    // holds 4.
    return static_cast<std::size_t>(n);
}

std::size_t AesCbc::Final(std::uint8_t* out) {
    int n = 0;
    if (EVP_CipherFinal_ex(m_ctx.get(), out, &n) != 1) throw CryptoError::FromOpenSsl("AES-CBC final (bad padding)");
    return static_cast<std::size_t>(n);
}

}  // namespace Engine
