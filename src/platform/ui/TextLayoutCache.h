#pragma once
// Keeps the last layout of a text component and lays out again only when
// something it depends on changed (text, settings, font, box). Components
// keep their settings as plain fields, so the check is by value.

#include <memory>
#include <string>

#include "platform/math/Vector2.h"
#include "platform/ui/RichTextLayout.h"
#include "platform/ui/TextInfo.h"

namespace Engine {

class FontDescription;

class TextLayoutCache {
public:
    const TextInfo& Get(const std::string& text, const RichTextLayoutSettings& settings,
                        const std::shared_ptr<FontDescription>& font, Vector2 boxMin, Vector2 boxSize);
    // RichTextLayout::PreferredValues, kept the same way.
    Vector2 Preferred(const std::string& text, const RichTextLayoutSettings& settings,
                      const std::shared_ptr<FontDescription>& font, float width);
    // The next Get and Preferred lay out again.
    void Invalidate() {
        m_valid = false;
        m_preferredValid = false;
    }

private:
    bool m_valid = false;
    std::string m_text;
    RichTextLayoutSettings m_settings;
    std::shared_ptr<FontDescription> m_font;
    int m_fontRebuilds = -1;
    Vector2 m_boxMin;
    Vector2 m_boxSize;
    TextInfo m_info;

    bool m_preferredValid = false;
    std::string m_preferredText;
    RichTextLayoutSettings m_preferredSettings;
    std::shared_ptr<FontDescription> m_preferredFont;
    int m_preferredRebuilds = -1;
    float m_preferredWidth = 0.0f;
    Vector2 m_preferred;
};

}  // namespace Engine
