#pragma once
// What a text layout produced: every shown character (letters, spaces, line
// breaks and inline pictures) with its place, and every line. Coordinates are
// in the label's local space (the rectangle's space: x right, y up).

#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/ui/FontStyles.h"
#include "platform/ui/TextAlignmentOptions.h"

namespace Engine {

struct TextCharacterInfo {
    char32_t character = 0;  // as shown (case styles applied); 0 for a picture
    bool isVisible = false;  // not a space or line break
    bool isSprite = false;
    std::string spriteAsset;  // the sheet named by the tag ("" for the default one)
    int spriteIndex = -1;     // by index; -1 with spriteName
    std::string spriteName;
    float pointSize = 0.0f;  // the size it is drawn at
    FontStyles style = FontStyles::Normal;
    Color color = Color::white;  // tag colour (or the label's), alpha multiplied
    int lineNumber = 0;
    float xAdvanceStart = 0.0f;  // left edge of its advance
    float advance = 0.0f;
    float baseLine = 0.0f;
    float ascender = 0.0f;   // top of its line box part
    float descender = 0.0f;  // bottom
    int sourceIndex = 0;     // byte offset of its source in the label's text
};

struct TextLineInfo {
    int firstCharacterIndex = 0;
    int lastCharacterIndex = -1;  // inclusive; -1 before first for an empty line
    int characterCount = 0;
    float width = 0.0f;   // advances, trailing spaces left out
    float lineHeight = 0.0f;
    float ascender = 0.0f;   // top of the line box
    float baseline = 0.0f;
    float descender = 0.0f;  // bottom of the line box
    float x = 0.0f;          // left edge of the line's first character
    HorizontalAlignmentOptions alignment = HorizontalAlignmentOptions::Left;
    bool endsParagraph = true;
};

struct TextInfo {
    int characterCount = 0;  // shown characters, spaces and breaks counted
    int spriteCount = 0;
    int lineCount = 0;
    int wordCount = 0;
    int pageCount = 1;
    std::vector<TextCharacterInfo> characterInfo;
    std::vector<TextLineInfo> lineInfo;
    // The size the text was laid out at (the auto-sized one when sizing is on).
    float fontSize = 0.0f;
    // Some text did not fit the box (lines dropped, or wider than it).
    bool isTextOverflowing = false;
    // Index in the label's text of the first character not shown; -1 when all are.
    int firstOverflowCharacterIndex = -1;
    // The characters as shown, tags resolved, pictures as "[sprite N]"
    // ("[sprite sheet N]" with a named sheet, "[sprite name]" by name).
    std::string shownText;
};

}  // namespace Engine
