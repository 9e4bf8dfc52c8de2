#pragma once
// The rez effect of an avatar: fades it in and out. What others use so far:
// forcing the avatar invisible at once and for good (an avatar whose look
// could not be read is hidden rather than shown wrong).

#include <memory>
#include <vector>

#include "foundation/BaseComponent.h"

namespace Engine {
class Material;
}

namespace Zorvik {

class AvatarRezFx : public BaseComponent {
public:
    bool m_force_invisible = false;
    bool m_clip_plane_shaders = true;
    bool m_effect_quads = true;
    float m_rez_value = 1;
    // The materials the effect drives: those of every renderer under the avatar.
    std::vector<std::shared_ptr<Engine::Material>> m_materials;

    // Invisible now and from now on: forced-invisible on, clip-plane shaders
    // and effect quads off, rez value 0.
    void SetForceInvisibleOn();
    bool IsForcedInvisible() const { return m_force_invisible; }
    // Takes the materials of every renderer under the avatar again, inactive
    // ones included (after a mesh change).
    void refreshMaterials();
};

}  // namespace Zorvik
