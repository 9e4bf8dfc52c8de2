#pragma once
// A font as text measurement sees it: per-character advances for each of the
// four advance styles at a reference size, and the vertical metrics. Loaded
// from a JSON resource under resources/Fonts/ (resources/Fonts/README.md lists
// the numbers of the stock fonts). Scene data refers to one as
// {"resource": "Fonts/Default"}.
//
// The file:
//   {"fontDescription": 1,          marks the file as a font description
//    "referenceSize": 100,          the size the numbers below are given at
//    "lineHeight": 120,             distance between baselines
//    "ascender": 95, "descender": -25,   above and below the baseline
//    "capHeight": 66,               height of capitals above the baseline
//    "missingAdvance": 60,          advance of a character the font lacks
//    "spriteAdvance": 100,          width (and height) of an inline picture
//    "textureCapacity": 1024,       glyphs the font texture holds (see below)
//    "advances": {"Normal": {"a": 50, ...}, "Bold": {...}, "Italic": {...},
//                 "BoldAndItalic": {...}}}
// Keys of the advance tables are single characters (UTF-8). The characters
// present are the keys of "Normal"; a character a style table leaves out
// takes its Normal advance. Everything scales linearly with the size: at size
// s a number n of the file measures n * s / referenceSize.
//
// The font texture: a dynamic font renders the characters that text asks
// for into a texture. RequestCharactersInTexture puts characters (of one
// size and style) into it; GetCharacterInfo answers only for characters that
// are in it. When a request does not fit the texture's capacity the texture
// is rebuilt holding only that request, and every textureRebuilt handler is
// called (texts measured against the old texture measure again). Layouts of
// the labels read the advance tables directly and do not use the texture.
//
// Main thread; a font is shared by every label of its runtime.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Asset.h"
#include "platform/render/Font.h"
#include <optional>
#include "platform/ui/FontStyles.h"

namespace Engine {

struct ResourceFile;

// What GetCharacterInfo tells of one character of the font texture.
struct CharacterInfo {
    char32_t index = 0;
    int size = 0;
    FontStyle style = FontStyle::Normal;
    // At that size, rounded to whole units as the engine reports them.
    int advance = 0;
};

class FontDescription : public Font {
public:
    // Caps what a font file can make us keep (fonts come with resources and
    // content packages): characters per table, and the metrics' range.
    static constexpr std::size_t kMaxCharacters = 65536;
    static constexpr float kMaxMetric = 100000.0f;

    FontDescription(std::string name, float referenceSize, float lineHeight, float ascender, float descender);
    ~FontDescription() override;

    // Parses a font description; throws std::invalid_argument naming what is
    // wrong (not a font description, a bad number, a table too large).
    static std::shared_ptr<FontDescription> FromJson(std::string name, std::string_view json);
    // The same from parsed JSON (an object with "fontDescription").
    static std::shared_ptr<FontDescription> FromParsed(std::string name, const nlohmann::json& j);
    // The resource kind: .json files whose object has "fontDescription" (a
    // bad one is logged and loads as nothing; other .json files are left to
    // the other kinds).
    static bool AcceptsExtension(std::string_view extension);
    static std::shared_ptr<Asset> FromFile(const ResourceFile& file);
    // The stock font ("Fonts/Default"), for labels given none; a built-in copy
    // of the same numbers when the resource is missing.
    static std::shared_ptr<FontDescription> Default();

    float referenceSize() const noexcept { return m_referenceSize; }
    float lineHeight() const noexcept { return m_lineHeight; }
    float ascender() const noexcept { return m_ascender; }
    float descender() const noexcept { return m_descender; }
    float capHeight() const noexcept { return m_capHeight; }
    float missingAdvance() const noexcept { return m_missingAdvance; }
    float spriteAdvance() const noexcept { return m_spriteAdvance; }
    std::size_t textureCapacity() const noexcept { return m_textureCapacity; }

    // Set-up (loaders and tests).
    void SetAdvance(char32_t c, FontStyle style, float advanceAtReference);
    void SetCapHeight(float v) { m_capHeight = v; }
    void SetMissingAdvance(float v) { m_missingAdvance = v; }
    void SetSpriteAdvance(float v) { m_spriteAdvance = v; }
    void SetTextureCapacity(std::size_t n) { m_textureCapacity = n; }

    bool HasCharacter(char32_t c) const;
    // Every character present, in code-point order.
    std::vector<char32_t> characters() const;
    // The advance at `size` (the missing advance for an absent character).
    float GetAdvance(char32_t c, float size, FontStyle style = FontStyle::Normal) const;
    // The metric scaled to `size`.
    float Scale(float metricAtReference, float size) const;

    // As a text mesh's font: the advance, none for an absent character.
    std::optional<float> CharacterAdvance(char32_t c, float size, int style) const override;
    float DefaultSize() const override { return m_referenceSize; }

    // The font texture. size 0 means the reference size.
    void RequestCharactersInTexture(std::string_view utf8, int size = 0, FontStyle style = FontStyle::Normal);
    bool GetCharacterInfo(char32_t c, CharacterInfo& info, int size = 0, FontStyle style = FontStyle::Normal) const;
    std::size_t charactersInTexture() const noexcept { return m_texture.size(); }
    // How many times the texture has been rebuilt.
    int textureRebuildCount() const noexcept { return m_rebuilds; }

    using RebuiltHandler = std::function<void(FontDescription&)>;
    // Handlers run on the main thread after a rebuild; one that throws is
    // logged and the others still run. Returns an id for RemoveTextureRebuilt.
    int AddTextureRebuilt(RebuiltHandler handler);
    void RemoveTextureRebuilt(int id);

private:
    float m_referenceSize;
    float m_lineHeight;
    float m_ascender;
    float m_descender;
    float m_capHeight;
    float m_missingAdvance;
    float m_spriteAdvance;
    std::size_t m_textureCapacity = 1024;
    std::unordered_map<char32_t, float> m_advances[4];
    std::set<std::tuple<char32_t, int, int>> m_texture;
    std::map<int, RebuiltHandler> m_rebuilt;
    int m_nextHandler = 1;
    int m_rebuilds = 0;
};

}  // namespace Engine
