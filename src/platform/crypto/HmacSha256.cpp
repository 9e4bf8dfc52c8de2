/*
 * Computes the MAC with OpenSSL's one-shot HMAC call and returns it by value, throwing unless
 * exactly 32 bytes were written.
 */
#include "platform/crypto/HmacSha256.h"

#include <openssl/hmac.h>

#include "platform/crypto/CryptoAlgorithms.h"
#include "platform/crypto/CryptoError.h"

namespace Engine {

HmacSha256::Mac HmacSha256::Compute(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message) {
    Mac mac{};
    unsigned int length = 0;
    // HMAC wants a non-null key pointer even for an empty key.
    static const std::uint8_t empty = 0;
    const std::uint8_t* keyData = key.empty() ? &empty : key.data();
    if (!HMAC(CryptoAlgorithms::Sha256(), keyData, static_cast<int>(key.size()), message.data(), message.size(),
              mac.data(), &length) ||
        length != mac.size())
        throw CryptoError("HmacSha256: HMAC failed");
    return mac;
}

}  // namespace Engine
