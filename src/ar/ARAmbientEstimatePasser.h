#pragma once
// One material property of an AR environment that receives the light
// estimate: the renderer whose own material gets the value, and the
// property's name.
//
// In scene data: {"m_renderer": {"ref": "/Path/To/Renderer"},
// "m_property_name": "_Estimate"}; missing keys keep their defaults.

#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/FieldCodec.h"
#include "platform/engine/Ref.h"
#include "platform/render/Renderer.h"

namespace Zorvik {

struct ARAmbientEstimatePasser {
    Engine::Ref<Engine::Renderer> m_renderer;
    std::string m_property_name;
    // Materials here keep their properties by name: the name is the id.
};

}  // namespace Zorvik

namespace Engine {

template <>
struct FieldCodec<Zorvik::ARAmbientEstimatePasser> {
    static void Read(const nlohmann::json& j, Zorvik::ARAmbientEstimatePasser& value, FieldReadContext& ctx) {
        if (!j.is_object()) throw FieldFormatError("expected an object");
        if (const auto it = j.find("m_renderer"); it != j.end())
            FieldCodec<Ref<Renderer>>::Read(*it, value.m_renderer, ctx);
        if (const auto it = j.find("m_property_name"); it != j.end())
            FieldCodec<std::string>::Read(*it, value.m_property_name, ctx);
    }
    static nlohmann::json Write(const Zorvik::ARAmbientEstimatePasser& value, FieldWriteContext& ctx) {
        return nlohmann::json{{"m_renderer", FieldCodec<Ref<Renderer>>::Write(value.m_renderer, ctx)},
                              {"m_property_name", value.m_property_name}};
    }
};

}  // namespace Engine
