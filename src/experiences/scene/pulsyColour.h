#pragma once
// Cycles its material's "_Colour1" through a gradient: time runs from 0 to 1
// at `speed` per second and wraps.

#include "foundation/BaseComponent.h"
#include "platform/animation/Gradient.h"
#include "platform/engine/Ref.h"
#include "platform/render/MeshRenderer.h"

namespace Zorvik {

class pulsyColour : public BaseComponent {
public:
    Engine::Gradient side;
    float speed = 0;
    float time = 0;
    Engine::Ref<Engine::MeshRenderer> rend;

    void Start() override;
    void Update() override;
};

}  // namespace Zorvik
