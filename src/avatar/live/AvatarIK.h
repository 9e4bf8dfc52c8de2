#pragma once
// The avatar's inverse kinematics, on the object of its customisation. Here
// so far: the neck chain and the head bone found below it, where the AR
// listener rides.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace Zorvik {

class AvatarIK : public BaseComponent {
public:
    // A remote avatar stops solving once its first pose arrives; a non-live
    // one (outside any session) is posed by its tool. Set by the avatar root.
    bool Remote = false;
    bool NonLive = false;

    // The neck chain's transform (template data).
    Engine::Ref<Engine::Transform> m_neck_chain;
    // The descendant named "Head" of the neck chain, found when it wakes.
    Engine::Ref<Engine::Transform> m_head;

    // m_head, or the neck chain's "Head" when the chain came after the wake;
    // null without either.
    Engine::Transform* NeckChainHead();

    // Asks for the hands to be placed again at the next solve (after the
    // body's shape changed).
    void queueHandResync() { m_hand_resync_queued = true; }
    bool handResyncQueued() const { return m_hand_resync_queued; }

    void Awake() override;

private:
    bool m_hand_resync_queued = false;
};

}  // namespace Zorvik
