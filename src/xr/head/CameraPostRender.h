#pragma once
// On a camera: after it renders, draws the screen fade over it (while
// Enabled and a screen fade exists).

#include "foundation/BaseComponent.h"
#include "platform/render/Camera.h"

namespace Zorvik {

class CameraPostRender : public BaseComponent, public Engine::CameraCallbacks {
public:
    bool Enabled = true;

    void OnPostRender() override;
};

}  // namespace Zorvik
