// libFuzzer target for the emoji text operations (needs clang): any bytes
// through ParseEmojis, InsertSprites and Unescape, checked by
// EmojiTextCheck.h; any fault aborts. tests/emoji/EmojiTextSeedsTest.cpp is
// the seeded fallback.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "EmojiTextCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string fault = EmojiTextCheck::Check(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!fault.empty()) {
        std::fprintf(stderr, "fuzz_emoji_text: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
