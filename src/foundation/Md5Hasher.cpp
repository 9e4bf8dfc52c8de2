/*
 * Computes MD5 digests through OpenSSL's EVP interface, with the algorithm and context obtained
 * once in the constructor and used again by each ComputeHash.
 */
#include "foundation/Md5Hasher.h"

#include <stdexcept>

#include "platform/engine/Runtime.h"

namespace Zorvik {

Md5Hasher::Md5Hasher() : m_md(EVP_MD_fetch(nullptr, "MD5", nullptr)), m_ctx(EVP_MD_CTX_new()) {
    if (!m_md || !m_ctx) {
        // The destructor does not run when a constructor throws, so both are freed here; either
        // may be null, which OpenSSL's free functions accept.
        EVP_MD_CTX_free(m_ctx);
        EVP_MD_free(m_md);
        throw std::runtime_error("RelayNode: MD5 is not available");
    }
}

Md5Hasher::~Md5Hasher() {
    EVP_MD_CTX_free(m_ctx);
    EVP_MD_free(m_md);
}

Md5Hasher& Md5Hasher::ForRuntime() { return Engine::Runtime::Get().Service<Md5Hasher>(); }

Md5Hasher::Digest Md5Hasher::ComputeHash(std::span<const std::uint8_t> bytes) {
    Digest out{};
    unsigned int size = 0;
    // Init resets the context, so a digest that failed midway does not affect the next one.
    if (EVP_DigestInit_ex2(m_ctx, m_md, nullptr) != 1 || EVP_DigestUpdate(m_ctx, bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(m_ctx, out.data(), &size) != 1 || size != out.size())
        throw std::runtime_error("RelayNode: MD5 digest failed");
    return out;
}

}  // namespace Zorvik
