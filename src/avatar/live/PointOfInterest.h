#pragma once
// A point of interest of an experience scene: a transform and a radius
// (SceneDefinition.interestPoints holds them). Nothing reads more of it.
//
// In scene data: {"point": {"ref": "/SceneData/Stage"}, "radius": 2};
// missing keys keep their defaults.

#include <nlohmann/json.hpp>

#include "platform/engine/FieldCodec.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace Zorvik {

struct PointOfInterest {
    Engine::Ref<Engine::Transform> point;
    float radius = 0;
};

}  // namespace Zorvik

namespace Engine {

template <>
struct FieldCodec<Zorvik::PointOfInterest> {
    static void Read(const nlohmann::json& j, Zorvik::PointOfInterest& value, FieldReadContext& ctx) {
        if (!j.is_object()) throw FieldFormatError("expected an object");
        if (const auto it = j.find("point"); it != j.end()) FieldCodec<Ref<Transform>>::Read(*it, value.point, ctx);
        if (const auto it = j.find("radius"); it != j.end()) FieldCodec<float>::Read(*it, value.radius, ctx);
    }
    static nlohmann::json Write(const Zorvik::PointOfInterest& value, FieldWriteContext& ctx) {
        return nlohmann::json{{"point", FieldCodec<Ref<Transform>>::Write(value.point, ctx)}, {"radius", value.radius}};
    }
};

}  // namespace Engine
