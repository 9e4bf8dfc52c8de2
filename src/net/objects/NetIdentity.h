#pragma once
// The network identity of a replicated object: who owns it. The object
// layer sets the owner when it spawns the object.

#include "foundation/BaseComponent.h"

namespace Zorvik {

enum class NetOwner : int { Uninitialised = 0, Local = 1, Remote = 2 };

class NetIdentity : public BaseComponent {
public:
    NetOwner m_owner = NetOwner::Uninitialised;
};

}  // namespace Zorvik
