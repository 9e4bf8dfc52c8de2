#pragma once
// A renderer that keeps its material slots itself: sharedMaterials are the
// ones it was given (changing one changes every holder), materials() its own
// copies, made from them on first use and dropped when the slots change.

#include <memory>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace Engine {

class MaterialSlotRenderer : public Renderer {
public:
    // The first slot's own copy (a blank material when there is no slot).
    Material& material();
    // The first slot's given material; null without one.
    const std::shared_ptr<Material>& sharedMaterial() const noexcept;
    void SetSharedMaterial(std::shared_ptr<Material> material);

    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const noexcept override { return m_shared; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) override;
    const std::vector<std::shared_ptr<Material>>& materials() override;

protected:
    // Scene data's "sharedMaterials" (each renderer registers it).
    std::vector<std::shared_ptr<Material>> m_shared;

private:
    std::vector<std::shared_ptr<Material>> m_own;
    bool m_ownMade = false;
};

}  // namespace Engine
