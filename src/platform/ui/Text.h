#pragma once
// The plain text component: a text in a font, size and one of four styles,
// aligned by a TextAnchor in its RectTransform's rectangle. Rich-text tags
// (b, i, size, color) take effect with supportRichText. Sizes come from the
// font description as for the rich-text label (RichTextLayout.h), with:
//   lineSpacing     multiplies the distance between lines (1 = the font's)
//   horizontalOverflow  Wrap breaks lines at the box width; Overflow does not
//   verticalOverflow    Truncate drops lines whose bottom is below the box
//   resizeTextForBestFit  picks the largest whole size in
//                         [resizeTextMinSize, resizeTextMaxSize] that fits
// Scene data names it "Engine.Text".

#include <memory>
#include <string>

#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/render/Material.h"
#include "platform/ui/FontDescription.h"
#include "platform/ui/FontStyles.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextAnchor.h"
#include "platform/ui/TextInfo.h"
#include "platform/ui/TextLayoutCache.h"

namespace Engine {

enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

class Text : public Graphic {
public:
    Text() = default;
    ~Text() override;

    std::string text;
    std::shared_ptr<FontDescription> font;
    std::shared_ptr<Material> material;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.0f;
    bool supportRichText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool alignByGeometry = false;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    std::shared_ptr<FontDescription> activeFont() const;
    const TextInfo& textInfo() const;
    // Width unwrapped; height wrapped at the rectangle's width.
    float preferredWidth() const;
    float preferredHeight() const;
    int lineCount() const { return textInfo().lineCount; }

    // The RectTransform's rectangle; an empty one without it.
    Rect layoutRect() const;

    std::string ReadBackText() const override;

private:
    RichTextLayoutSettings settings() const;

    mutable TextLayoutCache m_cache;
    // The stock font, looked up once when no font is set.
    mutable std::shared_ptr<FontDescription> m_defaultFont;
};

}  // namespace Engine
