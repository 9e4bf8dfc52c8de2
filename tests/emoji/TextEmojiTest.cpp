// Emoji text: what is typed becomes code-point groups, groups with a
// sprite-sheet cell become picture tags, and the bracket escape is undone;
// the generated tables answer every one of their rows.

#include "emoji/TextEmoji.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "emoji/TextEmojiTables.h"
#include "platform/ui/Utf8.h"
#include "ui/panes/KeyboardTextWindow.h"

namespace {

using Zorvik::TextEmoji;

std::string Tag(int index, bool last) {
    return "<sprite=\"emojione.sprites2048\" index=" + std::to_string(index) + (last ? "> " : ">");
}

enum class Op { Parse, Sprites, Unescape };

std::string Apply(Op op, const std::string& in) {
    switch (op) {
        case Op::Parse: return TextEmoji::ParseEmojis(in);
        case Op::Sprites: return TextEmoji::InsertSprites(in);
        case Op::Unescape: return TextEmoji::Unescape(in);
    }
    return {};
}

TEST(TextEmoji, EdgeCases) {
    struct Case {
        Op op;
        std::string in, out;
    };
    const Case cases[] = {
        {Op::Parse, "Hi :smile:", "Hi [1f604]"},
        {Op::Sprites, "Hi [1f604]", "Hi " + Tag(336, true)},
        {Op::Sprites, "[1f604][1f642]", Tag(336, false) + Tag(1539, true)},
        {Op::Sprites, "[1f604]\nx", Tag(336, true) + "\nx"},
        {Op::Sprites, "[1f604] x", Tag(336, false) + " x"},
        {Op::Sprites, "[1f46e-1f3fc]", Tag(0, true)},
        {Op::Sprites, "[1F604]", "[1F604]"},
        {Op::Sprites, "[abcd]", "[abcd]"},
        {Op::Sprites, "[0032]", Tag(3, true)},
        // A group the table lacks before one it has: the tag still ends the text.
        {Op::Sprites, "[abcd][1f604]", "[abcd]" + Tag(336, true)},
        {Op::Sprites, "[1f604][abcd]", Tag(336, false) + "[abcd]"},
        {Op::Parse, ":Smile:", ":Smile:"},
        {Op::Parse, ":e-mail:", ":e-mail:"},
        {Op::Parse, ":smile:smile:", "[1f604]smile:"},
        {Op::Parse, ":foo:smile:", ":foo:smile:"},
        {Op::Parse, ":x:", "[274c]"},
        {Op::Parse, ">:)", "[1f606]"},
        {Op::Parse, "&gt;:)", "&gt;:)"},
        {Op::Parse, "':) and :'(", "[1f605] and [1f622]"},
        {Op::Parse, "NOTED:", "NOTE[1f628]"},
        {Op::Parse, "a:/b", "a[1f615]b"},
        {Op::Parse, "[1f604]", "[1f604]"},
        {Op::Parse, "::smile:", "[1f61e]1f604]"},
        {Op::Parse, ":D:", "[1f603]:"},
        {Op::Parse, ":thumbsup_tone5: :flag_us: :hash:", "[1f44d-1f3ff] [1f1fa-1f1f8] [0023-20e3]"},
        {Op::Parse, "", ""},
        {Op::Unescape, "a]]b", "a]b"},
        {Op::Unescape, "x][y", "x[y"},
        {Op::Unescape, "]]]", "]]"},
        {Op::Unescape, "[1f604]", "[1f604]"},
    };
    for (const auto& c : cases) EXPECT_EQ(Apply(c.op, c.in), c.out) << c.in;

    EXPECT_EQ(TextEmoji::UnicodeToSpriteIndex("1f46e-1f3fc"), 0);
    EXPECT_EQ(TextEmoji::UnicodeToSpriteIndex("3299"), 1831);
    EXPECT_EQ(TextEmoji::UnicodeToSpriteIndex("abcd"), -1);
    EXPECT_EQ(TextEmoji::UnicodeToSpriteIndex(""), -1);
    EXPECT_EQ(TextEmoji::UnicodeToSpriteIndex("1F604"), -1);
    EXPECT_EQ(TextEmoji::EmojiTextToUnicode("smile"), "1f604");
    EXPECT_EQ(TextEmoji::EmojiTextToUnicode("e-mail"), "1f4e7");
    EXPECT_EQ(TextEmoji::EmojiTextToUnicode("tone5"), "1f3ff");
    EXPECT_EQ(TextEmoji::EmojiTextToUnicode("gay_pride_flag"), "1f3f3-1f308");
    for (const char* none : {"Smile", ":smile:", "", "rainbow_flag"}) EXPECT_EQ(TextEmoji::EmojiTextToUnicode(none), "") << none;
}

// Word characters are Unicode's: an accented letter or a combining mark
// continues a name, so the colons around it form a match that takes them;
// punctuation, a symbol or a malformed byte does not.
TEST(TextEmoji, NamesAndGroupsAreRunsOfUnicodeWordCharacters) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"a:\xC3\xA9:smile:", "a:\xC3\xA9:smile:"},    // é (a letter) makes :é: a match
        {"a:?:smile:", "a:?[1f604]"},                  // ? does not
        {"a:e\xCC\x81:smile:", "a:e\xCC\x81:smile:"}, // e + U+0301 (Mn) makes a match too
        {":x\xE2\x80\xA6:", "[1f636]\xE2\x80\xA6:"},   // x + … (Po): no name, so :x is found
        {":\xFF:smile:", ":\xFF[1f604]"},              // a malformed byte is no word character
        {":\xD9\xA3:smile:", ":\xD9\xA3:smile:"},        // so does Arabic-Indic three (Nd)
        {":\xE2\x80\xBF:smile:", ":\xE2\x80\xBF:smile:"}, // and the undertie (Pc)
    };
    for (const auto& c : cases) EXPECT_EQ(TextEmoji::ParseEmojis(c.in), c.out) << c.in;
    EXPECT_EQ(TextEmoji::InsertSprites("[1f604\xC3\xA9]"), "[1f604\xC3\xA9]");
    EXPECT_TRUE(TextEmoji::IsWordCharacter(U'\u00E9'));
    EXPECT_TRUE(TextEmoji::IsWordCharacter(U'\u0301'));
    EXPECT_TRUE(TextEmoji::IsWordCharacter(U'_'));
    EXPECT_FALSE(TextEmoji::IsWordCharacter(U'-'));
    EXPECT_FALSE(TextEmoji::IsWordCharacter(U'\u0903'));  // a spacing mark (Mc) is not
    EXPECT_FALSE(TextEmoji::IsWordCharacter(U'\u00B2'));  // nor a superscript digit (No)
}

