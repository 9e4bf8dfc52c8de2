/*
 * Adapts the plain text component's fields to the rich-text layout engine. Each query builds fresh
 * settings from the public fields and passes them to m_cache with the text, font and rectangle, so
 * no setter or dirty flag is needed when a field is written. The laid-out result serves textInfo
 * and ReadBackText, while the preferred sizes come from a separate measurement.
 */
#include "platform/ui/Text.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextLayout.h"

// The quoted names are the keys the fields are registered under, so renaming one changes what the
// registry knows it by.
ZORVIK_REGISTER_COMPONENT(Engine::Text, "Engine.Text", Engine::Field("text", &Engine::Text::text),
                          Engine::Field("font", &Engine::Text::font),
                          Engine::Field("material", &Engine::Text::material),
                          Engine::Field("color", &Engine::Text::color),
                          Engine::Field("raycastTarget", &Engine::Text::raycastTarget),
                          Engine::Field("fontSize", &Engine::Text::fontSize),
                          Engine::Field("fontStyle", &Engine::Text::fontStyle),
                          Engine::Field("lineSpacing", &Engine::Text::lineSpacing),
                          Engine::Field("supportRichText", &Engine::Text::supportRichText),
                          Engine::Field("alignment", &Engine::Text::alignment),
                          Engine::Field("alignByGeometry", &Engine::Text::alignByGeometry),
                          Engine::Field("horizontalOverflow", &Engine::Text::horizontalOverflow),
                          Engine::Field("verticalOverflow", &Engine::Text::verticalOverflow),
                          Engine::Field("resizeTextForBestFit", &Engine::Text::resizeTextForBestFit),
                          Engine::Field("resizeTextMinSize", &Engine::Text::resizeTextMinSize),
                          Engine::Field("resizeTextMaxSize", &Engine::Text::resizeTextMaxSize));

namespace Engine {

namespace {

TextAlignmentOptions ToAlignment(TextAnchor a) {
    // Three rows of left, centre and right, indexed by the anchor's number, so the order here must
    // match TextAnchor's: 5 gives Right.
    static constexpr TextAlignmentOptions kMap[9] = {
        TextAlignmentOptions::TopLeft,    TextAlignmentOptions::Top,    TextAlignmentOptions::TopRight,
        TextAlignmentOptions::Left,       TextAlignmentOptions::Center, TextAlignmentOptions::Right,
        TextAlignmentOptions::BottomLeft, TextAlignmentOptions::Bottom, TextAlignmentOptions::BottomRight};
    const int i = static_cast<int>(a);
    // A number outside 0 to 8 falls back to the top left instead of reading past the table.
    return i >= 0 && i < 9 ? kMap[i] : TextAlignmentOptions::TopLeft;
}

FontStyles ToStyles(FontStyle s) {
    switch (s) {
        case FontStyle::Bold: return FontStyles::Bold;
        case FontStyle::Italic: return FontStyles::Italic;
        // The styles are flags on the layout side, so the combined case is the two joined.
        case FontStyle::BoldAndItalic: return FontStyles::Bold | FontStyles::Italic;
        default: return FontStyles::Normal;
    }
}

}  // namespace

Text::~Text() = default;

std::shared_ptr<FontDescription> Text::activeFont() const {
    if (font) return font;
    // Fetched on first need and kept for later calls. The component's own font is tested first, so
    // assigning one later takes over from the default.
    if (!m_defaultFont) m_defaultFont = FontDescription::Default();
    return m_defaultFont;
}

RichTextLayoutSettings Text::settings() const {
    RichTextLayoutSettings s;
    // Negative sizes become 0 before they reach the layout; the two best-fit limits are treated
    // the same way.
    s.fontSize = static_cast<float>(std::max(0, fontSize));
    s.enableAutoSizing = resizeTextForBestFit;
    s.fontSizeMin = static_cast<float>(std::max(0, resizeTextMinSize));
    s.fontSizeMax = static_cast<float>(std::max(0, resizeTextMaxSize));
    s.autoSizeWholeNumbers = true;
    // Wrapping depends on the horizontal mode alone and truncation on the vertical one, so the two
    // combine freely.
    s.enableWordWrapping = horizontalOverflow == HorizontalWrapMode::Wrap;
    s.alignment = ToAlignment(alignment);
    s.fontStyle = ToStyles(fontStyle);
    s.overflowMode = verticalOverflow == VerticalWrapMode::Truncate ? TextOverflowModes::Truncate
                                                                     : TextOverflowModes::Overflow;
    s.richText = supportRichText;
    // Truncation drops whole lines only; a wide line shows in full.
    s.clipLineEnds = false;
    s.lineSpacingMultiplier = lineSpacing;
    s.color = color;
    return s;
}

Rect Text::layoutRect() const {
    const RectTransform* rt = rectTransform();
    // Without a RectTransform the text is laid out in a default rectangle rather than failing.
    return rt ? rt->rect() : Rect{};
}

const TextInfo& Text::textInfo() const {
    const Rect r = layoutRect();
    // Position and size are passed separately, both in the rectangle's own local space.
    return m_cache.Get(text, settings(), activeFont(), {r.x, r.y}, {r.width, r.height});
}

// Measured against the rectangle's current width, so the result can depend on it when wrapping is
// on. The height below takes the other half of the same measurement.
float Text::preferredWidth() const { return m_cache.Preferred(text, settings(), activeFont(), layoutRect().width).x; }

float Text::preferredHeight() const { return m_cache.Preferred(text, settings(), activeFont(), layoutRect().width).y; }

// Returns the text as the layout shows it, which can differ from the text field, for instance once
// tags are handled.
std::string Text::ReadBackText() const { return textInfo().shownText; }

}  // namespace Engine
