/*
 * Converts between UTF-8 and code points without keeping state between calls. Decode loops over
 * Next, which does the checking; a failed step still has length 1, so the loop moves on and ends.
 * Encode loops over Append, which picks the byte count from the value's size.
 */
#include "platform/ui/Utf8.h"

namespace Engine {

// i must be below s.size(): the first byte is read unchecked.
Utf8::Step Utf8::Next(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) return {b, 1, true};
    std::size_t n = 0;
    char32_t c = 0;
    // Smallest value that needs this length: C0 80 yields 0, below 0x80, so it is refused as
    // overlong.
    char32_t least = 0;
    if ((b & 0xE0) == 0xC0) {
        n = 1;
        c = b & 0x1F;
        least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        n = 2;
        c = b & 0x0F;
        least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        n = 3;
        c = b & 0x07;
        least = 0x10000;
    } else {
        return {};
    }
    // i + n is the last continuation byte's index, so a sequence cut off by the end fails before
    // any read past it.
    if (i + n >= s.size()) return {};
    for (std::size_t k = 1; k <= n; ++k) {
        const auto cont = static_cast<unsigned char>(s[i + k]);
        if ((cont & 0xC0) != 0x80) return {};
        // Each continuation byte adds six bits: E2 82 AC gives 0x2, 0x82, then 0x20AC.
        c = (c << 6) | (cont & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {};
    return {c, n + 1, true};
}

std::u32string Utf8::Decode(std::string_view s) {
    std::u32string out;
    // Each code point takes at least one byte, so this is enough.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const Step step = Next(s, i);
        out.push_back(step.cp);
        i += step.length;
    }
    return out;
}

void Utf8::Append(std::string& out, char32_t c) {
    // Values UTF-8 cannot carry become U+FFFD, written as EF BF BD.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string Utf8::Encode(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) Append(out, c);
    return out;
}

}  // namespace Engine
