#pragma once
// Places an eye from the face shape: sideways by off, up or down by yOff,
// turned about the vertical axis by rot degrees (each times multiplier) and
// scaled by scaler. Re-applied late in every frame, after animation.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class EyeOffset : public BaseComponent {
public:
    float multiplier = 1;
    float scaler = 1;
    float off = 0.0386f;
    float yOff = -0.05f;
    float rot = 0;

    // Local position (multiplier * yOff, current local y, off * multiplier),
    // rotation (0, rot * multiplier, 0), uniform scale scaler.
    void rejig();

    void Awake() override;
    void LateUpdate() override { rejig(); }
};

}  // namespace Zorvik
