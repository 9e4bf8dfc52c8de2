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

void StitchedAvatarSMRs::destroyAll() {
    if (!m_rends) return;
    if (Engine::SkinnedMeshRenderer* lenses = GlassesLenses()) lenses->transform()->SetParent(m_lenses_parent.get());
    m_lenses_parent = nullptr;
    if (Engine::SkinnedMeshRenderer* body = Body()) Engine::Object::Destroy(body->gameObject());
    if (Engine::SkinnedMeshRenderer* head = Head()) Engine::Object::Destroy(head->gameObject());
    m_rends.reset();
}

}  // namespace Zorvik
