/*
 * Marks the local avatar's clothing as validly customised when a profile document arrives. Awake
 * adds the handler and OnDestroy removes it, with m_listening limiting the removal to components
 * that were added.
 */
#include "avatar/assembly/ChangeClothes.h"

#include "backend/Profile.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/HandlerKey.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ChangeClothes, "Zorvik.ChangeClothes");

namespace Zorvik {

namespace {
Handler<void(const void*, Profile::DocumentArrived&)> ProfileDocumentHandler(ChangeClothes* clothes) {
    // The key gives the handler built for removal the same identity as the one added, since two
    // lambdas cannot be compared.
    return {HandlerKey(clothes, 1), [clothes](const void*, Profile::DocumentArrived& arrived) {
                NetBehaviourAvatar* avatar = NetBehaviourAvatar::localInstance();
                // The clothed mark lets one component claim a document; later handlers then leave
                // it alone.
                if (arrived.clothed || !avatar) return;
                if (avatar->gameObject()->GetComponentInChildren<ChangeClothes>() != clothes) return;
                clothes->m_hasValidCustomisation = true;
                arrived.clothed = true;
            }};
}
}  // namespace

void ChangeClothes::Awake() {
    EventHandlers::Add(ProfileDocumentHandler(this));
    m_listening = true;
}

void ChangeClothes::OnDestroy() {
    if (!m_listening) return;
    m_listening = false;
    EventHandlers::Remove(ProfileDocumentHandler(this));
}

}  // namespace Zorvik
