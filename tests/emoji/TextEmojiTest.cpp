// Emoji text: what is typed becomes code-point groups, and groups with a
// sprite-sheet cell become image tags.

#include "emoji/TextEmoji.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

using Zorvik::TextEmoji;

std::string Tag(int index, bool last) {
    return "<sprite=\"emojione.sprites2048\" index=" + std::to_string(index) + (last ? "> " : ">");
}

TEST(TextEmoji, ParseEmojisTurnsNamesAndEmoticonsIntoGroups) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"Hi :smile:", "Hi [1f604]"},
        {":Smile: :e-mail:", ":Smile: :e-mail:"},
        {":smile:smile:", "[1f604]smile:"},
        {":foo:smile:", ":foo:smile:"},
        {":x:", "[274c]"},
        {">:)", "[1f606]"},
        {"&gt;:)", "&gt;:)"},
        {"':) and :'(", "[1f605] and [1f622]"},
        {"NOTED:", "NOTE[1f628]"},
        {"a:/b", "a[1f615]b"},
        {"[1f604]", "[1f604]"},
        {"::smile:", "[1f61e]1f604]"},
        {":D:", "[1f603]:"},
        {"", ""},
        {"plain text", "plain text"},
    };
    for (const auto& c : cases) EXPECT_EQ(TextEmoji::ParseEmojis(c.in), c.out) << c.in;
}

TEST(TextEmoji, InsertSpritesWritesTagsThatEndWithASpaceAtTheEndOfALine) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"Hi [1f604]", "Hi " + Tag(336, true)},
        {"[1f604][1f642]", Tag(336, false) + Tag(1539, true)},
        {"[1f604]\nx", Tag(336, true) + "\nx"},
        {"[1f604] x", Tag(336, false) + " x"},
        {"[1f46e-1f3fc]", Tag(0, true)},
        {"[1F604] [abcd]", "[1F604] [abcd]"},
        {"[0032]", Tag(3, true)},
    };
    for (const auto& c : cases) EXPECT_EQ(TextEmoji::InsertSprites(c.in), c.out) << c.in;
}

TEST(TextEmoji, EveryTagMatchesTheKeyboardWindowsPatternWhole) {
    const std::regex pattern("<sprite=\"emojione.sprites2048\" index=\\d+>");
    const std::string shown = TextEmoji::InsertSprites(TextEmoji::ParseEmojis("a :smile::slight_smile: b :)"));
    int tags = 0;
    for (auto it = std::sregex_iterator(shown.begin(), shown.end(), pattern); it != std::sregex_iterator(); ++it) ++tags;
    EXPECT_EQ(tags, 3);
    EXPECT_EQ(shown.find('['), std::string::npos);
}

TEST(TextEmoji, SpriteIndicesAndUnescape) {
    EXPECT_EQ(TextEmoji::UnicodeToSpriteIndex("1f46e-1f3fc"), 0);
    EXPECT_EQ(TextEmoji::UnicodeToSpriteIndex("3299"), 1831);
    EXPECT_EQ(TextEmoji::UnicodeToSpriteIndex("abcd"), -1);
    EXPECT_EQ(TextEmoji::UnicodeToSpriteIndex(""), -1);
    EXPECT_EQ(TextEmoji::Unescape("a]]b"), "a]b");
    EXPECT_EQ(TextEmoji::Unescape("x][y"), "x[y");
    EXPECT_EQ(TextEmoji::Unescape("]]]"), "]]");
    EXPECT_EQ(TextEmoji::Unescape("[1f604]"), "[1f604]");
}

}  // namespace
