/*
 * Turns the JSON of a sprite resource into a Sprite over a whole texture, either a loaded picture
 * or one filled here with a single colour. Optional keys are read over their defaults first, then
 * the texture is chosen, and Sprite::Create makes the last checks. Bad input ends in an exception,
 * including the parser's own for malformed JSON.
 */
#include "platform/render/SpriteFile.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Resources.h"
#include "platform/math/Color.h"
#include "platform/math/Color32.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"

namespace Engine {

namespace {

std::vector<float> Numbers(const nlohmann::json& j, const char* key, std::size_t count) {
    if (!j.is_array() || j.size() != count) throw std::invalid_argument(std::string("\"") + key + "\": wrong shape");
    std::vector<float> out;
    for (const auto& v : j) {
        if (!v.is_number()) throw std::invalid_argument(std::string("\"") + key + "\": a number expected");
        out.push_back(v.get<float>());
    }
    return out;
}

}  // namespace

std::shared_ptr<Asset> SpriteFile::FromFile(const ResourceFile& file) {
    const auto j = nlohmann::json::parse(file.contents);
    if (!j.is_object()) throw std::invalid_argument("a sprite is a JSON object");
    int width = 64;
    int height = 64;
    if (auto it = j.find("size"); it != j.end()) {
        const auto s = Numbers(*it, "size", 2);
        // The range is tested on the floats, so a huge number never reaches the int conversion;
        // fractions are cut off, 64.9 becoming 64.
        if (!(s[0] >= 1 && s[0] <= kMaxSide && s[1] >= 1 && s[1] <= kMaxSide))
            throw std::invalid_argument("\"size\": each side 1 to " + std::to_string(kMaxSide));
        width = static_cast<int>(s[0]);
        height = static_cast<int>(s[1]);
    }
    Color colour = Color::white;
    if (auto it = j.find("color"); it != j.end()) {
        const auto c = Numbers(*it, "color", 4);
        colour = Color(c[0], c[1], c[2], c[3]);
    }
    float pixelsPerUnit = 100.0f;
    if (auto it = j.find("pixelsPerUnit"); it != j.end()) {
        // Compared as a float, so a tiny value such as 1e-60, which rounds to 0, is refused as
        // well.
        if (!it->is_number() || !(it->get<float>() > 0)) throw std::invalid_argument("\"pixelsPerUnit\": above 0");
        pixelsPerUnit = it->get<float>();
    }
    Vector4 border;
    if (auto it = j.find("border"); it != j.end()) {
        const auto b = Numbers(*it, "border", 4);
        border = Vector4(b[0], b[1], b[2], b[3]);
    }
    std::shared_ptr<Texture2D> texture;
    if (auto it = j.find("image"); it != j.end()) {
        // The picture of a PNG resource, kept readable (hit filters read its pixels).
        if (!it->is_string()) throw std::invalid_argument("\"image\": a resource path expected");
        texture = Resources::Load<Texture2D>(it->get<std::string>());
        if (!texture) throw std::invalid_argument("\"image\": no PNG resource " + it->get<std::string>());
        // The picture's own size replaces any "size", which has still had to pass its check above.
        width = texture->MipWidth(0);
        height = texture->MipHeight(0);
    } else {
        texture = std::make_shared<Texture2D>(width, height, TextureFormat::RGBA32, false, false, file.name);
        const std::vector<Color32> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                          Color32(colour));
        texture->SetPixels32(pixels);
        // Until Apply the uploaded copy holds nothing and reads as zeros, whatever SetPixels32
        // wrote to the CPU copy.
        texture->Apply(false);
    }
    // The border is checked against the rectangle only here, once the final size is known.
    return Sprite::Create(std::move(texture), Rect(0, 0, static_cast<float>(width), static_cast<float>(height)),
                          Vector2(0.5f, 0.5f), pixelsPerUnit, border);
}

}  // namespace Engine
