#pragma once
// The rich-text label's 11 styles, combinable as flags (the engine's numbers,
// as scene data stores them), and the plain text component's four styles.
// What each does to measured sizes:
//   Bold           the font description's bold advances
//   Italic         its italic advances (both: its bold-italic ones)
//   LowerCase, UpperCase   letters shown in that case (and measured so)
//   SmallCaps      lower-case letters shown as capitals at 0.8 of the size
//   Superscript, Subscript at 0.5 of the size, raised or lowered
//   Underline, Strikethrough, Highlight  drawn decorations; sizes unchanged

#include <optional>
#include <string_view>

namespace Engine {

enum class FontStyles {
    Normal = 0,
    Bold = 1,
    Italic = 2,
    Underline = 4,
    LowerCase = 8,
    UpperCase = 16,
    SmallCaps = 32,
    Strikethrough = 64,
    Superscript = 128,
    Subscript = 256,
    Highlight = 512
};

constexpr FontStyles operator|(FontStyles a, FontStyles b) {
    return static_cast<FontStyles>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr FontStyles operator&(FontStyles a, FontStyles b) {
    return static_cast<FontStyles>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr FontStyles& operator|=(FontStyles& a, FontStyles b) { return a = a | b; }
constexpr bool HasStyle(FontStyles set, FontStyles s) { return (static_cast<int>(set) & static_cast<int>(s)) != 0; }
// All 11 flags.
constexpr int kAllFontStyleBits = 1023;

// "Normal", "Bold", ... "Highlight"; none for any other text.
std::optional<FontStyles> FontStyleFromName(std::string_view name);

// The plain text component's styles, and the advance tables of a font
// description.
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

// The advance table a set of rich-text styles uses.
constexpr FontStyle AdvanceStyleOf(FontStyles s) {
    const bool b = HasStyle(s, FontStyles::Bold);
    const bool i = HasStyle(s, FontStyles::Italic);
    return b && i ? FontStyle::BoldAndItalic : b ? FontStyle::Bold : i ? FontStyle::Italic : FontStyle::Normal;
}

}  // namespace Engine
