#pragma once
// Groups the detail levels of an object. Headless: nothing switches levels;
// it keeps the region they cover (localReferencePoint, size), which
// RecalculateBounds fits to the meshes of the mesh filters on its object and
// below (inactive ones included; the levels are not told apart). Scene data
// names it "Engine.LODGroup".

#include "platform/engine/Component.h"
#include "platform/math/Vector3.h"

namespace Engine {

class LODGroup : public Component {
public:
    LODGroup() = default;
    // Out of line: it keeps the type's registration in every link that uses the type.
    ~LODGroup() override;

    // The region's centre in the group's own space, and its largest edge.
    Vector3 localReferencePoint;
    float size = 1.0f;

    // No mesh below: the region stays as it was.
    void RecalculateBounds();
};

}  // namespace Engine
