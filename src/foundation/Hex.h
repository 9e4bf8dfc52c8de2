#pragma once
// Hexadecimal text. Everything written here is lower case.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Zorvik {

class Bits;

class Hex {
public:
    static constexpr char chars[] = "0123456789abcdef";

    static std::string FromBytes(std::span<const std::uint8_t> bytes, std::size_t pos, std::size_t len);
    static std::string FromBytes(std::span<const std::uint8_t> bytes);
    // Pairs of digits, high nibble first; an odd length or a non-hex digit
    // is std::invalid_argument.
    static std::vector<std::uint8_t> ToBytes(std::string_view hex);
    static int Nibble(char c);
    static char Nibble(int value) noexcept { return chars[value & 15]; }
    // Digit k gives bits 4k (value 8) to 4k+3 (value 1).
    static Bits ToBits(std::string_view hex);
    // Inverse of ToBits, up to the group holding the highest set bit; "0" when none is set.
    static std::string FromBits(const Bits& bits);
};

}  // namespace Zorvik
