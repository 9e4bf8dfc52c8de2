#pragma once
// Emoji in typed text. What people type (short names between colons such as
// :smile:, and emoticons such as :-) ) becomes code-point groups, the
// portable form messages are sent and stored in: "[" + lower-case hex code
// points joined by "-" + "]", e.g. [1f604]. Only when shown does a group
// with a sprite-sheet cell become the renderer's inline image tag
//   <sprite="emojione.sprites2048" index=N>
// followed by one space when the group ends the text or a line.
//
// Stateless, any thread. Anything the tables do not know stays as typed.
// The tables here are small: the names, emoticons and cells in use so far.

#include <string>
#include <string_view>

namespace Zorvik {

class TextEmoji {
public:
    static constexpr const char* kSpriteSheet = "emojione.sprites2048";
    // Cells of the sheet are 65 px squares, 43 to a row.
    static constexpr int kCellPixels = 65;
    static constexpr int kCellsPerRow = 43;

    // AsciiEmoji(ShortEmoji(text)).
    static std::string ParseEmojis(std::string_view text);
    // Every known :name: (word characters between colons) to its group.
    static std::string ShortEmoji(std::string_view text);
    // Every known emoticon to its group.
    static std::string AsciiEmoji(std::string_view text);
    // Every group with a known cell to its image tag.
    static std::string InsertSprites(std::string_view text);
    // The cell index of a code-point sequence ("1f604"), or -1.
    static int UnicodeToSpriteIndex(std::string_view unicode);
    // "][" to "[" and "]]" to "]".
    static std::string Unescape(std::string_view theString);

    // The table lookups: empty when unknown.
    static std::string EmojiTextToUnicode(std::string_view shortName);
    static std::string AsciiToUnicode(std::string_view emoticon);
};

}  // namespace Zorvik
