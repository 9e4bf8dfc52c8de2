#pragma once
// UTF-8 to code points and back, for typed text. Malformed bytes decode as
// U+FFFD one byte at a time, so any input decodes in one pass.

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine {

class Utf8 {
public:
    // One step through s from byte i: the code point there, or none for a
    // byte that starts no well-formed sequence; length is the bytes taken
    // (one for such a byte).
    struct Step {
        char32_t cp = 0xFFFD;
        std::size_t length = 1;
        bool valid = false;
    };
    static Step Next(std::string_view s, std::size_t i);
    static std::u32string Decode(std::string_view s);
    static std::string Encode(std::u32string_view s);
    static void Append(std::string& out, char32_t c);
};

}  // namespace Engine
