#pragma once
// Gives its object a mesh to draw. Scene data names it "Engine.MeshFilter";
// its mesh is set in code, or in data as a built-in one by name
// ("sharedMesh": {"builtin": "Sphere"}, see Mesh::Builtin; an unknown name leaves none).

#include <memory>

#include "platform/engine/Component.h"
#include "platform/render/Mesh.h"

namespace Engine {

class MeshFilter : public Component {
public:
    MeshFilter() = default;
    // Out of line: it keeps the type's registration in every link that uses the type.
    ~MeshFilter() override;
    std::shared_ptr<Mesh> sharedMesh;
    // The mesh (shared with every holder, unlike the engine's own copy).
    Mesh* mesh() const noexcept { return sharedMesh.get(); }
};

}  // namespace Engine
