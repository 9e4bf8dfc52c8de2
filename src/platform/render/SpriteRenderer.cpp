#include "platform/render/SpriteRenderer.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Engine::SpriteRenderer, "Engine.SpriteRenderer",
                          Engine::Field("enabled", &Engine::SpriteRenderer::enabled),
                          Engine::Field("sprite", &Engine::SpriteRenderer::sprite),
                          Engine::Field("color", &Engine::SpriteRenderer::color),
                          Engine::Field("sharedMaterials", &Engine::SpriteRenderer::m_shared));

namespace Engine {

SpriteRenderer::~SpriteRenderer() = default;

void SpriteRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    m_shared = std::move(materials);
    m_own.clear();
    m_ownMade = false;
}

const std::vector<std::shared_ptr<Material>>& SpriteRenderer::materials() {
    if (!m_ownMade) {
        m_own.clear();
        for (const auto& m : m_shared) m_own.push_back(m ? std::make_shared<Material>(*m) : std::make_shared<Material>());
        m_ownMade = true;
    }
    return m_own;
}

}  // namespace Engine
