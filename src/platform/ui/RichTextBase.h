#pragma once
// What the rich-text labels share (the canvas label RichTextLabel and the
// world label RichTextLabel3D): the text with its markup (RichTextParser.h),
// its font description and layout settings as plain fields, and what the
// layout measured (RichTextLayout.h has the numbers). Measured values are
// computed when read, from the fields as they are then, so a caller may set
// fields and read sizes in the same frame; ForceMeshUpdate lays out at once.
//
// Without a font description the stock one (FontDescription::Default) is used.

#include <memory>
#include <string>

#include "platform/math/Bounds.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector4.h"
#include "platform/render/Material.h"
#include "platform/ui/FontDescription.h"
#include "platform/ui/FontStyles.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextAlignmentOptions.h"
#include "platform/ui/TextInfo.h"
#include "platform/ui/TextLayoutCache.h"
#include "platform/ui/TextOverflowModes.h"

namespace Engine {

class RichTextBase : public Graphic {
public:
    ~RichTextBase() override;

    std::string text;
    std::shared_ptr<FontDescription> font;
    std::shared_ptr<Material> fontSharedMaterial;
    float fontSize = 36.0f;
    bool enableAutoSizing = false;
    float fontSizeMin = 18.0f;
    float fontSizeMax = 72.0f;
    bool enableWordWrapping = true;
    TextAlignmentOptions alignment = TextAlignmentOptions::TopLeft;
    FontStyles fontStyle = FontStyles::Normal;
    TextOverflowModes overflowMode = TextOverflowModes::Overflow;
    // Insets from the box: left, top, right, bottom.
    Vector4 margin;
    // Tags take effect; off, the text shows as written.
    bool richText = true;
    float characterSpacing = 0.0f;
    float wordSpacing = 0.0f;
    float lineSpacing = 0.0f;
    float paragraphSpacing = 0.0f;

    void SetText(std::string value) { text = std::move(value); }
    // The description in use (the stock one when none is set).
    std::shared_ptr<FontDescription> activeFont() const;

    // Lays out now (a later read lays out again only after a change).
    void ForceMeshUpdate();
    const TextInfo& textInfo() const;

    // Text width and height plus margins: width unwrapped, height wrapped at
    // the box width.
    float preferredWidth() const;
    float preferredHeight() const;
    Vector2 GetPreferredValues() const;
    // Height wrapped at `width` (unbounded for 0 or less); `height` bounds nothing.
    Vector2 GetPreferredValues(float width, float height) const;
    Vector2 GetPreferredValues(const std::string& otherText) const;
    Vector2 GetPreferredValues(const std::string& otherText, float width, float height) const;

    // The extent of the laid-out characters (local space; zero size for no text).
    Bounds textBounds() const;
    float renderedWidth() const;
    float renderedHeight() const;
    bool isTextOverflowing() const;
    int firstOverflowCharacterIndex() const;
    // The size laid out at: fontSize, or the auto-sized one.
    float currentFontSize() const;

    // The box the text is laid out in (local space).
    virtual Rect layoutRect() const = 0;

    std::string ReadBackText() const override;

    // Makes text from other people safe to show (see RichTextParser::Escape).
    static std::string EscapeRichText(std::string_view peerText);

protected:
    RichTextBase() = default;
    RichTextLayoutSettings settings() const;

private:
    mutable TextLayoutCache m_cache;
    // The stock font, looked up once when no font is set.
    mutable std::shared_ptr<FontDescription> m_defaultFont;
};

}  // namespace Engine
