#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Engine::SkinnedMeshRenderer, "Engine.SkinnedMeshRenderer",
                          Engine::Field("enabled", &Engine::SkinnedMeshRenderer::enabled),
                          Engine::Field("shadowCastingMode", &Engine::SkinnedMeshRenderer::shadowCastingMode),
                          Engine::Field("rootBone", &Engine::SkinnedMeshRenderer::rootBone),
                          Engine::Field("bones", &Engine::SkinnedMeshRenderer::bones),
                          Engine::Field("probeAnchor", &Engine::SkinnedMeshRenderer::probeAnchor));

namespace Engine {

SkinnedMeshRenderer::~SkinnedMeshRenderer() = default;

void SkinnedMeshRenderer::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    m_mesh = std::move(mesh);
    m_weights.assign(m_mesh ? static_cast<std::size_t>(m_mesh->blendShapeCount()) : 0, 0.0f);
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    // The mesh may have gained blend shapes since it was set.
    const int count = m_mesh ? m_mesh->blendShapeCount() : 0;
    if (index < 0 || index >= count) return;
    if (m_weights.size() < static_cast<std::size_t>(count)) m_weights.resize(static_cast<std::size_t>(count), 0.0f);
    m_weights[static_cast<std::size_t>(index)] = weight;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_weights.size()) return 0.0f;
    if (!m_mesh || index >= m_mesh->blendShapeCount()) return 0.0f;
    return m_weights[static_cast<std::size_t>(index)];
}

void SkinnedMeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    m_materials = std::move(materials);
    m_own = false;
}

const std::vector<std::shared_ptr<Material>>& SkinnedMeshRenderer::materials() {
    if (!m_own) {
        for (auto& m : m_materials) m = m ? std::make_shared<Material>(*m) : std::make_shared<Material>();
        m_own = true;
    }
    return m_materials;
}

void SkinnedMeshRenderer::SetMaterials(std::vector<std::shared_ptr<Material>> materials) {
    m_materials = std::move(materials);
    m_own = true;
}

Material* SkinnedMeshRenderer::material() {
    const auto& list = materials();
    return list.empty() ? nullptr : list.front().get();
}

}  // namespace Engine
