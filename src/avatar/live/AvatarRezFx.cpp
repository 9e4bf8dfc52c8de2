#include "avatar/live/AvatarRezFx.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarRezFx, "Zorvik.AvatarRezFx");

namespace Zorvik {

void AvatarRezFx::SetForceInvisibleOn() {
    m_force_invisible = true;
    m_clip_plane_shaders = false;
    m_effect_quads = false;
    m_rez_value = 0;
}

void AvatarRezFx::refreshMaterials() {
    m_materials.clear();
    for (auto* rend : gameObject()->GetComponentsInChildren<Engine::SkinnedMeshRenderer>(true))
        for (const auto& m : rend->materials())
            if (m) m_materials.push_back(m);
    for (auto* rend : gameObject()->GetComponentsInChildren<Engine::MeshRenderer>(true))
        if (rend->sharedMaterial()) m_materials.push_back(rend->sharedMaterial());
}

}  // namespace Zorvik