// The emoticon table, row for row: 126 emoticons to 26 code points; the
// pattern's 18 HTML-escaped forms find nothing, and no shorter emoticon
// inside one is converted.
TEST(TextEmoji, TheEmoticonTableInFull) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> table = {
        {"2764", {"<3"}},
        {"1f494", {"</3"}},
        {"1f602", {":')", ":'-)"}},
        {"1f603", {":D", ":-D", "=D"}},
        {"1f605", {"':)", "':-)", "'=)", "':D", "':-D", "'=D"}},
        {"1f606", {">:)", ">;)", ">:-)", ">=)"}},
        {"1f607", {"O:-)", "0:-3", "0:3", "0:-)", "0:)", "0;^)", "O:)", "O;-)", "O=)", "0;-)", "O:-3", "O:3"}},
        {"1f609", {";)", ";-)", "*-)", "*)", ";-]", ";]", ";D", ";^)"}},
        {"1f60e", {"B-)", "B)", "8)", "8-)", "B-D", "8-D"}},
        {"1f611", {"-_-", "-__-", "-___-"}},
        {"1f613", {"':(", "':-(", "'=("}},
        {"1f615", {">:\\", ">:/", ":-/", ":-.", ":/", ":\\", "=/", "=\\", ":L", "=L"}},
        {"1f618", {":*", ":-*", "=*", ":^*"}},
        {"1f61b", {":P", ":-P", "=P", ":-p", ":p", "=p", ":-\xC3\x9E", ":\xC3\x9E", ":\xC3\xBE", ":-\xC3\xBE", ":-b", ":b", "d:"}},
        {"1f61c", {">:P", "X-P", "x-p"}},
        {"1f61e", {">:[", ":-(", ":(", ":-[", ":[", "=("}},
        {"1f620", {">:(", ">:-(", ":@"}},
        {"1f622", {":'(", ":'-(", ";(", ";-("}},
        {"1f623", {">.<"}},
        {"1f628", {"D:"}},
        {"1f62e", {":-O", ":O", ":-o", ":o", "O_O", ">:O"}},
        {"1f633", {":$", "=$"}},
        {"1f635", {"#-)", "#)", "%-)", "%)", "X)", "X-)"}},
        {"1f636", {":-X", ":X", ":-#", ":#", "=X", "=x", ":x", ":-x", "=#"}},
        {"1f642", {":)", ":-)", "=]", "=)", ":]"}},
        {"1f646", {"*\\0/*", "\\0/", "*\\O/*", "\\O/"}},
    };
    std::size_t emoticons = 0;
    for (const auto& [code, forms] : table)
        for (const std::string& e : forms) {
            ++emoticons;
            EXPECT_EQ(TextEmoji::AsciiEmoji(e), "[" + code + "]") << e;
            EXPECT_EQ(TextEmoji::AsciiEmoji("a" + e + "b"), "a[" + code + "]b") << e;
        }
    EXPECT_EQ(table.size(), 26u);
    EXPECT_EQ(emoticons, 126u);
    EXPECT_EQ(Zorvik::TextEmojiTables::kEmoticons.size(), 126u);
    for (const char* escaped : {"&lt;3", "&lt;/3", "&gt;:)", "&gt;;)", "&gt;:-)", "&gt;=)", "&gt;:P", "&gt;:[", "&gt;:(",
                                "&gt;:-(", "&gt;.&lt;", "&gt;:\\", "&gt;:/", "&gt;:O", ":-&THORN;", ":&THORN;",
                                ":&thorn;", ":-&thorn;"})
        EXPECT_EQ(TextEmoji::AsciiEmoji(escaped), escaped) << escaped;
    // The pattern text as kept: 891 characters, 145 forms.
    EXPECT_EQ(Engine::Utf8::Decode(TextEmoji::asciiEmojiRegex).size(), 891u);
    EXPECT_EQ(std::count(TextEmoji::asciiEmojiRegex.begin(), TextEmoji::asciiEmojiRegex.end(), '|'), 144);
}

