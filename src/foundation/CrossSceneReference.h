#pragma once
// A scene's reference to an object that may live in another scene: either
// the object itself, or the name of the CrossSceneObject that stands for it.
// In scene data: {"sceneObject": {"ref": "/A"} or null,
//                 "crossSceneReferenceObjectName": "Name"}.

#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/FieldCodec.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

struct CrossSceneReference {
    Engine::Ref<Engine::GameObject> sceneObject;
    std::string crossSceneReferenceObjectName;
};

}  // namespace Zorvik

namespace Engine {

template <>
struct FieldCodec<Zorvik::CrossSceneReference> {
    static void Read(const nlohmann::json& j, Zorvik::CrossSceneReference& value, FieldReadContext& ctx) {
        if (!j.is_object()) throw FieldFormatError("expected an object");
        if (auto it = j.find("sceneObject"); it != j.end())
            FieldCodec<Ref<GameObject>>::Read(*it, value.sceneObject, ctx);
        if (auto it = j.find("crossSceneReferenceObjectName"); it != j.end())
            FieldCodec<std::string>::Read(*it, value.crossSceneReferenceObjectName, ctx);
    }
    static nlohmann::json Write(const Zorvik::CrossSceneReference& value, FieldWriteContext& ctx) {
        return {{"sceneObject", FieldCodec<Ref<GameObject>>::Write(value.sceneObject, ctx)},
                {"crossSceneReferenceObjectName", value.crossSceneReferenceObjectName}};
    }
};

}  // namespace Engine
