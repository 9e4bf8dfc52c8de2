#pragma once
// The base of every network behaviour. A behaviour is disabled from the
// moment it wakes until its identity starts it, so none of its per-frame
// work runs before it knows its identity and ownership.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class NetIdentity;

class NetBehaviour : public BaseComponent {
public:
    // Enables the behaviour with its identity, then OnNetworkInit.
    void NetworkInit(NetIdentity* identity);
    // OnNetworkShutdown, then disabled without identity.
    void NetworkShutdown(NetIdentity* identity);
    NetIdentity* GetNetIdentity() const { return m_ident.get(); }

    void Awake() override;
    // Its tasks end with the app.
    void OnApplicationQuit() override;

protected:
    virtual void OnNetworkInit(NetIdentity* identity) { (void)identity; }
    virtual void OnNetworkShutdown(NetIdentity* identity) { (void)identity; }

    Engine::Ref<NetIdentity> m_ident;
};

}  // namespace Zorvik
