/*
 * Wraps one OpenSSL digest context that is initialised on construction and can be restarted with
 * Reset, even halfway through a message. Hash runs the whole sequence on a local context, so it
 * shares no state.
 */
#include "platform/crypto/Sha256Context.h"

#include "platform/crypto/CryptoAlgorithms.h"
#include "platform/crypto/CryptoError.h"

namespace Engine {

Sha256Context::Sha256Context() : m_ctx(EVP_MD_CTX_new()) {
    if (!m_ctx) throw CryptoError::FromOpenSsl("EVP_MD_CTX_new");
    Reset();
}

void Sha256Context::Reset() {
    if (EVP_DigestInit_ex2(m_ctx.get(), CryptoAlgorithms::Sha256(), nullptr) != 1)
        throw CryptoError::FromOpenSsl("SHA-256 init");
}

void Sha256Context::Update(std::span<const std::uint8_t> bytes) {
    // Adding nothing leaves the digest unchanged, and an empty span may carry a null pointer.
    if (bytes.empty()) return;
    if (EVP_DigestUpdate(m_ctx.get(), bytes.data(), bytes.size()) != 1) throw CryptoError::FromOpenSsl("SHA-256 update");
}

Sha256Context::Digest Sha256Context::Finish() {
    Digest d{};
    unsigned int n = 0;
    // Finalising ends the context's current run, which is why Reset must come before the next
    // Update.
    if (EVP_DigestFinal_ex(m_ctx.get(), d.data(), &n) != 1 || n != d.size())
        throw CryptoError::FromOpenSsl("SHA-256 final");
    return d;
}

Sha256Context::Digest Sha256Context::Hash(std::span<const std::uint8_t> bytes) {
    Sha256Context c;
    c.Update(bytes);
    return c.Finish();
}

}  // namespace Engine
