/*
 * Resolves a pattern's pictures as textures on request, and can ask for the texture and decal
 * ahead of time.
 */
#include "avatar/assembly/catalogue/Pattern.h"

#include "platform/render/Texture2D.h"

namespace Zorvik {

std::shared_ptr<Engine::Texture2D> Pattern::getTexture() { return m_texture_res.get<Engine::Texture2D>(); }
std::shared_ptr<Engine::Texture2D> Pattern::getDecal() { return m_decal_res.get<Engine::Texture2D>(); }
std::shared_ptr<Engine::Texture2D> Pattern::getIcon() { return m_icon_res.get<Engine::Texture2D>(); }

void Pattern::prefetch(std::vector<DynamicResource*>* addTo) {
    // The icon is not requested here. The pointers given to addTo refer to members of this
    // pattern.
    for (DynamicResource* r : {&m_texture_res, &m_decal_res}) {
        if (r->empty()) continue;
        r->prefetch<Engine::Texture2D>();
        if (addTo) addTo->push_back(r);
    }
}

}  // namespace Zorvik
