/*
 * Hands out OpenSSL cipher and digest objects from one table that is filled on the first request
 * and shared from then on. The AES accessors pick an entry by key length through KeyIndex, so a
 * bad length throws here. Callers borrow the pointers and must not free them.
 */
#include "platform/crypto/CryptoAlgorithms.h"

#include <string>

#include "platform/crypto/CryptoError.h"

namespace Engine {

namespace {

const EVP_CIPHER* FetchCipher(const char* name) {
    EVP_CIPHER* c = EVP_CIPHER_fetch(nullptr, name, nullptr);
    if (!c) throw CryptoError::FromOpenSsl(std::string("cipher not available: ") + name);
    return c;
}

// Its order must match the name lists in Algorithms: 24 bytes gives 1, the 192-bit entry.
int KeyIndex(std::size_t keyBytes) {
    switch (keyBytes) {
        case 16: return 0;
        case 24: return 1;
        case 32: return 2;
        default: throw CryptoError("AES key must be 16, 24 or 32 bytes, not " + std::to_string(keyBytes));
    }
}

struct Table {
    const EVP_CIPHER* gcm[3];
    const EVP_CIPHER* cbc[3];
    const EVP_CIPHER* ecb[3];
    const EVP_MD* sha256;
};

// Fetched on first use; lives until the process ends (never freed, never changed).
const Table& Algorithms() {
    // The language runs this once even with several threads. If a fetch throws, the table stays
    // unset and the next call tries again, so one missing algorithm makes every accessor throw.
    static const Table table = [] {
        Table t{};
        const char* gcm[] = {"AES-128-GCM", "AES-192-GCM", "AES-256-GCM"};
        const char* cbc[] = {"AES-128-CBC", "AES-192-CBC", "AES-256-CBC"};
        const char* ecb[] = {"AES-128-ECB", "AES-192-ECB", "AES-256-ECB"};
        for (int i = 0; i < 3; ++i) {
            t.gcm[i] = FetchCipher(gcm[i]);
            t.cbc[i] = FetchCipher(cbc[i]);
            t.ecb[i] = FetchCipher(ecb[i]);
        }
        t.sha256 = EVP_MD_fetch(nullptr, "SHA2-256", nullptr);
        if (!t.sha256) throw CryptoError::FromOpenSsl("digest not available: SHA2-256");
        return t;
    }();
    return table;
}

}  // namespace

const EVP_CIPHER* CryptoAlgorithms::AesGcm(std::size_t keyBytes) { return Algorithms().gcm[KeyIndex(keyBytes)]; }
const EVP_CIPHER* CryptoAlgorithms::AesCbc(std::size_t keyBytes) { return Algorithms().cbc[KeyIndex(keyBytes)]; }
const EVP_CIPHER* CryptoAlgorithms::AesEcb(std::size_t keyBytes) { return Algorithms().ecb[KeyIndex(keyBytes)]; }
const EVP_MD* CryptoAlgorithms::Sha256() { return Algorithms().sha256; }

}  // namespace Engine
