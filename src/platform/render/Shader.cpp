/*
 * Loads shader descriptions from JSON resources and keeps the global shader values of the current
 * runtime. A shader here is a name, a table of typed properties with defaults, and a supported
 * flag; no shader code is compiled or run. Find goes through the resource system, while the
 * globals sit in a service that the static setters and getters share, so a value set in one
 * runtime isn't seen in another.
 */
#include "platform/render/Shader.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"

namespace Engine {

namespace {

Shader::Globals& GlobalsOf() { return Runtime::Get().Service<Shader::Globals>(); }

// Names must match exactly, including case: "color" throws.
ShaderPropertyType ParseType(const std::string& name) {
    if (name == "Color") return ShaderPropertyType::Color;
    if (name == "Vector") return ShaderPropertyType::Vector;
    if (name == "Float") return ShaderPropertyType::Float;
    if (name == "Range") return ShaderPropertyType::Range;
    if (name == "Int") return ShaderPropertyType::Int;
    if (name == "Texture") return ShaderPropertyType::Texture;
    throw std::invalid_argument("unknown property type '" + name + "'");
}

Vector4 ParseDefault(const nlohmann::json& j) {
    // A single number fills x and leaves the rest zero, so 0.5 becomes (0.5, 0, 0, 0), and every
    // property type can share one Vector4 default.
    if (j.is_number()) return {j.get<float>(), 0, 0, 0};
    if (j.is_array() && j.size() == 4) {
        Vector4 v;
        float* out[4] = {&v.x, &v.y, &v.z, &v.w};
        for (std::size_t i = 0; i < 4; ++i) {
            if (!j[i].is_number()) throw std::invalid_argument("a default of 4 numbers expected");
            *out[i] = j[i].get<float>();
        }
        return v;
    }
    throw std::invalid_argument("a default is a number or 4 numbers");
}

}  // namespace

Shader::Shader(std::string name, std::map<std::string, ShaderProperty, std::less<>> properties)
    : Asset(std::move(name)), m_properties(std::move(properties)) {}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    // An empty name gives null at once, without asking the resources for the bare folder path.
    if (name.empty()) return nullptr;
    return Resources::Load<Shader>("Shaders/" + std::string(name));
}

const ShaderProperty* Shader::FindProperty(std::string_view property) const {
    auto it = m_properties.find(property);
    // The pointer leads into this shader's own map, so it is valid only while the shader lives;
    // callers must keep hold of the shader.
    return it == m_properties.end() ? nullptr : &it->second;
}

std::shared_ptr<Asset> Shader::FromFile(const ResourceFile& file) {
    const auto j = nlohmann::json::parse(file.contents);
    if (!j.is_object()) throw std::invalid_argument("a shader is a JSON object");
    std::map<std::string, ShaderProperty, std::less<>> properties;
    // Properties are optional: a file without them makes a shader with an empty table. One bad
    // entry throws, and the whole shader fails to load.
    if (auto p = j.find("properties"); p != j.end()) {
        if (!p->is_object()) throw std::invalid_argument("\"properties\" is an object");
        for (const auto& [key, value] : p->items()) {
            ShaderProperty prop;
            // The short form, "Color", gives just a type; the object form may add a default.
            // Without one, the property keeps the initial value from ShaderProperty.
            if (value.is_string()) {
                prop.type = ParseType(value.get<std::string>());
            } else if (value.is_object() && value.contains("type") && value["type"].is_string()) {
                prop.type = ParseType(value["type"].get<std::string>());
                if (auto d = value.find("default"); d != value.end()) prop.defaultValue = ParseDefault(*d);
            } else {
                throw std::invalid_argument("property '" + key + "' is a type name or {\"type\": ...}");
            }
            properties.emplace(key, prop);
        }
    }
    auto shader = std::make_shared<Shader>(file.name, std::move(properties));
    // A "supported" that isn't true or false is ignored, unlike a bad property, which throws.
    if (auto it = j.find("supported"); it != j.end() && it->is_boolean()) shader->isSupported = it->get<bool>();
    return shader;
}

void Shader::SetGlobalFloat(std::string_view name, float value) { GlobalsOf().floats.insert_or_assign(std::string(name), value); }

float Shader::GetGlobalFloat(std::string_view name) {
    auto& g = GlobalsOf();
    auto it = g.floats.find(name);
    // A name that was never set reads as 0, and looking it up adds no entry.
    return it == g.floats.end() ? 0.0f : it->second;
}

void Shader::SetGlobalColor(std::string_view name, const Color& value) {
    // Colours share the vector table, so a colour and a vector of the same name overwrite each
    // other, and either getter reads the last one set.
    SetGlobalVector(name, Vector4(value.r, value.g, value.b, value.a));
}

Color Shader::GetGlobalColor(std::string_view name) {
    const Vector4 v = GetGlobalVector(name);
    return {v.x, v.y, v.z, v.w};
}

void Shader::SetGlobalVector(std::string_view name, const Vector4& value) {
    GlobalsOf().vectors.insert_or_assign(std::string(name), value);
}

Vector4 Shader::GetGlobalVector(std::string_view name) {
    auto& g = GlobalsOf();
    auto it = g.vectors.find(name);
    return it == g.vectors.end() ? Vector4() : it->second;
}

void Shader::SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> value) {
    // The table shares ownership, so the texture stays alive until the name is set again or the
    // runtime's globals go. Setting null keeps the entry, but reads back just like a name never
    // set.
    GlobalsOf().textures.insert_or_assign(std::string(name), std::move(value));
}

std::shared_ptr<Texture> Shader::GetGlobalTexture(std::string_view name) {
    auto& g = GlobalsOf();
    auto it = g.textures.find(name);
    return it == g.textures.end() ? nullptr : it->second;
}

}  // namespace Engine
