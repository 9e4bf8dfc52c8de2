#pragma once
// Turns a label or badge to the viewer late in each frame. In stereo it
// faces the head's body horizontally (only when the target or the object
// has moved more than a millimetre, or the view changed) and keeps the
// stereo scale; in the phone view it resets to unrotated at the phone scale
// when the view changes, and with lookAtAlways turns to the head itself.

#include "foundation/BaseComponent.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class LookAtCamera : public BaseComponent {
public:
    bool inverted = false;
    float sc = 1;
    float vr_scale = 0.005f;
    bool overrideScaling = true;
    bool lookAt = true;
    bool lookAtAlways = false;
    Engine::Vector3 lastSetPosition{0, -1000000, 0};
    Engine::Vector3 lastTransformPosition{0, -1000000, 0};
    float lastSetVRScale = -10000;
    bool bLastMode = false;

    void LateUpdate() override;

private:
    void Turn(const Engine::Vector3& target);
};

}  // namespace Zorvik
