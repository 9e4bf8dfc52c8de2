#pragma once
// Text helpers of the avatar definition string. Strings stay UTF-8; lengths
// are counted in UTF-16 code units, as the format counts characters. A colour
// code's characters are U+0000 to U+00FF: one byte each.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Zorvik {

class DefinitionText {
public:
    // UTF-16 code units of the text; none when it is not valid UTF-8.
    static std::optional<std::size_t> Utf16Length(std::string_view text);
    static bool IsValidUtf8(std::string_view text) { return Utf16Length(text).has_value(); }
    // The code units of valid UTF-8 text; none when it is not valid.
    static std::optional<std::vector<char16_t>> CodeUnits(std::string_view text);
    // UTF-8 of one character per byte (U+0000 to U+00FF).
    static std::string FromBytes(const std::vector<unsigned char>& bytes);
    // A decimal byte (0 to 255) or 32-bit integer as the format reads them;
    // throws DefinitionReadError naming the field otherwise.
    static std::uint8_t ParseByte(std::string_view field);
    static std::int32_t ParseInt(std::string_view field);
};

}  // namespace Zorvik
