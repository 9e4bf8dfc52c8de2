#pragma once
// Cycles the two sides of a face through their colour gradients at their
// own speeds (one cycle takes 1 / speed seconds), on the renderer's own
// material as "_Colour1" (left) and "_Colour2" (right).

#include "foundation/BaseComponent.h"
#include "platform/animation/Gradient.h"
#include "platform/engine/Ref.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace Zorvik {

class FacialSkinColour : public BaseComponent {
public:
    Engine::Gradient leftSide;
    float leftTime = 0;
    float leftSpeed = 0;
    Engine::Gradient rightSide;
    float rightTime = 0;
    float rightSpeed = 0;
    Engine::Ref<Engine::SkinnedMeshRenderer> rend;

    void Start() override;
    void Update() override;
};

}  // namespace Zorvik
