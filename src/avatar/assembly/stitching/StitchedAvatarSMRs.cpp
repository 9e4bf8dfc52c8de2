#include "avatar/assembly/stitching/StitchedAvatarSMRs.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace Zorvik {

void StitchedAvatarSMRs::wrongSize() { Engine::Debug::LogError("Couldn't assign stitched avatar, array is wrong size!"); }

void StitchedAvatarSMRs::install(const Set& set) {
    m_rends = set;
    for (const auto& r : set) {
        if (Engine::SkinnedMeshRenderer* rend = r.get()) {
            rend->gameObject()->SetActive(true);
            rend->enabled = true;
        }
    }
    Engine::SkinnedMeshRenderer* lenses = GlassesLenses();
    if (!lenses) return;
    m_lenses_parent = Engine::Ref<Engine::Transform>(lenses->transform()->parent());
    Engine::SkinnedMeshRenderer* holder = Head() ? Head() : Body();
    if (holder) lenses->transform()->SetParent(holder->transform());
}

namespace {
// The merged mesh and the material (with the atlas) go with the renderer at
// once, even while others still hold a material list they took from it.
void DestroyMerged(Engine::SkinnedMeshRenderer* rend) {
    if (!rend) return;
    rend->SetSharedMesh(nullptr);
    rend->SetSharedMaterials({});
    Engine::Object::Destroy(rend->gameObject());
}
}  // namespace

void StitchedAvatarSMRs::destroyAll() {
    if (!m_rends) return;
    if (Engine::SkinnedMeshRenderer* lenses = GlassesLenses()) lenses->transform()->SetParent(m_lenses_parent.get());
    m_lenses_parent = nullptr;
    DestroyMerged(Body());
    DestroyMerged(Head());
    m_rends.reset();
}

}  // namespace Zorvik
