#pragma once
// A VR side of the reality switch that a platform may register with
// ZorvikDynamicReality::setVRToggler. The switch drives the XR runtime
// itself and never calls it.

#include "platform/engine/Coroutine.h"
#include "xr/reality/ViewModeChanged.h"

namespace Zorvik {

class IVRToggle {
public:
    virtual ~IVRToggle() = default;

    virtual bool isVREnabled() const = 0;
    virtual bool isVRSetupComplete() const = 0;
    virtual bool supportsMagicWindow() const = 0;
    virtual Engine::Coroutine enableVR(bool skip_setup, ViewModeChanged::ViewMode target_mode) = 0;
    virtual Engine::Coroutine disableVR() = 0;
};

}  // namespace Zorvik
