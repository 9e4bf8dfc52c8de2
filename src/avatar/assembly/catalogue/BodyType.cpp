/*
 * Resolves the two picture resources as textures, each on its own call and independently of the
 * other.
 */
#include "avatar/assembly/catalogue/BodyType.h"

#include "platform/render/Texture2D.h"

namespace Zorvik {

std::shared_ptr<Engine::Texture2D> BodyType::getIcon() { return m_icon_res.get<Engine::Texture2D>(); }
std::shared_ptr<Engine::Texture2D> BodyType::getOverlay() { return m_overlay_res.get<Engine::Texture2D>(); }

}  // namespace Zorvik
