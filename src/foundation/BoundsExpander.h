#pragma once
// Grows (or shrinks back) the bounds of the meshes on its object and below,
// so that objects whose shaders move vertices beyond the mesh are not culled
// too early. Placed in scene data: doAtStart applies one step at start;
// setting doBounds applies another, revertBounds undoes all applied steps.
// The meshes are shared, so every user of a mesh sees the change.

#include "platform/engine/Behaviour.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class BoundsExpander : public Engine::Behaviour {
public:
    Engine::Vector3 boundsExtension;
    Engine::Vector3 totalExtension;  // the sum of the steps applied
    bool doAtStart = false;
    bool doBounds = false;
    bool revertBounds = false;

    void Start() override;
    void Update() override;

    // One step now: boundsExtension, or minus totalExtension when
    // revertBounds is set, added to the extents of each distinct mesh.
    void ExpandBounds();
};

}  // namespace Zorvik
