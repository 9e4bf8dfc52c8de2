#pragma once
// Flickers its material's "_OffOn" float: tweens towards a random target in
// flickerRange (tweenSpeed per frame, not time-scaled) and picks a new one
// after a random time in OnRange.

#include <memory>

#include "foundation/BaseComponent.h"
#include "platform/math/Vector2.h"
#include "platform/render/Material.h"

namespace Zorvik {

class flickerUVSwapper : public BaseComponent {
public:
    std::shared_ptr<Engine::Material> mat;  // kept alive with the renderer gone
    Engine::Vector2 OnRange{0.05f, 0.75f};
    Engine::Vector2 flickerRange{0.0f, 0.3f};
    float tweenSpeed = 0.125f;
    float time = 0, lstVal = 0, trgVal = 0, curVal = 0, prvVal = -1, tweenTime = 0;

    void Start() override;
    void Update() override;
};

}  // namespace Zorvik
