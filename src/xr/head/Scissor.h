#pragma once
// On a camera: renders into a sub-rectangle of the viewport while keeping
// the projection of the full view, as if the rest were cut off.

#include "foundation/BaseComponent.h"
#include "platform/math/Rect.h"
#include "platform/render/Camera.h"

namespace Zorvik {

class Scissor : public BaseComponent, public Engine::CameraCallbacks {
public:
    // Normalised viewport units.
    Engine::Rect scissorRect{0, 0, 1, 1};

    // The rectangle is first clipped to the unit square; the camera's
    // viewport becomes it and its projection the full view's, scaled and
    // moved so the part inside the rectangle fills it. Null does nothing.
    static void SetScissorRect(Engine::Camera* camera, Engine::Rect r);

    void OnPreRender() override;
};

}  // namespace Zorvik
