#pragma once
// Gives its object a mesh to draw. Scene data names it "Engine.MeshFilter";
// its mesh is set in code.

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
};

}  // namespace Engine
