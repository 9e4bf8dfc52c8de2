#pragma once
// On an eye camera: tells the head's rig before and after each render of
// this eye (left true on the left-eye camera).

#include "foundation/BaseComponent.h"
#include "platform/render/Camera.h"

namespace Zorvik {

class CameraClearCallbacks : public BaseComponent, public Engine::CameraCallbacks {
public:
    bool left = true;

    void OnPreRender() override;
    void OnPostRender() override;
};

}  // namespace Zorvik
