#pragma once
// A material as a bag of named properties (colours and floats), as shaders
// read them. Headless: nothing is drawn, the values are kept for others to read.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/math/Color.h"

namespace Engine {

class Material {
public:
    Material() = default;
    explicit Material(std::string name) : m_name(std::move(name)) {}

    const std::string& name() const noexcept { return m_name; }

    void SetColor(std::string_view property, const Color& colour);
    // The colour set under `property`; none when it was never set.
    std::optional<Color> GetColor(std::string_view property) const;
    bool HasColor(std::string_view property) const { return GetColor(property).has_value(); }

    void SetFloat(std::string_view property, float value);
    std::optional<float> GetFloat(std::string_view property) const;

private:
    std::string m_name;
    std::map<std::string, Color, std::less<>> m_colours;
    std::map<std::string, float, std::less<>> m_floats;
};

}  // namespace Engine
