/*
 * Checks how RTLFixer turns text from reading order into the order it is drawn in, joins Arabic
 * letters, replaces malformed UTF-8 and detects right-to-left characters. Apart from the detection
 * test, each test is a table whose rows go through Fix and are compared with the wanted string,
 * with the row's name printed on a mismatch.
 */
#include "platform/localization/RTLFixer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Engine::RTLFixer;

TEST(RTLFixer, WritesRightToLeftTextInVisualOrder) {
    struct Case {
        const char* name;
        std::string in;
        // Counted in characters, not bytes; 0 means no wrapping. Words of 3 and 5 letters plus a
        // space make 9, which fits a limit of 9 but breaks at 8, although the UTF-8 text takes 17
        // bytes.
        int maxLine;
        bool keepNumbers;
        std::string want;
    };
    // Editors may display these rows reordered; the stored character order is what counts.
    // Wrapping follows reading order and each line is then reversed by itself, so the first word
    // stays on the first line.
    const Case cases[] = {
        {"hebrew word", "שלום", 0, true, "םולש"},
        {"digits kept", "שלום 123", 0, true, "123 םולש"},
        {"digits reversed", "שלום 123", 0, false, "321 םולש"},
        {"latin run keeps its order", "אני Hello world", 0, true, "Hello world ינא"},
        {"brackets mirrored", "(שלום)", 0, true, "(םולש)"},
        {"line breaks at spaces", "אחת שתיים שלוש", 8, true, "תחא\nםייתש\nשולש"},
        {"lines fit together", "אחת שתיים", 9, true, "םייתש תחא"},
        {"a long word keeps its own line", "אבגדהוזחט אב", 4, true, "טחזוהדגבא\nבא"},
        {"existing line breaks stay", "אב\nגד", 0, true, "בא\nדג"},
        {"latin only is untouched", "Hello, world", 0, true, "Hello, world"},
        {"empty", "", 5, true, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(RTLFixer::Fix(c.in, c.maxLine, c.keepNumbers), c.want) << c.name;
}

TEST(RTLFixer, ArabicLettersTakeTheirJoinedForms) {
    struct Case {
        const char* name;
        std::u32string in;
        // Holds the last letter first. It can be shorter than the input, because lam and alef
        // merge into one character: the four letters of "salaam" give three.
        std::u32string wantVisual;
    };
    const Case cases[] = {
        // beh beh: initial then final, shown right to left.
        {"two joining letters", U"\u0628\u0628", U"\uFE90\uFE91"},
        {"three: initial medial final", U"\u0628\u0628\u0628", U"\uFE90\uFE92\uFE91"},
        // seen, lam-alef (final: seen joins it), meem (alef does not join on).
        {"salaam", U"\u0633\u0644\u0627\u0645", U"\uFEE1\uFEFC\uFEB3"},
        {"lam-alef alone", U"\u0644\u0627", U"\uFEFB"},
        // dal joins only to the letter before it: the beh after it is initial.
        {"right-joining letter breaks the word", U"\u0628\u062F\u0628\u0628", U"\uFE90\uFE91\uFEAA\uFE91"},
        {"a mark does not break joining", U"\u0628\u064E\u0628", U"\uFE90\u064E\uFE91"},
        {"hamza stands alone", U"\u0628\u0621\u0628", U"\uFE8F\uFE80\uFE8F"},
        {"persian peh", U"\u067E\u067E", U"\uFB57\uFB58"},
    };
    // Encodes up to three bytes, so table rows must stay at or below U+FFFF. U+0628 becomes D8 A8
    // and U+FE90 becomes EF BA 90.
    auto utf8 = [](const std::u32string& s) {
        std::string out;
        for (char32_t c : s) {
            if (c < 0x80) out += static_cast<char>(c);
            else if (c < 0x800) {
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                out += static_cast<char>(0xE0 | (c >> 12));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return out;
    };
    for (const Case& c : cases) EXPECT_EQ(RTLFixer::Fix(utf8(c.in)), utf8(c.wantVisual)) << c.name;
}

TEST(RTLFixer, MalformedUtf8BecomesReplacementCharacters) {
    // The UTF-8 form of U+FFFD.
    const std::string replacement = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        std::string in;
        std::string want;
    };
    // Each rejected byte gets its own replacement: the two-byte overlong slash gives two, the
    // three-byte surrogate three.
    const Case cases[] = {
        {"truncated at the end", std::string("\xD7"), replacement},
        {"stray continuation", std::string("\x80"), replacement},
        {"overlong slash", std::string("\xC0\xAF"), replacement + replacement},
        {"surrogate", std::string("\xED\xA0\x80"), replacement + replacement + replacement},
        {"bad lead byte", std::string("\xFF"), replacement},
    };
    for (const Case& c : cases) EXPECT_EQ(RTLFixer::Fix(c.in), c.want) << c.name;
}

TEST(RTLFixer, TellsRightToLeftTextApart) {
    // One right-to-left letter in mixed text is enough; Latin letters and digits don't count.
    EXPECT_TRUE(RTLFixer::HasRTLCharacters("abc שלום"));
    EXPECT_TRUE(RTLFixer::HasRTLCharacters("\u0633"));
    EXPECT_FALSE(RTLFixer::HasRTLCharacters("Hello 123"));
    EXPECT_FALSE(RTLFixer::HasRTLCharacters(""));
}

}  // namespace
