#pragma once
// MD5 (RFC 1321) with one context reused for every digest. Main thread only.

#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace Zorvik {

class Md5Hasher {
public:
    using Digest = std::array<std::uint8_t, 16>;
    Md5Hasher();
    ~Md5Hasher();
    Md5Hasher(const Md5Hasher&) = delete;
    Md5Hasher& operator=(const Md5Hasher&) = delete;

    // The current runtime's hasher.
    static Md5Hasher& ForRuntime();

    Digest ComputeHash(std::span<const std::uint8_t> bytes);
    Digest ComputeHash(std::string_view text) {
        return ComputeHash({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    }

private:
    EVP_MD* m_md = nullptr;
    EVP_MD_CTX* m_ctx = nullptr;
};

}  // namespace Zorvik
