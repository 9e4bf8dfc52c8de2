#pragma once
// The AR session component: enabling it starts the session, disabling or
// destroying it stops it. It carries the session's configuration and camera
// filter. While the session tracks, its object takes the device's pose in
// tracking space as its local pose (each Update). The lifecycle manager knows
// the last one enabled.
//
// Scene data: "Engine.ARCoreSession" with "SessionConfig" (an inline
// ARCoreSessionConfig) and "CameraConfigFilter" ({"resource": path}).

#include <memory>

#include "platform/ar/ARCoreCameraConfigFilter.h"
#include "platform/ar/ARCoreSessionConfig.h"
#include "platform/engine/Behaviour.h"

namespace Engine {

class ARCoreSession : public Behaviour {
public:
    std::shared_ptr<ARCoreSessionConfig> SessionConfig;
    std::shared_ptr<ARCoreCameraConfigFilter> CameraConfigFilter;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
};

}  // namespace Engine
