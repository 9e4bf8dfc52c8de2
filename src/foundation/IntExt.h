#pragma once
// Byte and bit functions of the 128-bit hash.

#include <cstddef>
#include <cstdint>

namespace Zorvik {

class IntExt {
public:
    // Little-endian 64-bit word of the 8 bytes at position (the caller checks room).
    static std::uint64_t GetUInt64(const std::uint8_t* bytes, std::size_t position) noexcept {
        std::uint64_t v = 0;
        for (int i = 7; i >= 0; --i) v = (v << 8) | bytes[position + static_cast<std::size_t>(i)];
        return v;
    }
    static constexpr std::uint64_t RotateLeft(std::uint64_t value, int bits) noexcept {
        const unsigned r = static_cast<unsigned>(bits) & 63u;
        return r == 0 ? value : (value << r) | (value >> (64u - r));
    }
    static constexpr std::uint64_t RotateRight(std::uint64_t value, int bits) noexcept {
        const unsigned r = static_cast<unsigned>(bits) & 63u;
        return r == 0 ? value : (value >> r) | (value << (64u - r));
    }
};

}  // namespace Zorvik
