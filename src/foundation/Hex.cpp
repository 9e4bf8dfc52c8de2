/*
 * Converts between hexadecimal text and either bytes or a Bits object. Both directions put the
 * most significant part first, and all parsing goes through Nibble, so a bad digit throws from
 * ToBytes and ToBits alike.
 */
#include "foundation/Hex.h"

#include <stdexcept>

#include "foundation/Bits.h"

namespace Zorvik {

std::string Hex::FromBytes(std::span<const std::uint8_t> bytes, std::size_t pos, std::size_t len) {
    // Compares len with the room left after pos, since pos + len could wrap round and pass.
    if (pos > bytes.size() || len > bytes.size() - pos) throw std::out_of_range("Hex.FromBytes: range outside the array");
    std::string s(len * 2, '0');
    for (std::size_t i = 0; i < len; ++i) {
        // The high nibble comes first: 0xA7 gives 'a', then '7'.
        s[2 * i] = chars[bytes[pos + i] >> 4];
        s[2 * i + 1] = chars[bytes[pos + i] & 15];
    }
    return s;
}

std::string Hex::FromBytes(std::span<const std::uint8_t> bytes) { return FromBytes(bytes, 0, bytes.size()); }

std::vector<std::uint8_t> Hex::ToBytes(std::string_view hex) {
    if (hex.size() % 2 != 0) throw std::invalid_argument("String must be even length");
    std::vector<std::uint8_t> out(hex.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::uint8_t>((Nibble(hex[2 * i]) << 4) | Nibble(hex[2 * i + 1]));
    return out;
}

int Hex::Nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::invalid_argument(std::string("Unexpacted character '") + c + "'");
}

Bits Hex::ToBits(std::string_view hex) {
    Bits bits(static_cast<int>(hex.size() * 4));
    for (std::size_t k = 0; k < hex.size(); ++k) {
        const int v = Nibble(hex[k]);
        const int base = static_cast<int>(4 * k);
        // The mask runs 8, 4, 2, 1, so digit '8' at k = 1 sets bit 4 and '1' there sets bit 7.
        for (int j = 0; j < 4; ++j)
            if (v & (8 >> j)) bits.Set(base + j, true);
    }
    return bits;
}

std::string Hex::FromBits(const Bits& bits) {
    const int highest = bits.HighestBitSet();
    if (highest < 0) return "0";
    // Highest bit 5 gives 5 / 4 + 1 = 2 digits; with only that bit set the text is "04". Zero
    // digits after the last set bit are lost: "a0" through ToBits comes back as "a".
    const int groups = highest / 4 + 1;
    std::string s(static_cast<std::size_t>(groups), '0');
    for (int g = 0; g < groups; ++g) {
        int v = 0;
        for (int j = 0; j < 4; ++j)
            if (bits.WordBit(4 * g + j)) v |= 8 >> j;
        s[static_cast<std::size_t>(g)] = chars[v];
    }
    return s;
}

}  // namespace Zorvik
