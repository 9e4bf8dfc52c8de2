#pragma once
// UTF-8 to code points and back, for typed text. Malformed bytes decode as
// U+FFFD one byte at a time, so any input decodes in one pass.

#include <string>
#include <string_view>

namespace Engine {

class Utf8 {
public:
    static std::u32string Decode(std::string_view s);
    static std::string Encode(std::u32string_view s);
    static void Append(std::string& out, char32_t c);
};

}  // namespace Engine
