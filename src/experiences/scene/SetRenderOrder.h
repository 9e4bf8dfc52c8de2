#pragma once
// Gives listed materials their render queue when it starts. In scene data:
// "materialsToFix": [{"mat": {"resource": "Materials/Glass"}, "queue": 3100}].

#include <memory>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/FieldCodec.h"
#include "platform/render/Material.h"

namespace Zorvik {

struct MaterialRenderOrder {
    std::shared_ptr<Engine::Material> mat;
    int queue = 2000;
};

class SetRenderOrder : public BaseComponent {
public:
    std::vector<MaterialRenderOrder> materialsToFix;
    // For the editing tools only.
    bool updateInEditor = false;
    void Start() override;
};

}  // namespace Zorvik

namespace Engine {

template <>
struct FieldCodec<Zorvik::MaterialRenderOrder> {
    static void Read(const nlohmann::json& j, Zorvik::MaterialRenderOrder& value, FieldReadContext& ctx) {
        if (!j.is_object()) throw FieldFormatError("expected an object");
        if (const auto it = j.find("mat"); it != j.end()) FieldCodec<std::shared_ptr<Material>>::Read(*it, value.mat, ctx);
        if (const auto it = j.find("queue"); it != j.end()) FieldCodec<int>::Read(*it, value.queue, ctx);
    }
    static nlohmann::json Write(const Zorvik::MaterialRenderOrder& value, FieldWriteContext& ctx) {
        return nlohmann::json{{"mat", FieldCodec<std::shared_ptr<Material>>::Write(value.mat, ctx)}, {"queue", value.queue}};
    }
};

}  // namespace Engine
