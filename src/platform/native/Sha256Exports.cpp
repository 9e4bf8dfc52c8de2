// The library's SHA-256 contexts over OpenSSL's EVP digest.

#include <openssl/evp.h>

#include <cstdint>
#include <new>

#include "platform/native/ZorvikNative.h"

namespace {

struct Sha256Native {
    EVP_MD_CTX* ctx = nullptr;
    // 64 hex digits and a terminator. Finish returns a pointer into this array, so the text lasts
    // until the next Finish or until Close.
    char hex[65] = {};
};

// Fetched once; immutable and shared by every context.
const EVP_MD* Sha256Md() {
    // C++ initialises this once even with several threads; a failed fetch stays null and makes
    // each Open fail.
    static const EVP_MD* md = EVP_MD_fetch(nullptr, "SHA2-256", nullptr);
    return md;
}

}  // namespace

extern "C" void* Zorvik_SHA256_Open(void) {
    if (!Sha256Md()) return nullptr;
    auto* c = new (std::nothrow) Sha256Native;
    if (!c) return nullptr;
    c->ctx = EVP_MD_CTX_new();
    if (!c->ctx || EVP_DigestInit_ex2(c->ctx, Sha256Md(), nullptr) != 1) {
        // Accepts null, so one branch covers both failures.
        EVP_MD_CTX_free(c->ctx);
        delete c;
        return nullptr;
    }
    return c;
}

// Starts a new message; needed after Finish before the context is used again.
extern "C" void Zorvik_SHA256_Reset(void* context) {
    auto* c = static_cast<Sha256Native*>(context);
    if (c) EVP_DigestInit_ex2(c->ctx, Sha256Md(), nullptr);
}

extern "C" zorvik_bool Zorvik_SHA256_Update(void* context, const uint8_t* base, int64_t position, int64_t length) {
    auto* c = static_cast<Sha256Native*>(context);
    if (!c || position < 0 || length < 0) return 0;
    // An empty update succeeds even with a null base.
    if (length == 0) return 1;
    if (!base) return 0;
    return EVP_DigestUpdate(c->ctx, base + position, static_cast<std::size_t>(length)) == 1;
}

extern "C" const char* Zorvik_SHA256_Finish(void* context) {
    auto* c = static_cast<Sha256Native*>(context);
    if (!c) return nullptr;
    unsigned char digest[32];
    unsigned int n = 0;
    if (EVP_DigestFinal_ex(c->ctx, digest, &n) != 1 || n != 32) return nullptr;
    static const char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 32; ++i) {
        // The high half comes first: 0xA7 becomes "a7".
        c->hex[2 * i] = kHex[digest[i] >> 4];
        c->hex[2 * i + 1] = kHex[digest[i] & 15];
    }
    c->hex[64] = '\0';
    return c->hex;
}

// Also ends the life of the text that Finish returned.
extern "C" void Zorvik_SHA256_Close(void* context) {
    auto* c = static_cast<Sha256Native*>(context);
    if (!c) return;
    EVP_MD_CTX_free(c->ctx);
    delete c;
}
