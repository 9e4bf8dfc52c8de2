#pragma once
// A flash: each activation shows the image at full alpha and fades it out
// over 0.6 s (unscaled time), after which the object switches itself off.
// An object active when the scene loads is hidden at once in its first frame.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"

namespace Engine {
class Image;
}

namespace Zorvik {

class FadeImageWhenEnabled : public BaseComponent {
public:
    static constexpr float timeout = 0.6f;

    Engine::Ref<Engine::Image> img;
    float alpha = 0;
    Engine::Color col{1, 1, 1, 1};

    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    void Apply();
};

}  // namespace Zorvik
