#pragma once
// The user's head: the camera rig. Body is the transform of the user's body
// (moved to place a spectator); the head's own transform sits under it.

#include "foundation/Singleton.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace Zorvik {

class DemoCamera;

class Head : public Singleton<Head> {
public:
    // The body transform: the parent of the head's object; the head's own
    // transform when it has no parent.
    Engine::Transform* Body() const;
    // The rig's demo camera, or none.
    Zorvik::DemoCamera* DemoCamera() const;
};

}  // namespace Zorvik
