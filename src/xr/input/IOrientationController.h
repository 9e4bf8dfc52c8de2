#pragma once
// What a platform with an orientation-only (3-DoF) pointing controller
// tells the orientation controller, read once or more each frame. "This
// frame" values are true in exactly the frame the platform saw the change.

#include "foundation/SupportedControls.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "xr/tracking/IKNode.h"

namespace Zorvik {

class IOrientationController {
public:
    virtual ~IOrientationController() = default;

    virtual bool UsingLeftHand() const = 0;
    virtual Engine::Quaternion Orientation() const = 0;
    virtual bool SelectUp() const = 0;
    virtual bool SelectDown() const = 0;
    virtual bool SelectHeld() const = 0;
    virtual bool TriggerDown() const = 0;
    virtual bool TriggerHeld() const = 0;
    virtual bool TriggerUp() const = 0;
    virtual bool TouchDown() const = 0;
    virtual bool TouchUp() const = 0;
    virtual bool IsTouching() const = 0;
    virtual Engine::Vector2 TouchPosition() const = 0;
    virtual bool BackDown() const = 0;
    virtual bool AppButtonDown() const = 0;
    virtual bool Recentered() const = 0;
    virtual bool Connected() const = 0;
    virtual Engine::Vector3 HeadPos() const = 0;
    virtual SupportedControls Controller() const = 0;
    // Used instead of the arm model while IsOverridingPosition.
    virtual Engine::Vector3 Position() const = 0;
    virtual bool IsOverridingPosition() const = 0;
    // The beam's visibility, used instead of the idle time-out while IsOverridingLaserPointer.
    virtual bool LaserPointerEnabled() const = 0;
    virtual bool IsOverridingLaserPointer() const = 0;
    // Left and right are reported apart, in ConnectedControllers.
    virtual bool SupportsMultipleControllers() const = 0;
    virtual IKNode ConnectedControllers() const = 0;
    // On disconnect, give the UI its own controls back (else they stay with the controller).
    virtual bool AllowResetInteractionControls() const = 0;
};

}  // namespace Zorvik
