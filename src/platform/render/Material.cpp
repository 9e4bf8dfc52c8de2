/*
 * Keeps a material's values in one map per kind, keyed by property name, and loads materials from
 * JSON. Shader defaults are written into the same maps as values set by hand, so readers look in
 * one place and a default can't be told from a set value afterwards. Loading applies the shader
 * first and the file's own values over it. For immediate-mode drawing a frozen copy is handed to
 * the GL state, which leaves the material free to change.
 */
#include "platform/render/Material.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/render/GL.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

namespace Engine {

namespace {

// Overwrites or inserts. The maps compare with std::less<>, so the lookup takes the string_view as
// it is and a std::string is built only for a new key.
template <class Map, class V>
void Put(Map& map, std::string_view key, V&& value) {
    auto it = map.find(key);
    if (it == map.end())
        map.emplace(std::string(key), std::forward<V>(value));
    else
        it->second = std::forward<V>(value);
}

template <class Map>
auto Get(const Map& map, std::string_view key) -> std::optional<typename Map::mapped_type> {
    auto it = map.find(key);
    if (it == map.end()) return std::nullopt;
    return it->second;
}

Vector4 Numbers4(const nlohmann::json& j, const std::string& what) {
    if (!j.is_array() || j.size() != 4) throw std::invalid_argument(what + ": 4 numbers expected");
    for (const auto& e : j)
        if (!e.is_number()) throw std::invalid_argument(what + ": 4 numbers expected");
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
}

}  // namespace

// The base takes the name from the shader before the body moves the pointer away, so the name must
// stay in the initialiser.
Material::Material(std::shared_ptr<Shader> shader) : Asset(shader ? shader->name() : std::string()) {
    UseShader(std::move(shader));
}

// Defaults overwrite what is already stored under the same name, unlike in SetShader, so this
// belongs at construction, before any value is set. It does not raise the change count.
void Material::UseShader(std::shared_ptr<Shader> shader) {
    m_shader = std::move(shader);
    if (!m_shader) return;
    for (const auto& [property, p] : m_shader->properties()) {
        // A property without a default stays out of the maps: its getter reports none, yet
        // HasProperty still finds it through the shader.
        if (!p.defaultValue) continue;
        const Vector4& d = *p.defaultValue;
        switch (p.type) {
            case ShaderPropertyType::Color: Put(m_colours, property, Color(d.x, d.y, d.z, d.w)); break;
            case ShaderPropertyType::Vector: Put(m_vectors, property, d); break;
            case ShaderPropertyType::Float:
            case ShaderPropertyType::Range:
            // The three scalar kinds share the float map and use only x of the default, so an Int
            // property is read with GetFloat.
            case ShaderPropertyType::Int: Put(m_floats, property, d.x); break;
            case ShaderPropertyType::Texture: break;
        }
    }
}

// Uses emplace, which leaves an existing entry alone: with "_Exposure" at 2 and a new shader
// default of 1, it stays 2. Defaults taken from the previous shader are entries too, so they also
// survive the switch. A null shader removes the shader but keeps the values.
void Material::SetShader(std::shared_ptr<Shader> shader) {
    m_shader = std::move(shader);
    if (!m_shader) return;
    for (const auto& [property, p] : m_shader->properties()) {
        if (!p.defaultValue) continue;
        const Vector4& d = *p.defaultValue;
        switch (p.type) {
            case ShaderPropertyType::Color: m_colours.emplace(property, Color(d.x, d.y, d.z, d.w)); break;
            case ShaderPropertyType::Vector: m_vectors.emplace(property, d); break;
            case ShaderPropertyType::Float:
            case ShaderPropertyType::Range:
            case ShaderPropertyType::Int: m_floats.emplace(property, d.x); break;
            case ShaderPropertyType::Texture: break;
        }
    }
}

std::string Material::shaderName() const { return m_shader ? m_shader->name() : std::string(); }

// The shader and textures are shared with the source, while the maps are separate, so later sets
// on one side don't show on the other. The change count is not copied and starts at 0. A new value
// member must be added to this list, or SetPass and per-renderer copies would lose it.
Material::Material(const Material& other)
    : Asset(other.name()),
      renderQueue(other.renderQueue),
      m_shader(other.m_shader),
      m_colours(other.m_colours),
      m_floats(other.m_floats),
      m_vectors(other.m_vectors),
      m_textures(other.m_textures),
      m_textureScales(other.m_textureScales),
      m_textureOffsets(other.m_textureOffsets),
      m_keywords(other.m_keywords) {}

void Material::EnableKeyword(std::string_view keyword) {
    // Counts the call, not the effect: enabling a keyword twice adds 2 to the count but one entry
    // to the set.
    ++m_changes;
    m_keywords.emplace(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
    ++m_changes;
    if (auto it = m_keywords.find(keyword); it != m_keywords.end()) m_keywords.erase(it);
}

bool Material::IsKeywordEnabled(std::string_view keyword) const { return m_keywords.find(keyword) != m_keywords.end(); }

bool Material::HasProperty(std::string_view property) const {
    if (m_shader && m_shader->HasProperty(property)) return true;
    // A texture scale or offset alone does not make a property present.
    return m_colours.count(property) || m_floats.count(property) || m_vectors.count(property) ||
           m_textures.count(property);
}

void Material::SetColor(std::string_view property, const Color& colour) {
    ++m_changes;
    Put(m_colours, property, colour);
}
std::optional<Color> Material::GetColor(std::string_view property) const { return Get(m_colours, property); }

void Material::SetFloat(std::string_view property, float value) {
    ++m_changes;
    Put(m_floats, property, value);
}
std::optional<float> Material::GetFloat(std::string_view property) const { return Get(m_floats, property); }

void Material::SetVector(std::string_view property, const Vector4& value) {
    ++m_changes;
    Put(m_vectors, property, value);
}
std::optional<Vector4> Material::GetVector(std::string_view property) const { return Get(m_vectors, property); }

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    Put(m_textures, property, std::move(texture));
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    // An unset texture and one set to null both read as null here, though HasProperty is true for
    // the second.
    return Get(m_textures, property).value_or(nullptr);
}

void Material::SetTextureScale(std::string_view property, const Vector2& scale) { Put(m_textureScales, property, scale); }
Vector2 Material::GetTextureScale(std::string_view property) const {
    return Get(m_textureScales, property).value_or(Vector2(1, 1));
}

void Material::SetTextureOffset(std::string_view property, const Vector2& offset) {
    Put(m_textureOffsets, property, offset);
}
Vector2 Material::GetTextureOffset(std::string_view property) const {
    return Get(m_textureOffsets, property).value_or(Vector2(0, 0));
}

bool Material::SetPass(int pass) const {
    (void)pass;
    // The state gets its own copy, so a colour set after this call reaches drawing only with
    // another SetPass.
    Runtime::Get().Service<GL::State>().material = std::make_shared<const Material>(*this);
    return true;
}

std::shared_ptr<Asset> Material::FromFile(const ResourceFile& file) {
    const auto j = nlohmann::json::parse(file.contents);
    if (!j.is_object()) throw std::invalid_argument("a material is a JSON object");
    std::shared_ptr<Shader> shader;
    if (auto s = j.find("shader"); s != j.end()) {
        if (!s->is_string()) throw std::invalid_argument("\"shader\" is a name");
        shader = Shader::Find(s->get<std::string>());
        if (!shader) throw std::invalid_argument("no shader '" + s->get<std::string>() + "'");
    }
    // Named after its file, as a material asset is.
    auto named = std::make_shared<Material>(file.name);
    // Must come before the sections below, since it overwrites: run later, it would replace the
    // file's values with the shader's defaults. Without a "shader" key the pointer is null and no
    // defaults are stored.
    named->UseShader(std::move(shader));
    // Null means the key is absent, which is allowed; a key of the wrong kind throws. The pointer
    // refers into j and lives no longer than it.
    auto section = [&](const char* key) -> const nlohmann::json* {
        auto it = j.find(key);
        if (it == j.end()) return nullptr;
        if (!it->is_object()) throw std::invalid_argument(std::string("\"") + key + "\" is an object");
        return &*it;
    };
    if (auto* c = section("colors"))
        for (const auto& [k, v] : c->items()) {
            const Vector4 n = Numbers4(v, k);
            named->SetColor(k, Color(n.x, n.y, n.z, n.w));
        }
    if (auto* f = section("floats"))
        for (const auto& [k, v] : f->items()) {
            if (!v.is_number()) throw std::invalid_argument(k + ": a number expected");
            named->SetFloat(k, v.get<float>());
        }
    if (auto* v4 = section("vectors"))
        for (const auto& [k, v] : v4->items()) named->SetVector(k, Numbers4(v, k));
    if (auto* t = section("textures"))
        for (const auto& [k, v] : t->items()) {
            if (!v.is_string()) throw std::invalid_argument(k + ": a resource path expected");
            named->SetTexture(k, Resources::Load<Texture>(v.get<std::string>()));
        }
    if (auto k = j.find("keywords"); k != j.end()) {
        if (!k->is_array()) throw std::invalid_argument("\"keywords\" is an array of names");
        for (const auto& word : *k) {
            if (!word.is_string()) throw std::invalid_argument("a keyword is a name");
            // These setters raise the change count during loading, so a loaded material may start
            // above 0; compare with an earlier count, not with 0.
            named->EnableKeyword(word.get<std::string>());
        }
    }
    if (auto q = j.find("renderQueue"); q != j.end()) {
        // A number written as 3000.0 parses as floating point and is refused.
        if (!q->is_number_integer()) throw std::invalid_argument("\"renderQueue\" is an integer");
        named->renderQueue = q->get<int>();
    }
    return named;
}

}  // namespace Engine
