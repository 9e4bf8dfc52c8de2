/*
 * Feeds short, malformed and oversized rich text to the parser and checks the elements, styles,
 * sizes and limit reasons that come back. Most cases parse at size 20 in the Normal style and read
 * the result through Shown, which rebuilds the visible text, or HasLimit, which looks for a reason
 * in the parse's list. The flood cases take their input lengths from the parser's own constants,
 * so they follow a changed cap, and one of them goes on through the layout. UTF-8 decoding,
 * escaping and sprite tags are checked from tables of inputs.
 */
#include "platform/ui/RichTextParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/ui/FontDescription.h"
#include "platform/ui/RichTextLayout.h"

namespace {

using Engine::FontStyles;
using Engine::RichTextElement;
using Engine::RichTextParser;

// Compares the whole reason string, so rewording a reason in the parser breaks the tests that look
// for it.
bool HasLimit(const Engine::RichTextParse& p, const std::string& reason) {
    return std::find(p.limits.begin(), p.limits.end(), reason) != p.limits.end();
}

// Sprites add nothing to the result, so a tag taken as a sprite vanishes here, while a refused one
// comes back character by character.
std::string Shown(const Engine::RichTextParse& p) {
    std::string out;
    for (const auto& e : p.elements) {
        if (e.kind == RichTextElement::Kind::Character) RichTextParser::AppendUtf8(out, e.character);
        if (e.kind == RichTextElement::Kind::LineBreak) out += '\n';
    }
    return out;
}

std::string Repeat(const std::string& s, std::size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

TEST(RichTextParser, NestingPastTheCapIsIgnoredWithItsClosings) {
    const std::size_t cap = RichTextParser::kMaxNesting;
    // cap + 8 openings: 8 are ignored, so 8 closings leave the text bold ...
    auto p = RichTextParser::Parse(Repeat("<b>", cap + 8) + Repeat("</b>", 8) + "x", 20, FontStyles::Normal);
    // Tags yield no elements whether they are kept or ignored, so only the x is left. The
    // assertion also guards the index below.
    ASSERT_EQ(p.elements.size(), 1u);
    EXPECT_TRUE(Engine::HasStyle(p.elements[0].style, FontStyles::Bold));
    EXPECT_TRUE(HasLimit(p, "nesting too deep"));
    // ... and the rest close it.
    p = RichTextParser::Parse(Repeat("<b>", cap + 8) + Repeat("</b>", cap + 8) + "x", 20, FontStyles::Normal);
    EXPECT_FALSE(Engine::HasStyle(p.elements[0].style, FontStyles::Bold));
    // Sizes and colours keep their innermost kept value.
    p = RichTextParser::Parse(Repeat("<size=+1>", cap * 4) + "x", 20, FontStyles::Normal);
    // Four times the cap in steps of +1: only the first cap openings count, giving 20 + cap and
    // not 20 + 4 * cap.
    EXPECT_FLOAT_EQ(p.elements[0].size, 20.0f + static_cast<float>(cap));
    // An unclosed tag alone is no limit: the list stays empty as long as nothing is cut or
    // ignored.
    p = RichTextParser::Parse("<b>x", 20, FontStyles::Normal);
    EXPECT_TRUE(p.limits.empty());
}

TEST(RichTextParser, HostileTextIsCutWithItsReasons) {
    // Every "<" starts a tag that a later "<" ends: all shown as written.
    auto p = RichTextParser::Parse(Repeat("<", 1000), 20, FontStyles::Normal);
    EXPECT_EQ(p.elements.size(), 1000u);
    // A "<" whose ">" lies past the look-ahead is text.
    const std::string longTag = "<" + std::string(RichTextParser::kMaxTagBytes + 10, 'a') + ">";
    p = RichTextParser::Parse(longTag, 20, FontStyles::Normal);
    EXPECT_EQ(Shown(p), longTag);

    // One input trips two caps: it is 100 bytes over the text cap, and what remains still holds
    // more characters than kMaxElements, so both reasons must be listed.
    p = RichTextParser::Parse(std::string(RichTextParser::kMaxTextBytes + 100, 'a'), 20, FontStyles::Normal);
    EXPECT_TRUE(HasLimit(p, "text too long"));
    EXPECT_TRUE(HasLimit(p, "too many characters"));
    EXPECT_EQ(p.elements.size(), RichTextParser::kMaxElements);

    // Each repeat gives a line break and a letter, so this asks for twice the cap. Line breaks
    // count against it just as letters do.
    p = RichTextParser::Parse(Repeat("<br>a", RichTextParser::kMaxElements), 20, FontStyles::Normal);
    EXPECT_EQ(p.elements.size(), RichTextParser::kMaxElements);
    EXPECT_TRUE(HasLimit(p, "too many characters"));

    // Sizes stay finite and bounded whatever the numbers.
    const char* kSizes[] = {"<size=99999999999999>x", "<size=-99999>x", "<size=1e30>x", "<size=+4096><size=+4096>x"};
    for (const char* s : kSizes) {
        p = RichTextParser::Parse(s, 20, FontStyles::Normal);
        // The x comes last whether its tag was accepted or shown as text, so back() reads the size
        // in force at the end.
        const float size = p.elements.back().size;
        // Written as two comparisons joined by &&, so a NaN size fails as well.
        EXPECT_TRUE(size >= 0.0f && size <= RichTextParser::kMaxFontSize) << s;
    }

    // A laid-out flood stays bounded too: the layout keeps what the parser kept.
    auto font = Engine::FontDescription::FromJson("F", R"({"fontDescription": 1, "advances": {"Normal": {"a": 50}}})");
    Engine::RichTextLayoutSettings settings;
    settings.enableAutoSizing = true;
    // Asks for 200000 visible characters, a letter and a space per repeat, under 100000 openings
    // that nothing closes.
    const auto info = Engine::RichTextLayout::Compute(Repeat("a <b>", 100000), settings, *font, {0, 0}, {1, 1});
    EXPECT_LE(info.characterInfo.size(), RichTextParser::kMaxElements);
}

TEST(RichTextParser, BadUtf8DecodesToReplacementCharacters) {
    struct Case {
        std::string bytes;
        std::u32string expected;
    };
    // A bad sequence costs one replacement per byte, so the four bytes past U+10FFFF give four.
    // The literal "\x80" "a" is split because a hex escape would otherwise take the a as one more
    // digit.
    const Case kCases[] = {
        {"\xC3\xA9", U"\u00E9"},
        {"\xE2\x80\xA6", U"\u2026"},
        {"\xF0\x9F\x98\x84", U"\U0001F604"},
        {"\xC3", U"\uFFFD"},                        // cut short
        {"\xE2\x80", U"\uFFFD\uFFFD"},              // cut short: each byte on its own
        {"\xC0\xAF", U"\uFFFD\uFFFD"},              // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},    // a surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"\x80" "a", U"\uFFFDa"},
    };
    for (const auto& c : kCases) {
        std::u32string got;
        // DecodeUtf8 moves pos itself and must advance it on bad input too, or the loop below
        // never ends.
        std::size_t pos = 0;
        while (pos < c.bytes.size()) got += RichTextParser::DecodeUtf8(c.bytes, pos);
        EXPECT_EQ(got, c.expected) << c.bytes;
    }
}

TEST(RichTextParser, EscapedTextParsesToExactlyItsCharacters) {
    // Two of the texts carry noparse tags of their own: an escape that merely wrapped the text in
    // such a tag could be ended early by its content.
    const std::string kTexts[] = {"<b>x</b>", "</noparse><i>", "<noparse><sprite=1>", "a<<b>>c", "<", "<\n<br>",
                                  "plain", ""};
    for (const std::string& t : kTexts) {
        // The reference is the raw text parsed with the last flag off, so both sides pass through
        // Shown and treat line breaks alike.
        const auto plain = RichTextParser::Parse(t, 20, FontStyles::Normal, false);
        const auto escaped = RichTextParser::Parse(RichTextParser::Escape(t), 20, FontStyles::Normal, true);
        EXPECT_EQ(Shown(escaped), Shown(plain)) << t;
        // Shown ignores styles and skips sprites, so a tag that slipped through the escape is
        // looked for here.
        for (const auto& e : escaped.elements) {
            EXPECT_EQ(e.style, FontStyles::Normal) << t;
            EXPECT_NE(e.kind, RichTextElement::Kind::Sprite) << t;
        }
    }
}

TEST(RichTextParser, SpriteTagForms) {
    // The asset, index and name are compared only for accepted tags. A refused one is checked by
    // its text instead.
    struct Case {
        const char* text;
        bool isSprite;
        const char* asset;
        int index;
        const char* name;
    };
    // A tag needs an index or a name: the sheet alone is refused, as are a negative, repeated or
    // huge index and an unclosed quote. A tag with only a name leaves the index at -1.
    const Case kCases[] = {
        {"<sprite=12>", true, "", 12, ""},
        {"<sprite index=3>", true, "", 3, ""},
        {"<sprite=\"emojione.sprites2048\" index=1831>", true, "emojione.sprites2048", 1831, ""},
        {"<sprite name=\"smile\">", true, "", -1, "smile"},
        {"<sprite=\"sheet\" name=\"smile\">", true, "sheet", -1, "smile"},
        {"<sprite=-1>", false, "", -1, ""},
        {"<sprite=\"sheet\">", false, "", -1, ""},
        {"<sprite index=1 index=2>", false, "", -1, ""},
        {"<sprite=\"open index=1>", false, "", -1, ""},
        {"<sprite=99999999>", false, "", -1, ""},
    };
    for (const auto& c : kCases) {
        const auto p = RichTextParser::Parse(c.text, 20, FontStyles::Normal);
        // A refused tag turns into one element per character, so a single Sprite element means
        // that the tag was accepted.
        const bool sprite = p.elements.size() == 1 && p.elements[0].kind == RichTextElement::Kind::Sprite;
        ASSERT_EQ(sprite, c.isSprite) << c.text;
        if (!sprite) {
            EXPECT_EQ(Shown(p), c.text);
            continue;
        }
        EXPECT_EQ(p.elements[0].spriteAsset, c.asset) << c.text;
        EXPECT_EQ(p.elements[0].spriteIndex, c.index) << c.text;
        EXPECT_EQ(p.elements[0].spriteName, c.name) << c.text;
    }
}

}  // namespace
