#include "platform/render/MeshRenderer.h"

#include "platform/engine/ComponentRegistry.h"

// Defined here beside material() (which every user calls), so the registration
// is linked wherever the renderer is used.
ZORVIK_REGISTER_COMPONENT(Engine::MeshRenderer, "Engine.MeshRenderer",
                          Engine::Field("enabled", &Engine::MeshRenderer::enabled));

namespace Engine {

Material& MeshRenderer::material() {
    if (!m_own) m_own = m_shared ? std::make_shared<Material>(*m_shared) : std::make_shared<Material>();
    return *m_own;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    m_shared = std::move(material);
    m_own.reset();
}

}  // namespace Engine
