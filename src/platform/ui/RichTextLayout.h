#pragma once
// Lays out parsed rich text in a box with a font description. Headless: no
// glyphs, only the measures a renderer would place them by.
//
// The numbers (font metrics scale linearly, see FontDescription.h), for a
// character of size s with the font's reference size R:
//   advance      = the font's advance * s / R (+ characterSpacing + <cspace>)
//   a space      also gets wordSpacing; a picture advances spriteAdvance * s / R
//   line box     the line's largest lineHeight * s / R (an empty line: the
//                size of its line break, or the label's), baseline the
//                largest ascender * s / R below its top; the next line's top
//                = this line's bottom - lineSpacing (- paragraphSpacing after
//                a line break): positive spacings move lines apart
//   scripts      <sup>/<sub> and the styles draw at half size, raised by half
//                the full-size ascender or lowered by a quarter of it;
//                small caps draw lower-case letters as capitals at 0.8
//   line width   the sum of its advances, trailing spaces left out
//   text width   the widest line; text height: from the first line's top to
//                the last line's bottom
//   preferred    text width + left + right margin, text height + top +
//                bottom margin; the preferred width is measured without
//                wrapping, the preferred height with wrapping at the box width
// Wrapping (when on) breaks at the last space that fits (the space is
// dropped from both lines); a word wider than a whole line breaks between
// characters; <nobr> runs break only around them. Line feeds and <br> always
// break. Auto-size picks the largest size in [min, max], to 0.01, at which
// the text fits the box (width and height), min when none does.

#include "platform/math/Vector2.h"
#include "platform/math/Vector4.h"
#include "platform/ui/RichTextParser.h"
#include "platform/ui/TextAlignmentOptions.h"
#include "platform/ui/TextInfo.h"
#include "platform/ui/TextOverflowModes.h"

namespace Engine {

class FontDescription;

struct RichTextLayoutSettings {
    float fontSize = 36.0f;
    bool enableAutoSizing = false;
    float fontSizeMin = 18.0f;
    float fontSizeMax = 72.0f;
    bool enableWordWrapping = true;
    TextAlignmentOptions alignment = TextAlignmentOptions::TopLeft;
    FontStyles fontStyle = FontStyles::Normal;
    TextOverflowModes overflowMode = TextOverflowModes::Overflow;
    Vector4 margin;  // left, top, right, bottom
    bool richText = true;
    float characterSpacing = 0.0f;
    float wordSpacing = 0.0f;
    float lineSpacing = 0.0f;
    float paragraphSpacing = 0.0f;
    // Truncate and Ellipsis also cut the ends of lines wider than the box.
    bool clipLineEnds = true;
    // Multiplies every line box (the plain text component's line spacing).
    float lineSpacingMultiplier = 1.0f;
    // Auto-size to whole sizes only (the plain text component's best fit).
    bool autoSizeWholeNumbers = false;
    Color color = Color::white;

    bool operator==(const RichTextLayoutSettings&) const = default;
};

class RichTextLayout {
public:
    // Lays out `text` in a box of `boxSize` whose rectangle starts at
    // `boxMin` (local space). A box dimension of 0 or less (or not finite)
    // counts as unbounded for wrapping, fitting and overflow.
    static TextInfo Compute(std::string_view text, const RichTextLayoutSettings& settings, const FontDescription& font,
                            Vector2 boxMin, Vector2 boxSize);

    // Preferred sizes (margins included) of `text` at the settings' size
    // (fontSizeMax with auto-size): width unwrapped, height wrapped at
    // `width` (unbounded for 0 or less).
    static Vector2 PreferredValues(std::string_view text, const RichTextLayoutSettings& settings,
                                   const FontDescription& font, float width, float height);
};

}  // namespace Engine
