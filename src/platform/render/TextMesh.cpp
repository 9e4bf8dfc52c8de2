/*
 * Registers the text component for scene data and answers how far one character advances, leaving
 * the measuring to the font.
 */
#include "platform/render/TextMesh.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Engine::TextMesh, "Engine.TextMesh", Engine::Field("text", &Engine::TextMesh::text),
                          Engine::Field("color", &Engine::TextMesh::color),
                          Engine::Field("fontSize", &Engine::TextMesh::fontSize),
                          Engine::Field("characterSize", &Engine::TextMesh::characterSize),
                          Engine::Field("anchor", &Engine::TextMesh::anchor),
                          Engine::Field("font", &Engine::TextMesh::font),
                          Engine::Field("fontStyle", &Engine::TextMesh::fontStyle));

namespace Engine {

TextMesh::~TextMesh() = default;

std::optional<float> TextMesh::CharacterAdvance(char32_t c) const {
    if (!font) return std::nullopt;
    // A negative fontSize is treated like 0 and falls back to the font's default size.
    // characterSize plays no part, so the result is not scaled by it.
    const float size = fontSize > 0 ? static_cast<float>(fontSize) : font->DefaultSize();
    return font->CharacterAdvance(c, size, fontStyle);
}

}  // namespace Engine
