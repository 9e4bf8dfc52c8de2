/*
 * Decodes UTF-8 strictly and turns definition fields into numbers. Both public walks over text,
 * the UTF-16 count and the code unit list, share one decoder that moves their index past a
 * sequence only once the whole of it has been accepted. A single bad sequence therefore fails the
 * entire text rather than being skipped. The number parsers accept a field only when the whole of
 * it is a number.
 */
#include "avatar/assembly/definition/DefinitionText.h"

#include <charconv>

#include "avatar/assembly/definition/DefinitionReadError.h"

namespace Zorvik {

namespace {

// Decodes one code point at i; none for a malformed, overlong or surrogate sequence.
std::optional<char32_t> Next(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        return std::nullopt;
    }
    // The bytes left, lead byte included, must outnumber the continuation bytes: a three-byte lead
    // with two bytes left gives 2 <= 2 and fails, so the loop below never reads past the end.
    if (s.size() - i <= static_cast<std::size_t>(extra)) return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Indexed by the number of continuation bytes, this is the smallest code point that needs that
    // length. C0 80 decodes to 0, below 0x80, and is refused as overlong.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    i += extra + 1;
    return cp;
}

}  // namespace

std::optional<std::size_t> DefinitionText::Utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto cp = Next(text, i);
        if (!cp) return std::nullopt;
        units += *cp > 0xFFFF ? 2 : 1;
    }
    return units;
}

std::optional<std::vector<char16_t>> DefinitionText::CodeUnits(std::string_view text) {
    std::vector<char16_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto cp = Next(text, i);
        if (!cp) return std::nullopt;
        if (*cp > 0xFFFF) {
            // U+1F600 leaves v = 0xF600, whose upper bits give 0xD83D and lower ten bits 0xDE00.
            const char32_t v = *cp - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(*cp));
        }
    }
    return out;
}

std::string DefinitionText::FromBytes(const std::vector<unsigned char>& bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
        } else {
            // Byte 0xE9 becomes C3 A9; two output bytes per input byte is the worst case, which
            // the reserve above covers.
            out.push_back(static_cast<char>(0xC0 | (b >> 6)));
            out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    return out;
}

std::uint8_t DefinitionText::ParseByte(std::string_view field) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The unsigned parse refuses a sign, "12a" stops before the end of the field, and "256" parses
    // but fails the range test.
    if (field.empty() || ec != std::errc() || end != field.data() + field.size() || value > 255)
        throw DefinitionReadError("Not a byte value: \"" + std::string(field) + "\"");
    return static_cast<std::uint8_t>(value);
}

std::int32_t DefinitionText::ParseInt(std::string_view field) {
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    // A leading minus is accepted but a plus or a space is not; a number too large for 32 bits is
    // reported through ec.
    if (field.empty() || ec != std::errc() || end != field.data() + field.size())
        throw DefinitionReadError("Not an integer value: \"" + std::string(field) + "\"");
    return value;
}

}  // namespace Zorvik
