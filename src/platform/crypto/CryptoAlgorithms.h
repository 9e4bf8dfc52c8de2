#pragma once
// Algorithms fetched from the default provider once per process and shared:
// fetching is costly (a provider look-up with locks), the fetched objects are
// immutable and safe to use from any thread.

#include <openssl/evp.h>

#include <cstddef>

namespace Engine {

class CryptoAlgorithms {
public:
    // AES-GCM for a key of 16, 24 or 32 bytes; throws CryptoError otherwise.
    static const EVP_CIPHER* AesGcm(std::size_t keyBytes);
    // AES-CBC (PKCS7 padding unless turned off on the context).
    static const EVP_CIPHER* AesCbc(std::size_t keyBytes);
    // The raw block cipher (ECB of one block, no padding).
    static const EVP_CIPHER* AesEcb(std::size_t keyBytes);
    static const EVP_MD* Sha256();
};

}  // namespace Engine