// Every row of the generated tables is found by its own lookup (the binary
// searches agree with the generator's order), every short name typed between
// colons becomes its group unless it has a hyphen, and the cells are exactly
// 0 to 1831.
TEST(TextEmoji, EveryGeneratedRowIsFoundByItsLookup) {
    namespace T = Zorvik::TextEmojiTables;
    EXPECT_EQ(T::kShortNames.size(), 1820u);
    EXPECT_EQ(T::kCells.size(), 1832u);
    for (const auto& n : T::kShortNames) {
        ASSERT_EQ(TextEmoji::EmojiTextToUnicode(n.name), n.unicode) << n.name;
        const std::string typed = ":" + std::string(n.name) + ":";
        const std::string group = "[" + std::string(n.unicode) + "]";
        const bool hyphen = n.name.find('-') != std::string_view::npos;
        EXPECT_EQ(TextEmoji::ShortEmoji(typed), hyphen ? typed : group) << n.name;
        EXPECT_GE(TextEmoji::UnicodeToSpriteIndex(n.unicode), 0) << n.name;
    }
    std::set<int> indices;
    for (const auto& c : T::kCells) {
        const int index = TextEmoji::UnicodeToSpriteIndex(c.unicode);
        EXPECT_EQ(index, c.x / 65 + 43 * (c.y / 65)) << c.unicode;
        indices.insert(index);
    }
    EXPECT_EQ(indices.size(), 1832u);
    EXPECT_EQ(*indices.begin(), 0);
    EXPECT_EQ(*indices.rbegin(), 1831);
}

// The keyboard's text window counts each tag by its pattern: every tag this
// writes matches it from "<" to ">", for every cell.
TEST(TextEmoji, EveryTagMatchesTheKeyboardWindowsPatternWhole) {
    const std::regex pattern(Zorvik::KeyboardTextWindow::spriteParser);
    std::string groups;
    for (const auto& c : Zorvik::TextEmojiTables::kCells) groups += "[" + std::string(c.unicode) + "]";
    const std::string shown = TextEmoji::InsertSprites(groups);
    std::size_t tags = 0;
    std::size_t covered = 0;
    for (auto it = std::sregex_iterator(shown.begin(), shown.end(), pattern); it != std::sregex_iterator(); ++it) {
        EXPECT_EQ(static_cast<std::size_t>(it->position()), covered);
        covered = static_cast<std::size_t>(it->position() + it->length());
        ++tags;
    }
    EXPECT_EQ(tags, 1832u);
    EXPECT_EQ(shown.substr(covered), " ");
}

}  // namespace
