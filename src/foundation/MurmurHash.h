#pragma once
// MurmurHash3 x86 32-bit. Peers and stored data depend on the results, so the
// seeds and text forms of its uses are fixed.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Zorvik {

class MurmurHash {
public:
    // Seed of sub-channel keys, synchronised-field keys and content-library file ids.
    static constexpr std::uint32_t kStringSeed = 1903217837u;  // 0x7170CCAD

    static std::uint32_t Hash(const std::uint8_t* data, std::size_t length, std::uint32_t seed) noexcept;
    static std::uint32_t Hash(std::span<const std::uint8_t> bytes, std::uint32_t seed) noexcept {
        return Hash(bytes.data(), bytes.size(), seed);
    }
    // Text is hashed as its UTF-8 bytes.
    static std::uint32_t hashStringRaw(std::string_view text) noexcept;
    // hashStringRaw as upper-case hex without leading zeros.
    static std::string hashString(std::string_view text);

    static constexpr std::uint32_t rotl32(std::uint32_t x, int r) noexcept {
        const unsigned s = static_cast<unsigned>(r) & 31u;
        return s == 0 ? x : (x << s) | (x >> (32u - s));
    }
    static constexpr std::uint32_t fmix(std::uint32_t h) noexcept {
        h ^= h >> 16;
        h *= 0x85ebca6bu;
        h ^= h >> 13;
        h *= 0xc2b2ae35u;
        h ^= h >> 16;
        return h;
    }
};

}  // namespace Zorvik
