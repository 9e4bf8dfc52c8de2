#pragma once
// Draws a mesh with a material. Headless: it holds the material so that
// colour changes can be read back. Scene data names it "Engine.MeshRenderer".
//
// material() is this renderer's own copy (made from the shared material on
// first use), so that recolouring one object leaves the others alone;
// sharedMaterial is the one the renderer was given.

#include <memory>

#include "platform/engine/Component.h"
#include "platform/render/Material.h"

namespace Engine {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;

    Material& material();
    const std::shared_ptr<Material>& sharedMaterial() const noexcept { return m_shared; }
    void SetSharedMaterial(std::shared_ptr<Material> material);

    bool enabled = true;

private:
    std::shared_ptr<Material> m_shared;
    std::shared_ptr<Material> m_own;
};

}  // namespace Engine
