#pragma once
// A mesh as the app sees it: a name and its bounds (in the mesh's own
// space). Meshes are shared: every filter holding one sees its changes.

#include <memory>
#include <string>
#include <string_view>

#include "platform/math/Bounds.h"

namespace Engine {

class Mesh {
public:
    explicit Mesh(std::string name = {}, Bounds bounds = {}) : name(std::move(name)), bounds(bounds) {}

    std::string name;
    Bounds bounds;

    // The engine's built-in meshes by name, shared: "Cube" (bounds 1 x 1 x 1),
    // "Sphere" (diameter 1), "Capsule" (1 x 2 x 1), "Cylinder" (1 x 2 x 1),
    // "Plane" (10 x 0 x 10), "Quad" (1 x 1 x 0), all centred on the origin;
    // null for another name.
    static std::shared_ptr<Mesh> Builtin(std::string_view name);
};

}  // namespace Engine
