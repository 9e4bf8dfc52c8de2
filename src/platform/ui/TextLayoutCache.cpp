#include "platform/ui/TextLayoutCache.h"

#include "platform/ui/FontDescription.h"

namespace Engine {

const TextInfo& TextLayoutCache::Get(const std::string& text, const RichTextLayoutSettings& settings,
                                     const std::shared_ptr<FontDescription>& font, Vector2 boxMin, Vector2 boxSize) {
    const FontDescription* f = font.get();
    const int rebuilds = f ? f->textureRebuildCount() : -1;
    if (m_valid && f == m_font.get() && rebuilds == m_fontRebuilds && text == m_text && settings == m_settings &&
        boxMin == m_boxMin && boxSize == m_boxSize)
        return m_info;
    m_info = f ? RichTextLayout::Compute(text, settings, *f, boxMin, boxSize) : TextInfo{};
    m_text = text;
    m_settings = settings;
    m_font = font;
    m_fontRebuilds = rebuilds;
    m_boxMin = boxMin;
    m_boxSize = boxSize;
    m_valid = true;
    return m_info;
}

}  // namespace Engine
