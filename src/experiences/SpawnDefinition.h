#pragma once
// One seat of an experience scene: where a member's avatar is placed. The
// centre transform is optional (a seat without one has no fixed place).
//
// In scene data: {"centerOfSpawnPoint": {"ref": "/SceneData/Seat0"}} or
// {"centerOfSpawnPoint": null}.

#include <nlohmann/json.hpp>

#include "platform/engine/FieldCodec.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace Zorvik {

struct SpawnDefinition {
    Engine::Ref<Engine::Transform> centerOfSpawnPoint;
};

}  // namespace Zorvik

namespace Engine {

template <>
struct FieldCodec<Zorvik::SpawnDefinition> {
    static void Read(const nlohmann::json& j, Zorvik::SpawnDefinition& value, FieldReadContext& ctx) {
        if (!j.is_object()) throw FieldFormatError("expected an object");
        if (const auto it = j.find("centerOfSpawnPoint"); it != j.end())
            FieldCodec<Ref<Transform>>::Read(*it, value.centerOfSpawnPoint, ctx);
    }
    static nlohmann::json Write(const Zorvik::SpawnDefinition& value, FieldWriteContext& ctx) {
        return nlohmann::json{{"centerOfSpawnPoint", FieldCodec<Ref<Transform>>::Write(value.centerOfSpawnPoint, ctx)}};
    }
};

}  // namespace Engine
