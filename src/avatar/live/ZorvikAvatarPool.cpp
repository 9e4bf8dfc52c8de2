#include "avatar/live/ZorvikAvatarPool.h"

#include "avatar/live/AvatarRezFx.h"
#include "avatar/live/ZorvikAvatar.h"
#include "net/objects/avatar/NetBehaviourAvatarCustomisation.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ZorvikAvatarPool, "Zorvik.ZorvikAvatarPool",
                          ZORVIK_SCENE_OBJECT_POOL_FIELDS);

namespace Zorvik {

namespace {
ZorvikAvatar* AvatarOf(Engine::GameObject* obj) { return obj ? obj->GetComponentInChildren<ZorvikAvatar>(true) : nullptr; }
}  // namespace

Engine::GameObject* ZorvikAvatarPool::createPoolObject() {
    Engine::GameObject* obj = SceneObjectPool::createPoolObject();
    if (ZorvikAvatar* avatar = AvatarOf(obj)) avatar->gameObject()->SetActive(false);
    return obj;
}

void ZorvikAvatarPool::disablePoolObject(Engine::GameObject* obj) {
    if (ZorvikAvatar* avatar = AvatarOf(obj)) {
        // Reused, it asks for its (new owner's) definition again.
        if (NetBehaviourAvatarCustomisation* sharing = avatar->m_net_customization.get()) sharing->resetAvatarValidState();
        if (AvatarRezFx* fx = avatar->m_rez_fx.get()) {
            fx->SetForceInvisibleOn();
            fx->TriggerRezOut();
        }
        // Forcing skips the rez effect's fade, so the parts a dematerialised
        // avatar keeps off are turned off here. Its synchronised fields
        // (among them) name their sub-channel by the object id when they
        // are turned on again at the next rez-in: after the object layer
        // has given the reused avatar its new identity.
        avatar->onRezzedOut();
        avatar->ClearStitching();
    }
    SceneObjectPool::disablePoolObject(obj);
}

void ZorvikAvatarPool::enablePoolObject(Engine::GameObject* obj) {
    SceneObjectPool::enablePoolObject(obj);
    // Still invisible: it shows once someone raises its rez target.
    if (ZorvikAvatar* avatar = AvatarOf(obj))
        if (AvatarRezFx* fx = avatar->m_rez_fx.get()) fx->SetForceInvisibleOff();
}

}  // namespace Zorvik
