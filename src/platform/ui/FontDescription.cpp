/*
 * Turns font JSON into advance tables and vertical metrics, then answers measurements by scaling
 * them from the reference size to the requested one. Both loading routes meet in FromParsed, which
 * throws on bad data; FromFile turns that into a log line and null. Beside the tables sits a model
 * of the font texture: a set of character, size and style keys, with no pixels. GetCharacterInfo
 * finds a character only after RequestCharactersInTexture has put it there under the same size and
 * style, and a rebuild may drop it again.
 */
#include "platform/ui/FontDescription.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"
#include "platform/ui/RichTextParser.h"

namespace Engine {

namespace {

// Position here is the index into m_advances, so the order must match the style values that
// SetAdvance and GetAdvance mask to 0..3.
constexpr const char* kStyleNames[4] = {"Normal", "Bold", "Italic", "BoldAndItalic"};

// Only an absent key gives the fallback; a key that is present but null or text throws. Both
// bounds are inclusive.
float Metric(const nlohmann::json& j, const char* key, float fallback, float lo, float hi) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number()) throw std::invalid_argument(std::string("font description: \"") + key + "\" is not a number");
    // Read as double so that the range is checked before narrowing to float.
    const double v = it->get<double>();
    if (!std::isfinite(v) || v < lo || v > hi)
        throw std::invalid_argument(std::string("font description: \"") + key + "\" out of range");
    return static_cast<float>(v);
}

// Texture keys hold whole sizes: 12.5 becomes 13, and everything above the parser's maximum shares
// one key.
int SizeKey(float size) { return static_cast<int>(std::lround(std::clamp(size, 0.0f, RichTextParser::kMaxFontSize))); }

}  // namespace

// A zero, negative or non-finite reference size becomes 100, which keeps the division in Scale
// valid. The last two initialisers read the member, not the parameter, and so rely on
// m_referenceSize being declared first: passing 0 gives a missing advance of 60 and a sprite
// advance of 100.
FontDescription::FontDescription(std::string name, float referenceSize, float lineHeight, float ascender,
                                 float descender)
    : Font(std::move(name)),
      m_referenceSize(referenceSize > 0.0f && std::isfinite(referenceSize) ? referenceSize : 100.0f),
      m_lineHeight(lineHeight),
      m_ascender(ascender),
      m_descender(descender),
      m_capHeight(ascender * 0.7f),
      m_missingAdvance(m_referenceSize * 0.6f),
      m_spriteAdvance(m_referenceSize) {}

FontDescription::~FontDescription() = default;

namespace {
// Parsing runs with exceptions off, so malformed text arrives here as a discarded value. Only the
// presence of the key counts, not its value.
bool IsFontDescription(const nlohmann::json& j) {
    return !j.is_discarded() && j.is_object() && j.contains("fontDescription");
}
}  // namespace

std::shared_ptr<FontDescription> FontDescription::FromJson(std::string name, std::string_view text) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!IsFontDescription(j)) throw std::invalid_argument("not a font description");
    return FromParsed(std::move(name), j);
}

