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
    // The next Get lays out again.
    void Invalidate() { m_valid = false; }

private:
    bool m_valid = false;
    std::string m_text;
    RichTextLayoutSettings m_settings;
    std::shared_ptr<FontDescription> m_font;
    int m_fontRebuilds = -1;
    Vector2 m_boxMin;
    Vector2 m_boxSize;
    TextInfo m_info;
};

}  // namespace Engine
