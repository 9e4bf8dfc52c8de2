#pragma once
// Moves its object round a circle for voice tests: radius `dist` about the
// vertical axis through the world origin at its starting height, `speed`
// radians per second of unscaled time (once every 4 pi seconds by default).

#include "foundation/BaseComponent.h"

namespace Zorvik {

class VoiceTestMove : public BaseComponent {
public:
    float dist = 3;
    float speed = 0.5f;
    float t = 0;
    float y = 0;

    void Start() override;
    void Update() override;
};

}  // namespace Zorvik
