#pragma once
// Lowers the scene sound and the other members' voices with the distance
// between the user's camera rig and the placed AR environment: from
// minDistance (8 units) to maxDistance (30) the mixer's AR multipliers fall
// linearly, SFX from 1 to 0.2 and voice from 1 to 0.6, clamped beyond either
// end. The multipliers are set only when the measured distance changes (the
// mixer re-applies every playing sound on each change), and put back to 1
// when the manager is destroyed. Lives in an experience's AR sub-scene, so
// it dies when the experience is reloaded out of AR.
//
// It finds the camera rig on one frame, the environment on a later one, and
// measures from the frame after. Main thread only.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class ARAudioManager : public BaseComponent {
public:
    // Tuning shared by every manager of the run, writable at run time.
    struct Tuning {
        explicit Tuning(Engine::Runtime&) {}
        float minDistance = 8;
        float maxDistance = 30;
        float minDistanceSFXVolume = 1;
        float maxDistanceSFXVolume = 0.2f;
        float minDistanceVOIPVolume = 1;
        float maxDistanceVOIPVolume = 0.6f;
    };
    static Tuning& tuning();

    float Distance() const { return distance; }
    float TValue() const { return tValue; }
    // The blend from the near to the far values at distance d: 0 at or below
    // minDistance, 1 at or beyond maxDistance. Equal ends make a step with 0
    // at the point itself; ends the other way round run the mapping backwards.
    static float BlendAt(float d);

    void Update() override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::Transform> m_camera_rig;
    Engine::Ref<Engine::Transform> m_ar_scene;
    float distance = 0;
    float previousDistance = -5;
    float tValue = 1;
};

}  // namespace Zorvik
