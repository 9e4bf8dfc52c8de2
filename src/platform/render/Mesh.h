#pragma once
// A mesh as the app sees it: a name and its bounds (in the mesh's own
// space). Meshes are shared: every filter holding one sees its changes.

#include <memory>
#include <string>

#include "platform/math/Bounds.h"

namespace Engine {

class Mesh {
public:
    explicit Mesh(std::string name = {}, Bounds bounds = {}) : name(std::move(name)), bounds(bounds) {}

    std::string name;
    Bounds bounds;
};

}  // namespace Engine
