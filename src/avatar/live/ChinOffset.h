#pragma once
// Places a chin bone from the face length: yOff and zOff (each times
// multiplier) and a uniform scale. Applied when asked and again late in
// every frame, after animation.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class ChinOffset : public BaseComponent {
public:
    float multiplier = 1;
    float scaler = 1;
    float yOff = 0.0104f;
    float zOff = 0;

    // Local position (yOff * multiplier, zOff * multiplier, current local z), uniform scale scaler.
    void rejig();

    void Awake() override;
    void LateUpdate() override { rejig(); }
};

}  // namespace Zorvik
