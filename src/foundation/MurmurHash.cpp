/*
 * Hashes bytes to 32 bits: whole four-byte blocks are mixed into the state first, then the one to
 * three bytes left over, then the length, and fmix scrambles the result. The string forms run the
 * same function with kStringSeed.
 */
#include "foundation/MurmurHash.h"

#include <cstdio>

namespace Zorvik {

std::uint32_t MurmurHash::Hash(const std::uint8_t* data, std::size_t length, std::uint32_t seed) noexcept {
    constexpr std::uint32_t c1 = 0xcc9e2d51u;
    constexpr std::uint32_t c2 = 0x1b873593u;
    std::uint32_t h = seed;
    const std::size_t blocks = length / 4;
    for (std::size_t i = 0; i < blocks; ++i) {
        const std::uint8_t* p = data + i * 4;
        // Built byte by byte as little-endian, so the result does not depend on the host's byte
        // order or on data being aligned.
        std::uint32_t k = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                          (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
        k *= c1;
        k = rotl32(k, 15);
        k *= c2;
        h ^= k;
        h = rotl32(h, 13);
        h = h * 5 + 0xe6546b64u;
    }
    const std::uint8_t* tail = data + blocks * 4;
    std::uint32_t k = 0;
    // With length 7 there is one block and three tail bytes: case 3 is entered and falls through
    // to case 1, which does the mixing.
    switch (length & 3) {
        case 3: k ^= static_cast<std::uint32_t>(tail[2]) << 16; [[fallthrough]];
        case 2: k ^= static_cast<std::uint32_t>(tail[1]) << 8; [[fallthrough]];
        case 1:
            k ^= tail[0];
            k *= c1;
            k = rotl32(k, 15);
            k *= c2;
            h ^= k;
            break;
        default: break;
    }
    h ^= static_cast<std::uint32_t>(length);
    return fmix(h);
}

std::uint32_t MurmurHash::hashStringRaw(std::string_view text) noexcept {
    return Hash(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), kStringSeed);
}

std::string MurmurHash::hashString(std::string_view text) {
    // Eight hex digits at most, plus the terminating zero.
    char buf[9];
    std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(hashStringRaw(text)));
    return buf;
}

}  // namespace Zorvik
