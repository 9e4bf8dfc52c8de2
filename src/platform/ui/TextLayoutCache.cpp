/*
 * Remembers one full layout and one preferred size, each with the inputs that produced it, and
 * recomputes only when an input differs. The two are kept separately, so asking for one never
 * drops the other.
 */
#include "platform/ui/TextLayoutCache.h"

#include "platform/ui/FontDescription.h"

namespace Engine {

const TextInfo& TextLayoutCache::Get(const std::string& text, const RichTextLayoutSettings& settings,
                                     const std::shared_ptr<FontDescription>& font, Vector2 boxMin, Vector2 boxSize) {
    const FontDescription* f = font.get();
    const int rebuilds = f ? f->textureRebuildCount() : -1;
    // Comparing raw pointers is enough because m_font keeps the cached font alive, so no other
    // font can take its address. The rebuild count makes the same font miss once its texture has
    // been rebuilt.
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
    // The reference points into the cache: the next Get that misses overwrites what it shows.
    return m_info;
}

Vector2 TextLayoutCache::Preferred(const std::string& text, const RichTextLayoutSettings& settings,
                                   const std::shared_ptr<FontDescription>& font, float width) {
    // No font gives a zero size and leaves the stored one untouched.
    if (!font) return {};
    const int rebuilds = font->textureRebuildCount();
    if (m_preferredValid && font == m_preferredFont && rebuilds == m_preferredRebuilds && width == m_preferredWidth &&
        text == m_preferredText && settings == m_preferredSettings)
        return m_preferred;
    m_preferred = RichTextLayout::PreferredValues(text, settings, *font, width, 0.0f);
    m_preferredText = text;
    m_preferredSettings = settings;
    m_preferredFont = font;
    m_preferredRebuilds = rebuilds;
    m_preferredWidth = width;
    m_preferredValid = true;
    return m_preferred;
}

}  // namespace Engine