std::shared_ptr<FontDescription> FontDescription::FromParsed(std::string name, const nlohmann::json& j) {
    // Read first because the other defaults derive from it: a file giving only 50 gets line height
    // 60, ascender 47.5 and descender -12.5.
    const float ref = Metric(j, "referenceSize", 100.0f, 1.0f, kMaxMetric);
    const float lineHeight = Metric(j, "lineHeight", ref * 1.2f, 0.0f, kMaxMetric);
    const float ascender = Metric(j, "ascender", ref * 0.95f, -kMaxMetric, kMaxMetric);
    const float descender = Metric(j, "descender", ref * -0.25f, -kMaxMetric, kMaxMetric);
    auto font = std::make_shared<FontDescription>(std::move(name), ref, lineHeight, ascender, descender);
    font->m_capHeight = Metric(j, "capHeight", ascender * 0.7f, -kMaxMetric, kMaxMetric);
    font->m_missingAdvance = Metric(j, "missingAdvance", ref * 0.6f, 0.0f, kMaxMetric);
    font->m_spriteAdvance = Metric(j, "spriteAdvance", ref, 0.0f, kMaxMetric);
    // The fraction is cut off, so 10.7 gives 10; the lower bound of 1 keeps a loaded capacity
    // above zero.
    font->m_textureCapacity = static_cast<std::size_t>(Metric(j, "textureCapacity", 1024.0f, 1.0f, 1 << 20));
    auto advances = j.find("advances");
    if (advances != j.end()) {
        if (!advances->is_object()) throw std::invalid_argument("font description: \"advances\" is not an object");
        for (int s = 0; s < 4; ++s) {
            auto table = advances->find(kStyleNames[s]);
            // A style left out keeps an empty table, and GetAdvance then falls back to Normal.
            if (table == advances->end()) continue;
            if (!table->is_object())
                throw std::invalid_argument(std::string("font description: table ") + kStyleNames[s] + " is not an object");
            // Checked before the loop, so an oversized table is refused before any of its entries
            // is copied.
            if (table->size() > kMaxCharacters) throw std::invalid_argument("font description: too many characters");
            for (auto it = table->begin(); it != table->end(); ++it) {
                const std::string& key = it.key();
                std::size_t pos = 0;
                const char32_t c = RichTextParser::DecodeUtf8(key, pos);
                // Decoding one character must use up the whole key: "ab" stops at position 1 of 2
                // and is rejected.
                if (key.empty() || pos != key.size())
                    throw std::invalid_argument("font description: key \"" + key + "\" is not one character");
                if (!it.value().is_number())
                    throw std::invalid_argument("font description: advance of \"" + key + "\" is not a number");
                const double v = it.value().get<double>();
                if (!std::isfinite(v) || v < 0.0 || v > kMaxMetric)
                    throw std::invalid_argument("font description: advance of \"" + key + "\" out of range");
                font->m_advances[s][c] = static_cast<float>(v);
            }
        }
    }
    return font;
}

bool FontDescription::AcceptsExtension(std::string_view extension) { return extension == ".json"; }

std::shared_ptr<Asset> FontDescription::FromFile(const ResourceFile& file) {
    // Cheap test first: most .json files are templates or data.
    if (file.contents.find("\"fontDescription\"") == std::string::npos) return nullptr;
    const nlohmann::json j = nlohmann::json::parse(file.contents, nullptr, false);
    // Null without a log entry: the marker text may appear in a file that is not a font
    // description.
    if (!IsFontDescription(j)) return nullptr;
    try {
        return FromParsed(file.name, j);
    } catch (const std::exception& e) {
        Debug::LogError("Font description '" + file.name + "': " + e.what());
        return nullptr;
    }
}

// Without the resource, each call builds a separate font with empty tables, so HasCharacter is
// false throughout and texture requests add nothing.
std::shared_ptr<FontDescription> FontDescription::Default() {
    if (auto font = Resources::Load<FontDescription>("Fonts/Default")) return font;
    // Metrics only: every character measures the missing advance.
    return std::make_shared<FontDescription>("Default", 100.0f, 120.0f, 95.0f, -25.0f);
}

void FontDescription::SetAdvance(char32_t c, FontStyle style, float advanceAtReference) {
    m_advances[static_cast<int>(style) & 3][c] = advanceAtReference;
}

bool FontDescription::HasCharacter(char32_t c) const { return m_advances[0].count(c) != 0; }

// Presence is decided by the Normal table alone, whatever the style. Unlike GetAdvance, an absent
// character yields no value instead of the missing advance.
std::optional<float> FontDescription::CharacterAdvance(char32_t c, float size, int style) const {
    if (!HasCharacter(c)) return std::nullopt;
    return GetAdvance(c, size, static_cast<FontStyle>(style & 3));
}

