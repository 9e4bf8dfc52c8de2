#pragma once
// Drives the named object's sound from this object's motion: the per-frame
// change of position and local angles (or the position itself) is tested
// against per-axis limits; a change of the moving state triggers the
// sequence (or plays the clip), or the state opens and closes their volume.

#include <string>

#include "foundation/BaseComponent.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class ZorvikAudioClip;
class ZorvikAudioSequenceContainer;

class ObjectIsMoving : public BaseComponent {
public:
    std::string AudioObjectName;
    bool onPositive = false, onEntry = false, OnlyPlayOneAtATime = false, onPosition = false;
    Engine::Vector3 range, minrange, maxrange;
    bool checkX = true, checkY = true, checkZ = true;
    bool checkMinX = false, checkMinY = false, checkMinZ = false;
    bool checkMaxX = false, checkMaxY = false, checkMaxZ = false;
    Engine::Vector3 rotrange, rotminrange, rotmaxrange;
    bool rotcheckX = false, rotcheckY = false, rotcheckZ = false;
    bool rotcheckMinX = false, rotcheckMinY = false, rotcheckMinZ = false;
    bool rotcheckMaxX = false, rotcheckMaxY = false, rotcheckMaxZ = false;

    Engine::Ref<ZorvikAudioSequenceContainer> ZorvikAudioSequence;
    Engine::Ref<ZorvikAudioClip> audioClip;
    bool isMoving = false, oldIsMoving = false;
    Engine::Vector3 pos, offset, rot, rotoffset;
    Engine::Vector3 minimum, maximum, rotminimum, rotmaximum;
    int letAKStart = 0;
    float onesec = 3;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Measure();
    void Sound();
};

}  // namespace Zorvik
