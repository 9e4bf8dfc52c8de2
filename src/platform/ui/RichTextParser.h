#pragma once
// Reads rich-text markup into a run of characters, each with the styles,
// size, colour and horizontal alignment the tags around it set. Bounded on
// any input: one pass over at most kMaxTextBytes bytes, each tag read within
// kMaxTagBytes, each stack capped at kMaxNesting (deeper openings are
// ignored together with their closings), at most kMaxElements characters.
// Every cap that cuts something is named in `limits` of the result.
//
// Tags (case-insensitive names; values as written):
//   <b> <i> <u> <s> <mark> <sup> <sub> <lowercase> <uppercase> <allcaps>
//   <smallcaps>, each closed by </name>: the font style of that name
//   <color=red> <color=#rgb> <color=#rrggbb> <color=#rrggbbaa> <color="name">
//   <#rrggbb> ... </color>            text colour (alpha multiplies the label's)
//   <alpha=#aa>                       alpha of the following text (no closing)
//   <size=20> <size=+4> <size=-4> <size=150%> <size=1.5em> ... </size>
//   <align=left|center|right|justified|flush> ... </align>  a line's rule
//   <cspace=2> ... </cspace>          extra space after each character
//   <space=10>                        a gap of that width
//   <br>                              a line break
//   <nobr> ... </nobr>                no wrapping inside
//   <noparse> ... </noparse>          everything inside shown as written
//   <sprite=12> <sprite index=12> <sprite="sheet" index=12>
//   <sprite name="x"> <sprite="sheet" name="x">   one inline picture
// Anything else between "<" and ">" is not a tag and is shown as written, as
// is a "<" without a ">" within kMaxTagBytes. Sizes are clamped to
// [0, kMaxFontSize]; a non-number value makes the tag text.
//
// Text from other people goes through Escape first: what it holds is then
// shown exactly as typed, and no tag of it takes effect. Emoji pictures are
// put in after escaping, by the trusted emoji step (it writes sprite tags).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/ui/FontStyles.h"
#include "platform/ui/TextAlignmentOptions.h"

namespace Engine {

struct RichTextElement {
    enum class Kind { Character, LineBreak, Sprite, Space };
    Kind kind = Kind::Character;
    char32_t character = 0;
    FontStyles style = FontStyles::Normal;
    float size = 0.0f;         // absolute size
    bool hasColor = false;     // a colour tag is in force
    Color color = Color::white;
    float alpha = 1.0f;        // from <alpha>, times the colour tag's
    bool hasAlign = false;
    HorizontalAlignmentOptions align = HorizontalAlignmentOptions::Left;
    float characterSpacing = 0.0f;  // <cspace>, in units
    float spaceWidth = 0.0f;        // Kind::Space
    bool noBreak = false;
    std::string spriteAsset;
    int spriteIndex = -1;
    std::string spriteName;
    int sourceIndex = 0;  // byte offset in the markup
};

struct RichTextParse {
    std::vector<RichTextElement> elements;
    // Reasons for anything cut: "text too long", "too many characters",
    // "nesting too deep" (each at most once).
    std::vector<std::string> limits;
};

class RichTextParser {
public:
    // Caps with reasons: label text comes from peers (names, messages, about texts).
    static constexpr std::size_t kMaxTextBytes = 256 * 1024;  // bounds work per layout
    static constexpr std::size_t kMaxTagBytes = 128;          // bounds the look-ahead of each "<"
    static constexpr std::size_t kMaxNesting = 32;            // bounds each tag stack
    static constexpr std::size_t kMaxElements = 65536;        // bounds what a layout keeps
    static constexpr float kMaxFontSize = 4096.0f;            // keeps sizes finite and sane

    // `richText` false: every character as written (line feeds still break).
    // `baseSize` is the label's size; `baseStyle` its styles (tags add to them).
    static RichTextParse Parse(std::string_view markup, float baseSize, FontStyles baseStyle, bool richText = true);

    // Makes text shown exactly as written: every "<" becomes "<noparse><</noparse>".
    static std::string Escape(std::string_view text);

    // Decodes UTF-8; a bad sequence gives U+FFFD and moves one byte on.
    static char32_t DecodeUtf8(std::string_view s, std::size_t& pos);
    static void AppendUtf8(std::string& out, char32_t c);
};

}  // namespace Engine
