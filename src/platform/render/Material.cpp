#include "platform/render/Material.h"

namespace Engine {

void Material::SetColor(std::string_view property, const Color& colour) {
    auto it = m_colours.find(property);
    if (it == m_colours.end())
        m_colours.emplace(std::string(property), colour);
    else
        it->second = colour;
}

std::optional<Color> Material::GetColor(std::string_view property) const {
    auto it = m_colours.find(property);
    if (it == m_colours.end()) return std::nullopt;
    return it->second;
}

void Material::SetFloat(std::string_view property, float value) {
    auto it = m_floats.find(property);
    if (it == m_floats.end())
        m_floats.emplace(std::string(property), value);
    else
        it->second = value;
}

std::optional<float> Material::GetFloat(std::string_view property) const {
    auto it = m_floats.find(property);
    if (it == m_floats.end()) return std::nullopt;
    return it->second;
}

}  // namespace Engine
