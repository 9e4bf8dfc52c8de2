#pragma once
// Draws a mesh with a material. Headless: it holds the material so that
// colour changes can be read back. Scene data names it "Engine.MeshRenderer".
//
// material() is this renderer's own copy (made from the shared material on
// first use), so that recolouring one object leaves the others alone;
// sharedMaterial is the one the renderer was given. The same for every slot:
// sharedMaterials and materials().

#include "platform/render/MaterialSlotRenderer.h"

namespace Engine {

class MeshRenderer : public MaterialSlotRenderer {
public:
    MeshRenderer() = default;
    ~MeshRenderer() override;

private:
    friend void RegisterComponentType<MeshRenderer>();
};

}  // namespace Engine
