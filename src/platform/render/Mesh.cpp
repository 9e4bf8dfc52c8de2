#include "platform/render/Mesh.h"

#include <array>
#include <utility>

namespace Engine {

std::shared_ptr<Mesh> Mesh::Builtin(std::string_view name) {
    // Made once per process and never changed by the engine; shared like assets.
    static const std::array<std::pair<std::string_view, std::shared_ptr<Mesh>>, 6> kMeshes = {{
        {"Cube", std::make_shared<Mesh>("Cube", Bounds(Vector3::zero, Vector3(1, 1, 1)))},
        {"Sphere", std::make_shared<Mesh>("Sphere", Bounds(Vector3::zero, Vector3(1, 1, 1)))},
        {"Capsule", std::make_shared<Mesh>("Capsule", Bounds(Vector3::zero, Vector3(1, 2, 1)))},
        {"Cylinder", std::make_shared<Mesh>("Cylinder", Bounds(Vector3::zero, Vector3(1, 2, 1)))},
        {"Plane", std::make_shared<Mesh>("Plane", Bounds(Vector3::zero, Vector3(10, 0, 10)))},
        {"Quad", std::make_shared<Mesh>("Quad", Bounds(Vector3::zero, Vector3(1, 1, 0)))},
    }};
    for (const auto& [key, mesh] : kMeshes)
        if (key == name) return mesh;
    return nullptr;
}

}  // namespace Engine
