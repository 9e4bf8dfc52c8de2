#pragma once
// The rez effect of an avatar: fades it in and out. What others use so far:
// forcing the avatar invisible at once and for good (an avatar whose look
// could not be read is hidden rather than shown wrong).

#include "foundation/BaseComponent.h"

namespace Zorvik {

class AvatarRezFx : public BaseComponent {
public:
    bool m_force_invisible = false;
    bool m_clip_plane_shaders = true;
    bool m_effect_quads = true;
    float m_rez_value = 1;

    // Invisible now and from now on: forced-invisible on, clip-plane shaders
    // and effect quads off, rez value 0.
    void SetForceInvisibleOn();
    bool IsForcedInvisible() const { return m_force_invisible; }
};

}  // namespace Zorvik
