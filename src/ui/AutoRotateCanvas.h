#pragma once
// A screen that tilts for its content: portrait content (texture narrower
// than tall) turns the mesh's texture coordinates a quarter turn and tilts
// the screen towards 90 degrees, landscape content back towards 0. The tilt
// speed gains 20 degrees a second each frame up to 360 (a per-frame step).

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class MeshRenderer;
}

namespace Zorvik {

class AutoRotateCanvas : public BaseComponent {
public:
    Engine::Ref<Engine::MeshRenderer> rend;
    float currentRotation = 0;
    float angle = 0;
    float rotspd = 0;

    void Start() override;
    void Update() override;
};

}  // namespace Zorvik
