#pragma once
// A material as a bag of named properties (colours, floats, vectors,
// textures with their scale and offset), as shaders read them. Headless:
// nothing is drawn, the values are kept for others to read.
//
// A material made from a shader starts with the shader's property defaults
// and answers HasProperty for what the shader declares. Materials are also
// resources: a ".mat" file of JSON
//
//   {"shader": "Skybox/Cubemap", "colors": {"_Tint": [1, 1, 1, 1]},
//    "floats": {"_Exposure": 1}, "vectors": {"_Dir": [0, 1, 0, 0]},
//    "textures": {"_MainTex": "Textures/Sky"}, "keywords": ["FOG_ON"],
//    "renderQueue": 3000}
//
// (every key optional; a texture is a resource path; a material's name is
// its file's). A shared material changes for every holder, as on the device.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Asset.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector4.h"

namespace Engine {

class Shader;
class Texture;
struct ResourceFile;

class Material : public Asset {
public:
    Material() : Asset({}) {}
    explicit Material(std::string name) : Asset(std::move(name)) {}
    // Named after the shader, with its defaults. A null shader gives a material without one.
    explicit Material(std::shared_ptr<Shader> shader);
    // A copy of every value, under the same name.
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    const std::string& name() const noexcept { return Asset::name(); }
    const std::shared_ptr<Shader>& shader() const noexcept { return m_shader; }
    // Changes the shader and keeps every value set; properties the new
    // shader declares and this material lacks take the shader's defaults.
    void SetShader(std::shared_ptr<Shader> shader);
    // The shader's name; empty without one.
    std::string shaderName() const;

    // Draw order among materials; 2000 is the engine's default geometry queue.
    int renderQueue = 2000;

    // Declared by the shader, or set on this material.
    bool HasProperty(std::string_view property) const;

    void SetColor(std::string_view property, const Color& colour);
    // The colour set under `property`; none when it was never set.
    std::optional<Color> GetColor(std::string_view property) const;
    bool HasColor(std::string_view property) const { return GetColor(property).has_value(); }
    // "_Color"; opaque white when unset.
    Color color() const { return GetColor("_Color").value_or(Color(1, 1, 1, 1)); }
    void SetColor(const Color& colour) { SetColor("_Color", colour); }

    void SetFloat(std::string_view property, float value);
    std::optional<float> GetFloat(std::string_view property) const;

    void SetVector(std::string_view property, const Vector4& value);
    std::optional<Vector4> GetVector(std::string_view property) const;

    // Textures by property; none when unset.
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    // "_MainTex".
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }

    // Shader keywords (variants); none enabled until set.
    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    // The enabled keywords, in name order.
    std::vector<std::string> shaderKeywords() const { return {m_keywords.begin(), m_keywords.end()}; }

    // How many times a value was set on this material (floats, vectors,
    // colours, keywords, queue changes through SetRenderQueue): lets a
    // caller see that nothing was touched.
    std::uint64_t changeCount() const noexcept { return m_changes; }
    void SetRenderQueue(int queue) {
        renderQueue = queue;
        ++m_changes;
    }

    // Scale (tiling) and offset of a texture property: (1, 1) and (0, 0) until set.
    void SetTextureScale(std::string_view property, const Vector2& scale);
    Vector2 GetTextureScale(std::string_view property) const;
    void SetTextureOffset(std::string_view property, const Vector2& offset);
    Vector2 GetTextureOffset(std::string_view property) const;

    // Makes this material the one the immediate-mode calls that follow draw
    // with (GL.h), with its values as they are now. Always true.
    bool SetPass(int pass) const;

    // The resource kind (".mat"); registered with the render components.
    static std::shared_ptr<Asset> FromFile(const ResourceFile& file);

private:
    // Takes the shader and its property defaults.
    void UseShader(std::shared_ptr<Shader> shader);

    std::shared_ptr<Shader> m_shader;
    std::map<std::string, Color, std::less<>> m_colours;
    std::map<std::string, float, std::less<>> m_floats;
    std::map<std::string, Vector4, std::less<>> m_vectors;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> m_textures;
    std::map<std::string, Vector2, std::less<>> m_textureScales;
    std::map<std::string, Vector2, std::less<>> m_textureOffsets;
    std::set<std::string, std::less<>> m_keywords;
    std::uint64_t m_changes = 0;
};

}  // namespace Engine
