#pragma once
// Drives its own light from another: the source light is switched off and
// this object's light follows its intensity times sourceMultiplier, every
// frame after the other components have updated.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/render/Light.h"

namespace Zorvik {

class CopyLightAndMultiplyIntensity : public BaseComponent {
public:
    Engine::Ref<Engine::Light> sourceLight;
    float sourceMultiplier = 1.0f;
    // The light of its own object, taken when it starts.
    Engine::Ref<Engine::Light> destinationLight;

    void Start() override;
    void LateUpdate() override;
};

}  // namespace Zorvik
