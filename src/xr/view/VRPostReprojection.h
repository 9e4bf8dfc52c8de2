#pragma once
// The post-reprojection layer camera of the Oculus Rift profile. Off in
// this build: when it starts it takes its camera and deactivates its object;
// the rig activates it again only on the Rift and Gear VR profiles.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/render/Camera.h"

namespace Zorvik {

class VRPostReprojection : public BaseComponent {
public:
    Engine::Ref<Engine::Camera> ReprojectionCamera;

    static bool isEnabled() { return false; }

    void Start() override;
};

}  // namespace Zorvik
