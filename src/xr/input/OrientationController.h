#pragma once
// The pointing hand controller of the rig, when the device has one (the
// phone edition has none in its scene). While it is active a bubble's dwell
// never completes and only a press selects.

#include "foundation/Singleton.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class OrientationController : public Singleton<OrientationController> {
public:
    // The controller's model and ray; active while the controller points.
    Engine::Ref<Engine::GameObject> pivot;

    // A controller exists, its pivot is active and the view is not the phone view.
    static bool IsActive();
};

}  // namespace Zorvik
