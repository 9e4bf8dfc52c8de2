#pragma once
// Written by tools/gen_emoji_tables.py from the EmojiOne data set (npm emojione
// 2.2.7) and the Unicode 14.0.0 character database; do not edit.
//
// Constant tables, each sorted by its key's bytes for a binary search:
// short names, emoticons, sprite-sheet cells by code-point sequence, and the
// code-point ranges of word characters (letters, decimal digits, non-spacing
// marks, connector punctuation).

#include <array>
#include <cstdint>
#include <string_view>

namespace Zorvik::TextEmojiTables {

struct ShortName {
    std::string_view name;
    std::string_view unicode;
};
struct Emoticon {
    std::string_view emoticon;
    std::string_view unicode;
};
// A cell's top-left pixel on the sheet.
struct Cell {
    std::string_view unicode;
    std::uint16_t x;
    std::uint16_t y;
};
struct WordRange {
    char32_t first;
    char32_t last;
};

extern const std::array<ShortName, 1820> kShortNames;
extern const std::array<Emoticon, 126> kEmoticons;
extern const std::array<Cell, 1832> kCells;
extern const std::array<WordRange, 853> kWordRanges;

}  // namespace Zorvik::TextEmojiTables
