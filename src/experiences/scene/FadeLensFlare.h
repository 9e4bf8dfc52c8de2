#pragma once
// Dims its lens flare with the screen fade: brightness follows 1 - alpha,
// the colour returns only in the second half of a fade-in.

#include "foundation/BaseComponent.h"
#include "platform/render/LensFlare.h"

namespace Zorvik {

class FadeLensFlare : public BaseComponent {
public:
    Engine::Ref<Engine::LensFlare> flare;
    Engine::Color startColor;
    float startBrightness = 0;

    void Awake() override;
    void Update() override;
};

}  // namespace Zorvik
