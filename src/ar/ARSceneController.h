#pragma once
// Places the experience on a detected plane in AR. So far what the reality
// switch and AR support ask of it: parking the scene far away and tiny while
// AR comes up, whether it is synced to a plane, the plane it is aligned to,
// and forgetting all of it when AR goes off.

#include <memory>

#include "ar/ARPlane.h"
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
    bool isSynced() const { return syncedToPlane; }
    // The plane the scene is aligned to; none before the first choice and
    // after AR is switched off.
    std::shared_ptr<ARPlane> AlignPlane;
    Engine::Vector3 m_target;
    float m_scale = 1;

    // Parks the scene far away and tiny, and puts it there at once.
    void forceFadeOutDestination();
    // Back to unplaced.
    void ResetScene();
    // AR went off: the chosen plane is forgotten and the scene unplaced.
    void onDisableAR();
};

}  // namespace Zorvik
