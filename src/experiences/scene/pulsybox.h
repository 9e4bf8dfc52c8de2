#pragma once
// Two gradients cycled apart: "_Colour1" from the left one, "_Colour2" from
// the right one, each with its own time running 0 to 1 at its own speed.

#include "foundation/BaseComponent.h"
#include "platform/animation/Gradient.h"
#include "platform/engine/Ref.h"
#include "platform/render/MeshRenderer.h"

namespace Zorvik {

class pulsybox : public BaseComponent {
public:
    Engine::Gradient leftSide, rightSide;
    float leftSpeed = 0, rightSpeed = 0;
    float leftTime = 0, rightTime = 0;
    Engine::Ref<Engine::MeshRenderer> rend;

    void Start() override;
    void Update() override;
};

}  // namespace Zorvik
