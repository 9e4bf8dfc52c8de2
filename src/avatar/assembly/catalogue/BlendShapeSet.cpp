/*
 * Resolves the icon resource as a texture on each call of getIcon.
 */
#include "avatar/assembly/catalogue/BlendShapeSet.h"

#include "platform/render/Texture2D.h"

namespace Zorvik {

std::shared_ptr<Engine::Texture2D> BlendShapeSet::getIcon() { return m_icon_res.get<Engine::Texture2D>(); }

}  // namespace Zorvik
