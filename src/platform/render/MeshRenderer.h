#pragma once
// Draws a mesh with a material. Headless: it holds the material so that
// colour changes can be read back. Scene data names it "Engine.MeshRenderer".
//
// material() is this renderer's own copy (made from the shared material on
// first use), so that recolouring one object leaves the others alone;
// sharedMaterial is the one the renderer was given. The same for every slot:
// sharedMaterials and materials().

#include <memory>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace Engine {

class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    // The first slot's own copy (a blank material when there is no slot).
    Material& material();
    // The first slot's given material; null without one.
    const std::shared_ptr<Material>& sharedMaterial() const noexcept;
    void SetSharedMaterial(std::shared_ptr<Material> material);

    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const noexcept override { return m_shared; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) override;
    const std::vector<std::shared_ptr<Material>>& materials() override;

private:
    friend void RegisterComponentType<MeshRenderer>();
    std::vector<std::shared_ptr<Material>> m_shared;
    std::vector<std::shared_ptr<Material>> m_own;
    bool m_ownMade = false;
};

}  // namespace Engine
