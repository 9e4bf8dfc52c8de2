#pragma once
// On an experience's model camera: a stereo cube-map sky. The camera rig
// reads its both-eyes material when it copies the model camera.

#include <memory>

#include "foundation/BaseComponent.h"
#include "platform/render/Material.h"
#include "xr/head/CameraRig.h"

namespace Zorvik {

class StereoCubemaps : public BaseComponent, public CameraRig::StereoCubeMaps {
public:
    // The sky material used for both eyes; may be none.
    std::shared_ptr<Engine::Material> bothLeftAndRight;

    std::shared_ptr<Engine::Material> BothLeftAndRight() const override { return bothLeftAndRight; }
};

}  // namespace Zorvik
