/*
 * Enables a behaviour in NetworkInit and disables it again in NetworkShutdown; both hooks run
 * while the component is enabled and m_ident is set.
 */
#include "net/objects/NetBehaviour.h"

#include "net/objects/NetIdentity.h"

namespace Zorvik {

void NetBehaviour::Awake() { SetEnabled(false); }

void NetBehaviour::NetworkInit(NetIdentity* identity) {
    SetEnabled(true);
    m_ident = Engine::Ref<NetIdentity>(identity);
    OnNetworkInit(identity);
}

void NetBehaviour::NetworkShutdown(NetIdentity* identity) {
    OnNetworkShutdown(identity);
    SetEnabled(false);
    m_ident = {};
}

void NetBehaviour::OnApplicationQuit() { StopAllCoroutines(); }

}  // namespace Zorvik
