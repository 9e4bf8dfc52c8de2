/*
 * Fills buffers from RAND_bytes and throws if it fails, in which case the buffer's contents must
 * not be used.
 */
#include "platform/crypto/SecureRandom.h"

#include <openssl/rand.h>

#include <climits>

#include "platform/crypto/CryptoError.h"

namespace Engine {

void SecureRandom::Fill(std::span<std::uint8_t> out) {
    while (!out.empty()) {
        // RAND_bytes takes an int count, so larger buffers are filled in pieces of at most INT_MAX
        // bytes.
        const std::size_t n = out.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX : out.size();
        if (RAND_bytes(out.data(), static_cast<int>(n)) != 1) throw CryptoError::FromOpenSsl("RAND_bytes");
        out = out.subspan(n);
    }
}

std::vector<std::uint8_t> SecureRandom::Bytes(std::size_t count) {
    std::vector<std::uint8_t> v(count);
    Fill(v);
    return v;
}

}  // namespace Engine
