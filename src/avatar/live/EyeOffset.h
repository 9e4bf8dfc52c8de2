#pragma once
// Places an eye from the face shape: sideways by off, up or down by yOff,
// turned about the vertical axis by rot degrees (each times multiplier) and
// scaled by scaler. rejig works the place out once (after a shape change);
// it is then re-applied late in every frame, over what animation did.

#include "foundation/BaseComponent.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class EyeOffset : public BaseComponent {
public:
    float multiplier = 1;
    float scaler = 1;
    float off = 0.0386f;
    float yOff = -0.05f;
    float rot = 0;

    // Held place: (multiplier * yOff, the current local y, off * multiplier),
    // rotation (0, rot * multiplier, 0), uniform scale scaler; applied at once.
    void rejig();

    void Awake() override;
    void LateUpdate() override { Apply(); }

private:
    void Apply();

    Engine::Vector3 localPos{};
    Engine::Quaternion localRot{};
    Engine::Vector3 localScale{1, 1, 1};
};

}  // namespace Zorvik
