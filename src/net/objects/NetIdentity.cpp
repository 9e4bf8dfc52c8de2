/*
 * Starts and stops all network behaviours of an object's hierarchy as one unit, with
 * m_netInitialised as the guard that makes repeated calls harmless. An exception from one
 * behaviour is logged and does not keep the others from starting or stopping.
 */
#include "net/objects/NetIdentity.h"

#include <exception>
#include <string>

#include "net/objects/NetBehaviour.h"
#include "net/objects/NetObjects.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "platform/engine/TypeName.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::NetIdentity, "Zorvik.NetIdentity");
ZORVIK_REGISTER_COMPONENT(Zorvik::NetObjectIdentity, "Zorvik.NetObjectIdentity");

namespace Zorvik {

NetIdentity::NetIdentity() : m_lastIncomingActivity(Engine::Time::realtimeSinceStartup()) {}

void NetIdentity::NetworkInit() {
    if (m_netInitialised) return;
    for (NetBehaviour* behaviour : gameObject()->GetComponentsInChildren<NetBehaviour>(true)) {
        try {
            behaviour->NetworkInit(this);
        } catch (const std::exception& e) {
            Engine::Debug::LogError("Caught exception in NetworkInit of " + Engine::StripNamespaces(Engine::DottedTypeName(typeid(*behaviour))) + " : " +
                                    e.what());
        }
    }
    // Set even when a behaviour threw, so a failed start is not tried again until NetworkShutdown
    // has cleared the flag.
    m_netInitialised = true;
}

void NetIdentity::NetworkShutdown() {
    if (!m_netInitialised) return;
    for (NetBehaviour* behaviour : gameObject()->GetComponentsInChildren<NetBehaviour>(true)) {
        try {
            behaviour->NetworkShutdown(this);
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
        }
    }
    m_netInitialised = false;
    // A stopped identity counts as neither local nor remote; SpawnLocal assigns the owner anew
    // before the next start.
    m_owner = NetOwner::Uninitialised;
}

void NetIdentity::SignalActivity() { m_lastIncomingActivity = Engine::Time::realtimeSinceStartup(); }

void NetIdentity::OnDestroy() { NetworkShutdown(); }

}  // namespace Zorvik
