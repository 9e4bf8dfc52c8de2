#pragma once
// One seat of an experience scene: where a member's avatar is placed, and
// the lighting anchor for an avatar in it. Transforms are optional.
//
// In scene data: {"centerOfSpawnPoint": {"ref": "/SceneData/Seat0"},
// "maxOffsetFromTable": 0, "seatHeight": 0, "useProbeAnchorForHD": true,
// "lightProbeAnchor": null}; missing keys keep their defaults.

#include <nlohmann/json.hpp>

#include "avatar/live/PointOfInterest.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace Zorvik {

struct SpawnDefinition {
    Engine::Ref<Engine::Transform> centerOfSpawnPoint;
    float maxOffsetFromTable = 0;
    float seatHeight = 0;
    bool useProbeAnchorForHD = true;
    Engine::Ref<Engine::Transform> lightProbeAnchor;
};

}  // namespace Zorvik

namespace Engine {

template <>
struct FieldCodec<Zorvik::SpawnDefinition> {
    static void Read(const nlohmann::json& j, Zorvik::SpawnDefinition& value, FieldReadContext& ctx) {
        if (!j.is_object()) throw FieldFormatError("expected an object");
        if (const auto it = j.find("centerOfSpawnPoint"); it != j.end())
            FieldCodec<Ref<Transform>>::Read(*it, value.centerOfSpawnPoint, ctx);
        if (const auto it = j.find("maxOffsetFromTable"); it != j.end())
            FieldCodec<float>::Read(*it, value.maxOffsetFromTable, ctx);
        if (const auto it = j.find("seatHeight"); it != j.end()) FieldCodec<float>::Read(*it, value.seatHeight, ctx);
        if (const auto it = j.find("useProbeAnchorForHD"); it != j.end())
            FieldCodec<bool>::Read(*it, value.useProbeAnchorForHD, ctx);
        if (const auto it = j.find("lightProbeAnchor"); it != j.end())
            FieldCodec<Ref<Transform>>::Read(*it, value.lightProbeAnchor, ctx);
    }
    static nlohmann::json Write(const Zorvik::SpawnDefinition& value, FieldWriteContext& ctx) {
        return nlohmann::json{{"centerOfSpawnPoint", FieldCodec<Ref<Transform>>::Write(value.centerOfSpawnPoint, ctx)},
                              {"maxOffsetFromTable", value.maxOffsetFromTable},
                              {"seatHeight", value.seatHeight},
                              {"useProbeAnchorForHD", value.useProbeAnchorForHD},
                              {"lightProbeAnchor", FieldCodec<Ref<Transform>>::Write(value.lightProbeAnchor, ctx)}};
    }
};

}  // namespace Engine
