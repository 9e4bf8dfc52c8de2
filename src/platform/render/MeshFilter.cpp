#include "platform/render/MeshFilter.h"

#include "platform/engine/ComponentRegistry.h"

namespace Engine {

// In data a mesh is a built-in one by name: {"builtin": "Sphere"}, or null.
// Meshes made in code are not written (a clone gets none, as before).
template <>
struct FieldCodec<std::shared_ptr<Mesh>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<Mesh>& value, FieldReadContext&) {
        if (j.is_null()) {
            value.reset();
            return;
        }
        auto name = j.is_object() ? j.find("builtin") : j.end();
        if (!j.is_object() || name == j.end() || !name->is_string())
            throw FieldFormatError("expected {\"builtin\": name} or null");
        auto mesh = Mesh::Builtin(name->get<std::string>());
        if (!mesh) throw FieldFormatError("no built-in mesh '" + name->get<std::string>() + "'");
        value = std::move(mesh);
    }
    static nlohmann::json Write(const std::shared_ptr<Mesh>& value, FieldWriteContext&) {
        if (value && Mesh::Builtin(value->name()) == value) return {{"builtin", value->name()}};
        return nullptr;
    }
};

}  // namespace Engine

ZORVIK_REGISTER_COMPONENT(Engine::MeshFilter, "Engine.MeshFilter",
                          Engine::Field("sharedMesh", &Engine::MeshFilter::sharedMesh));

namespace Engine {

MeshFilter::~MeshFilter() = default;

}  // namespace Engine
