#include "avatar/live/ZorvikAvatar.h"

#include "avatar/live/AvatarRezFx.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Runtime.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ZorvikAvatar, "Zorvik.ZorvikAvatar",
                          Engine::Field("_m_type", &Zorvik::ZorvikAvatar::_m_type),
                          Engine::Field("m_net_behaviour_avatar", &Zorvik::ZorvikAvatar::m_net_behaviour_avatar),
                          Engine::Field("m_change_clothes", &Zorvik::ZorvikAvatar::m_change_clothes),
                          Engine::Field("m_customization", &Zorvik::ZorvikAvatar::m_customization),
                          Engine::Field("m_rez_fx", &Zorvik::ZorvikAvatar::m_rez_fx));

namespace Zorvik {

ZorvikAvatar* ZorvikAvatar::LocalInstance() { return Engine::Runtime::Get().Service<State>().local.get(); }

void ZorvikAvatar::SetLocalInstance(ZorvikAvatar* avatar) {
    Engine::Runtime::Get().Service<State>().local = Engine::Ref<ZorvikAvatar>(avatar);
}

bool ZorvikAvatar::IsRemote() const {
    NetBehaviourAvatar* mine = m_net_behaviour_avatar.get();
    return mine != NetBehaviourAvatar::localInstance();
}

}  // namespace Zorvik
