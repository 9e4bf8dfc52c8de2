#pragma once
// The network identity of a replicated object, on its root: its id in the
// session's object list, the owner's member index and whether this client
// owns it. The object layer fills it in at spawn and starts the object's
// network behaviours (every NetBehaviour of the hierarchy, inactive ones
// included); it stops them before the object is destroyed or pooled, and
// again when the identity itself is destroyed. It also keeps when traffic
// for the object last arrived, which the host's inactivity kick reads.
//
// Activity is on the monotonic clock (Time::realtimeSinceStartup): a step of
// the wall clock must neither kick everyone nor suspend kicks.

#include <cstdint>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class NetObjects;

enum class NetOwner : int { Uninitialised = 0, Local = 1, Remote = 2 };

class NetIdentity : public BaseComponent {
public:
    NetIdentity();

    Engine::Ref<NetObjects> m_netObjects;
    std::int32_t m_objectID = 0;
    NetOwner m_owner = NetOwner::Uninitialised;
    std::int32_t m_ownerClientIndex = 0;
    bool m_netInitialised = false;
    // Seconds on the monotonic clock; the creation time until traffic arrives.
    double m_lastIncomingActivity = 0;

    // Starts the behaviours once; a behaviour that throws is logged and the
    // others still start.
    void NetworkInit();
    // Stops them; nothing when not started.
    void NetworkShutdown();
    // Traffic arrived for the object now.
    void SignalActivity();
    double LastActivity() const noexcept { return m_lastIncomingActivity; }

    void OnDestroy() override;
};

// An empty marker component.
class NetObjectIdentity : public BaseComponent {};

}  // namespace Zorvik
