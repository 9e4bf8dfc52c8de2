#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks written).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Base64 {
public:
    static std::string Encode(std::span<const std::uint8_t> bytes);
    // Blanks (space, tab, CR, LF) are skipped; anything else outside the
    // alphabet, misplaced padding or a length that is not a multiple of 4
    // throws CryptoError.
    static std::vector<std::uint8_t> Decode(std::string_view text);
};

}  // namespace Engine
