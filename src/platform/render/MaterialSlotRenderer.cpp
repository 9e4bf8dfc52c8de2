/*
 * Hands out either the given materials or private copies of them. The copies are built on first
 * request, and both setters discard them, so the next request copies the new slots.
 */
#include "platform/render/MaterialSlotRenderer.h"

namespace Engine {

const std::shared_ptr<Material>& MaterialSlotRenderer::sharedMaterial() const noexcept {
    static const std::shared_ptr<Material> none;
    return m_shared.empty() ? none : m_shared.front();
}

const std::vector<std::shared_ptr<Material>>& MaterialSlotRenderer::materials() {
    // A flag marks the copies as made, since an empty list is a valid result.
    if (!m_ownMade) {
        m_own.clear();
        for (const auto& m : m_shared) m_own.push_back(m ? std::make_shared<Material>(*m) : std::make_shared<Material>());
        m_ownMade = true;
    }
    return m_own;
}

Material& MaterialSlotRenderer::material() {
    materials();
    if (m_own.empty()) m_own.push_back(std::make_shared<Material>());
    return *m_own.front();
}

// Null leaves no slot, whereas SetSharedMaterials keeps null entries, which materials() turns into
// blank ones.
void MaterialSlotRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    m_shared.clear();
    if (material) m_shared.push_back(std::move(material));
    m_own.clear();
    m_ownMade = false;
}

void MaterialSlotRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    m_shared = std::move(materials);
    m_own.clear();
    m_ownMade = false;
}

}  // namespace Engine
