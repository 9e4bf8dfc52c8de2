#pragma once
// Places the experience on a detected plane in AR. So far what the reality
// switch asks of it: parking the scene far away and tiny while AR comes up,
// and whether it is synced to a plane.

#include "foundation/BaseComponent.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class ARSceneController : public BaseComponent {
public:
    // Where a parked scene goes, and how small it is there.
    static constexpr float kParkedScale = 0.002f;
    static Engine::Vector3 ParkedTarget() { return Engine::Vector3(500, -500, 500); }

    // The scene sits on a plane the user placed it on.
    bool syncedToPlane = false;
    Engine::Vector3 m_target;
    float m_scale = 1;

    // Parks the scene far away and tiny, and puts it there at once.
    void forceFadeOutDestination();
    // Back to unplaced.
    void ResetScene();
};

}  // namespace Zorvik
