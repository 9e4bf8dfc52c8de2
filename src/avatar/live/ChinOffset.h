#pragma once
// Places a jaw bone from the face length: yOff and zOff (each times
// multiplier) become the bone's local x and y, its local z is kept as it was
// at the last rejig, and scaler its uniform scale. Held late in every frame,
// after animation, until the next rejig.

#include "foundation/BaseComponent.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class ChinOffset : public BaseComponent {
public:
    float multiplier = 1;
    float scaler = 1;
    float yOff = 0.0104f;
    float zOff = 0;

    // Recomputes the held place from the offsets, then applies it at once.
    void rejig();

    void Awake() override;
    void LateUpdate() override { Apply(); }

private:
    void Apply();

    Engine::Vector3 localPos;
    Engine::Vector3 localScale = Engine::Vector3(1, 1, 1);
};

}  // namespace Zorvik
