#pragma once
// A shader as the app sees it: a name and the properties it declares (with
// their defaults), and the global shader values every material can read.
// Nothing is compiled or run.
//
// Shaders are resources: Shader::Find("Hidden/ScreenFadeShader") loads the
// resource "Shaders/Hidden/ScreenFadeShader", a ".shader" file of JSON:
//
//   {"properties": {"_Color": {"type": "Color", "default": [1, 1, 1, 1]},
//                   "_MainTex": "Texture", "Tiling": "Texture", "_Blend": "Float"}}
//
// A property is a type name ("Color", "Vector", "Float", "Range", "Int",
// "Texture") or an object with "type" and an optional "default" (a number,
// or an array of 4 numbers for colours and vectors). "supported": false
// marks a shader the device cannot run.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Asset.h"
#include "platform/math/Color.h"
#include "platform/math/Vector4.h"

namespace Engine {

class Runtime;
class Texture;
struct ResourceFile;

enum class ShaderPropertyType { Color, Vector, Float, Range, Int, Texture };

struct ShaderProperty {
    ShaderPropertyType type = ShaderPropertyType::Float;
    // Colours and vectors as (r, g, b, a) / (x, y, z, w); numbers in x.
    std::optional<Vector4> defaultValue;
};

class Shader : public Asset {
public:
    Shader(std::string name, std::map<std::string, ShaderProperty, std::less<>> properties);

    // The shader of that name (see above); null when there is none.
    static std::shared_ptr<Shader> Find(std::string_view name);

    const std::map<std::string, ShaderProperty, std::less<>>& properties() const noexcept { return m_properties; }
    // Whether this device can run it (true unless the file says otherwise).
    bool isSupported = true;

    bool HasProperty(std::string_view property) const { return m_properties.find(property) != m_properties.end(); }
    const ShaderProperty* FindProperty(std::string_view property) const;

    // Global values of the current runtime, read by every shader that
    // declares the name. Unset: 0, transparent black, zero vector, none.
    static void SetGlobalFloat(std::string_view name, float value);
    static float GetGlobalFloat(std::string_view name);
    static void SetGlobalColor(std::string_view name, const Color& value);
    static Color GetGlobalColor(std::string_view name);
    static void SetGlobalVector(std::string_view name, const Vector4& value);
    static Vector4 GetGlobalVector(std::string_view name);
    static void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> value);
    static std::shared_ptr<Texture> GetGlobalTexture(std::string_view name);

    // Per-runtime table of the global values (a Runtime service).
    struct Globals {
        std::map<std::string, float, std::less<>> floats;
        std::map<std::string, Vector4, std::less<>> vectors;  // colours too
        std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures;
    };

    // The resource kind (".shader"); registered with the render components.
    static std::shared_ptr<Asset> FromFile(const ResourceFile& file);

private:
    std::map<std::string, ShaderProperty, std::less<>> m_properties;
};

}  // namespace Engine
