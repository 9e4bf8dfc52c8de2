#pragma once
// Emoji in typed text. What people type (short names between colons such as
// :smile:, and emoticons such as :-) ) becomes code-point groups, the
// portable form messages are sent and stored in: "[" + lower-case hex code
// points joined by "-" + "]", e.g. [1f604]. Only when shown does a group
// with a sprite-sheet cell become the renderer's inline picture tag
//   <sprite="emojione.sprites2048" index=N>
// followed by one space when the group ends the text or a line.
//
// Each operation finds the matches of its pattern left to right without
// overlap (after a match the search goes on at its end, else one character
// on) and writes its result in one pass; anything the tables do not know
// stays exactly as typed. The matchers are written by hand after the four
// pattern texts below, with \w a Unicode word character: a letter, a decimal
// digit, a non-spacing mark or connector punctuation (UTF-8 decoded by
// Engine::Utf8; a malformed byte is no word character).
//
// The tables (TextEmojiTables.h) are generated from the EmojiOne data set by
// tools/gen_emoji_tables.py; lookups are binary searches over constant data
// and allocate nothing. Stateless, any thread.

#include <string>
#include <string_view>

namespace Zorvik {

class TextEmoji {
public:
    // The sprite sheet (resources/emojione.sprites2048.png): cells of 65 px
    // squares, 43 to a row; cell index = x / 65 + 43 * (y / 65).
    static constexpr std::string_view kSpriteSheet = "emojione.sprites2048";
    static constexpr int kCellPixels = 65;
    static constexpr int kCellsPerRow = 43;
    static constexpr int kCellCount = 1832;
    // Every picture tag starts with this, then the index in decimal, then ">"
    // or "> " (the keyboard counts each tag as one character by it).
    static constexpr std::string_view kSpriteTagPrefix = "<sprite=\"emojione.sprites2048\" index=";

    // The patterns, as texts.
    static constexpr std::string_view shortnameEmojiRegex = R"(:(\w+):)";
    // No form is a prefix of another, so at most one matches at a position.
    // The HTML-escaped forms have no table entry: they stay as typed and keep
    // the shorter emoticons inside them from being converted.
    static constexpr std::string_view asciiEmojiRegex =
        R"(\<3|&lt;3|\<\/3|&lt;\/3|\:'\)|\:'\-\)|\:D|\:\-D|\=D|\:\)|\:\-\)|\=\]|\=\)|\:\]|'\:\)|'\:\-\)|'\=\)|'\:D|'\:\-D|'\=D|\>\:\)|&gt;\:\)|\>;\)|&gt;;\)|\>\:\-\)|&gt;\:\-\)|\>\=\)|&gt;\=\)|;\)|;\-\)|\*\-\)|\*\)|;\-\]|;\]|;D|;\^\)|'\:\(|'\:\-\(|'\=\(|\:\*|\:\-\*|\=\*|\:\^\*|\>\:P|&gt;\:P|X\-P|x\-p|\>\:\[|&gt;\:\[|\:\-\(|\:\(|\:\-\[|\:\[|\=\(|\>\:\(|&gt;\:\(|\>\:\-\(|&gt;\:\-\(|\:@|\:'\(|\:'\-\(|;\(|;\-\(|\>\.\<|&gt;\.&lt;|D\:|\:\$|\=\$|#\-\)|#\)|%\-\)|%\)|X\)|X\-\)|\*\\0\/\*|\\0\/|\*\\O\/\*|\\O\/|O\:\-\)|0\:\-3|0\:3|0\:\-\)|0\:\)|0;\^\)|O\:\-\)|O\:\)|O;\-\)|O\=\)|0;\-\)|O\:\-3|O\:3|B\-\)|B\)|8\)|8\-\)|B\-D|8\-D|\-_\-|\-__\-|\-___\-|\>\:\\|&gt;\:\\|\>\:\/|&gt;\:\/|\:\-\/|\:\-\.|\:\/|\:\\|\=\/|\=\\|\:L|\=L|\:P|\:\-P|\=P|\:\-p|\:p|\=p|\:\-Þ|\:\-&THORN;|\:Þ|\:&THORN;|\:þ|\:&thorn;|\:\-þ|\:\-&thorn;|\:\-b|\:b|d\:|\:\-O|\:O|\:\-o|\:o|O_O|\>\:O|&gt;\:O|\:\-X|\:X|\:\-#|\:#|\=X|\=x|\:x|\:\-x|\=#)";
    static constexpr std::string_view unicodeParser = R"(\[([\w-]+)\])";
    static constexpr std::string_view escapeParser = R"((\][\[\]]))";

    TextEmoji() = default;

    // AsciiEmoji(ShortEmoji(text)).
    static std::string ParseEmojis(std::string_view text);
    // Every known :name: (word characters between colons) to its group.
    static std::string ShortEmoji(std::string_view text);
    // Every known emoticon to its group.
    static std::string AsciiEmoji(std::string_view text);
    // Every group with a known cell to its picture tag.
    static std::string InsertSprites(std::string_view text);
    // The cell index (0 to 1831) of a code-point sequence ("1f604"), or -1.
    static int UnicodeToSpriteIndex(std::string_view unicode);
    // "][" to "[" and "]]" to "]".
    static std::string Unescape(std::string_view theString);

    // A short name's code-point sequence (exact, case-sensitive); empty when unknown.
    static std::string_view EmojiTextToUnicode(std::string_view text);
    // A Unicode word character of the patterns.
    static bool IsWordCharacter(char32_t c);

private:
    // An emoticon's code point; empty when unknown.
    static std::string_view AsciiToUnicode(std::string_view asc);
    // True with the cell's top-left pixel; false with x and y 0.
    static bool UnicodeToSpriteXY(std::string_view unicode, int& x, int& y);
};

}  // namespace Zorvik
