/*
 * Provides the measured values of a text label from its plain fields. textInfo() hands the text,
 * settings, font and box to a cache, and the readers of bounds, overflow, font size and shown text
 * work from the TextInfo it returns. Preferred sizes of the label's own text in its own box also
 * go through the cache, while the overloads with arguments go to RichTextLayout directly.
 */
#include "platform/ui/RichTextBase.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RichTextLayout.h"
#include "platform/ui/RichTextParser.h"

namespace Engine {

RichTextBase::~RichTextBase() = default;

std::shared_ptr<FontDescription> RichTextBase::activeFont() const {
    if (font) return font;
    // Fetched on first need and kept. A font set later takes over at the next call, and clearing
    // it falls back to the kept one.
    if (!m_defaultFont) m_defaultFont = FontDescription::Default();
    return m_defaultFont;
}

RichTextLayoutSettings RichTextBase::settings() const {
    // A layout field added to the class has to be copied here as well, or neither the layout nor
    // the cache gets to see it.
    RichTextLayoutSettings s;
    s.fontSize = fontSize;
    s.enableAutoSizing = enableAutoSizing;
    s.fontSizeMin = fontSizeMin;
    s.fontSizeMax = fontSizeMax;
    s.enableWordWrapping = enableWordWrapping;
    s.alignment = alignment;
    s.fontStyle = fontStyle;
    s.overflowMode = overflowMode;
    s.margin = margin;
    s.richText = richText;
    s.characterSpacing = characterSpacing;
    s.wordSpacing = wordSpacing;
    s.lineSpacing = lineSpacing;
    s.paragraphSpacing = paragraphSpacing;
    s.color = color;
    return s;
}

const TextInfo& RichTextBase::textInfo() const {
    const Rect r = layoutRect();
    return m_cache.Get(text, settings(), activeFont(), {r.x, r.y}, {r.width, r.height});
}

void RichTextBase::ForceMeshUpdate() {
    m_cache.Invalidate();
    (void)textInfo();
}

Vector2 RichTextBase::GetPreferredValues(const std::string& otherText, float width, float height) const {
    return RichTextLayout::PreferredValues(otherText, settings(), *activeFont(), width, height);
}

Vector2 RichTextBase::GetPreferredValues(const std::string& otherText) const {
    // Another text is measured against this label's own box, so its height is the one it would
    // wrap to here.
    return GetPreferredValues(otherText, layoutRect().width, layoutRect().height);
}

Vector2 RichTextBase::GetPreferredValues(float width, float height) const {
    return GetPreferredValues(text, width, height);
}

Vector2 RichTextBase::GetPreferredValues() const {
    return m_cache.Preferred(text, settings(), activeFont(), layoutRect().width);
}

float RichTextBase::preferredWidth() const { return GetPreferredValues().x; }
float RichTextBase::preferredHeight() const { return GetPreferredValues().y; }

Bounds RichTextBase::textBounds() const {
    const TextInfo& info = textInfo();
    bool any = false;
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (const auto& c : info.characterInfo) {
        if (!c.isVisible) continue;
        // The extent comes from each character's advance and its ascender and descender, not from
        // the drawn shape of the glyph.
        const float l = c.xAdvanceStart, r = c.xAdvanceStart + c.advance;
        // The first visible character sets the bounds outright; merging it with the starting zeros
        // would stretch the box to the origin.
        x0 = any ? std::min(x0, l) : l;
        x1 = any ? std::max(x1, r) : r;
        y0 = any ? std::min(y0, c.descender) : c.descender;
        y1 = any ? std::max(y1, c.ascender) : c.ascender;
        any = true;
    }
    if (!any) return Bounds();
    // Bounds takes a centre and a size: x from 10 to 50 becomes centre 30 and width 40.
    return Bounds(Vector3((x0 + x1) * 0.5f, (y0 + y1) * 0.5f, 0.0f), Vector3(x1 - x0, y1 - y0, 0.0f));
}

// Width and height each walk the characters again, so a caller that needs both can take
// textBounds() once.
float RichTextBase::renderedWidth() const { return textBounds().size().x; }
float RichTextBase::renderedHeight() const { return textBounds().size().y; }
bool RichTextBase::isTextOverflowing() const { return textInfo().isTextOverflowing; }
int RichTextBase::firstOverflowCharacterIndex() const { return textInfo().firstOverflowCharacterIndex; }
float RichTextBase::currentFontSize() const { return textInfo().fontSize; }

std::string RichTextBase::ReadBackText() const { return textInfo().shownText; }

std::string RichTextBase::EscapeRichText(std::string_view peerText) { return RichTextParser::Escape(peerText); }

}  // namespace Engine
