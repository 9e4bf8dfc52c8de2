#include "avatar/live/AvatarRezFx.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarRezFx, "Zorvik.AvatarRezFx");

namespace Zorvik {

void AvatarRezFx::SetForceInvisibleOn() {
    m_force_invisible = true;
    m_clip_plane_shaders = false;
    m_effect_quads = false;
    m_rez_value = 0;
}

}  // namespace Zorvik