std::vector<char32_t> FontDescription::characters() const {
    std::vector<char32_t> out;
    out.reserve(m_advances[0].size());
    for (const auto& [c, a] : m_advances[0]) out.push_back(c);
    // The table is unordered, so the code-point order comes from this sort.
    std::sort(out.begin(), out.end());
    return out;
}

// Looks in the style's own table, then Normal, then takes the missing advance. With "a" at 50 in
// Normal only and reference size 100, bold "a" at size 20 measures 50 * 20 / 100 = 10.
float FontDescription::GetAdvance(char32_t c, float size, FontStyle style) const {
    const auto& table = m_advances[static_cast<int>(style) & 3];
    auto it = table.find(c);
    float a;
    if (it != table.end()) {
        a = it->second;
    } else if (auto n = m_advances[0].find(c); n != m_advances[0].end()) {
        a = n->second;
    } else {
        a = m_missingAdvance;
    }
    return Scale(a, size);
}

float FontDescription::Scale(float metric, float size) const { return metric * size / m_referenceSize; }

void FontDescription::RequestCharactersInTexture(std::string_view utf8, int size, FontStyle style) {
    const int sizeKey = size <= 0 ? SizeKey(m_referenceSize) : SizeKey(static_cast<float>(size));
    const int styleKey = static_cast<int>(style) & 3;
    std::vector<std::tuple<char32_t, int, int>> wanted;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t c = RichTextParser::DecodeUtf8(utf8, pos);
        // Characters missing from the Normal table never take up room in the texture.
        if (!HasCharacter(c)) continue;
        auto key = std::make_tuple(c, sizeKey, styleKey);
        if (!m_texture.count(key)) wanted.push_back(key);
    }
    // Sorting makes repeats adjacent for unique, so "aab" counts as two against the capacity.
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    if (wanted.empty()) return;
    bool rebuilt = false;
    // With capacity 4 and 3 keys held, 2 new ones make 5, so the set is emptied before they go in.
    if (m_texture.size() + wanted.size() > m_textureCapacity) {
        // The texture is repacked with this request only; what does not fit is left out.
        m_texture.clear();
        // The keys are sorted, so the lowest code points are the ones kept.
        if (wanted.size() > m_textureCapacity) wanted.resize(m_textureCapacity);
        rebuilt = true;
    }
    m_texture.insert(wanted.begin(), wanted.end());
    if (!rebuilt) return;
    // Counted after the set is filled, so handlers see both the new contents and the new count.
    ++m_rebuilds;
    // A copy: a handler may add or remove handlers.
    const auto handlers = m_rebuilt;
    for (const auto& [id, handler] : handlers) {
        // Skips a handler that an earlier one removed during this pass; one added meanwhile waits
        // for the next rebuild.
        if (!m_rebuilt.count(id)) continue;
        try {
            handler(*this);
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
    }
}

// Size and style must map to the same key as in the request. On false, info is left untouched.
bool FontDescription::GetCharacterInfo(char32_t c, CharacterInfo& info, int size, FontStyle style) const {
    const int sizeKey = size <= 0 ? SizeKey(m_referenceSize) : SizeKey(static_cast<float>(size));
    if (!m_texture.count(std::make_tuple(c, sizeKey, static_cast<int>(style) & 3))) return false;
    info.index = c;
    info.size = sizeKey;
    info.style = style;
    // Halves round away from zero: an advance of 50 per 100 at size 15 is 7.5 and reports 8.
    info.advance = static_cast<int>(std::lround(GetAdvance(c, static_cast<float>(sizeKey), style)));
    return true;
}

// Ids increase and the map is ordered by id, so handlers run in the order they were added.
int FontDescription::AddTextureRebuilt(RebuiltHandler handler) {
    const int id = m_nextHandler++;
    m_rebuilt.emplace(id, std::move(handler));
    return id;
}

// An unknown or already removed id does nothing.
void FontDescription::RemoveTextureRebuilt(int id) { m_rebuilt.erase(id); }

}  // namespace Engine
