#pragma once
// The camera rig's presentation camera: holds the user's view on one shot
// at a time, either a spectate point of the loaded experience (positions 1
// to 4) or a random avatar framed from the front (position 0). Automatic
// shots pick a different position at random; manual ones take the position
// given from outside (the presentation on a spectator).
//
// Lives on the head's object; reach it with DemoCamera::OfHead(). Nothing
// drives it per frame: UpdateAutomatic is called by its users.
// Main thread only.

#include "foundation/BaseComponent.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class DemoCamera : public BaseComponent {
public:
    DemoCamera();

    // The demo camera of the user's head rig, or null when there is no head
    // or it carries none.
    static DemoCamera* OfHead();

    // The spectate point of the loaded experience for positions 1 to 4;
    // null for any other position, with no experience loaded, or when the
    // experience lacks that point.
    static Engine::GameObject* SpectatePoint(int pos);

    // Positions come from outside instead of a random choice.
    void ManualCameraSwitch(bool manual) { m_manualCameraSwitch = manual; }
    bool ManualCameraSwitch() const { return m_manualCameraSwitch; }

    // Shows position `pos` now (a new shot, whatever is left of the current
    // one) and switches to manual positions.
    void SetManualSpectatePosition(int pos);
    // Starts a new shot when the current one has ended, then places this
    // object along the shot.
    void UpdateAutomatic();

    bool m_manualCameraSwitch = false;
    int spectatePos = 0;       // random 0..4 at construction
    float autoShotTime = 4.0f;  // seconds
    float startTime = 0.0f;
    float endTime = 0.0f;
    Engine::Vector3 startPos;
    Engine::Vector3 endPos;
    Engine::Quaternion startDir = Engine::Quaternion::identity;
    Engine::Quaternion endDir = Engine::Quaternion::identity;

private:
    void StartShot(float now);

    // Set by SetManualSpectatePosition: the next update starts a shot even at
    // engine time 0, where "time has passed endTime = 0" would not hold yet.
    bool m_startShotNow = false;
};

}  // namespace Zorvik
