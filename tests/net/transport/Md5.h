/*
 * Hashes a byte vector or a text with one OpenSSL digest call; the text overload copies its
 * characters into a vector and forwards, so both forms agree on equal bytes.
 */
#pragma once
// Reference MD5 for identifier tests, straight from OpenSSL.

#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ZorvikTest {

inline std::array<std::uint8_t, 16> Md5(const std::vector<std::uint8_t>& bytes) {
    std::array<std::uint8_t, 16> out{};
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), out.data(), &n, EVP_md5(), nullptr);
    return out;
}

inline std::array<std::uint8_t, 16> Md5(std::string_view text) {
    return Md5(std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace ZorvikTest
