#pragma once
// The bridge to a headset platform with positional tracking. No device
// profile of this build has one, so no instance exists in the app and every
// caller asks exists() first. Here: the bounds query and the active controller.

#include <memory>

#include "foundation/EventArgs.h"
#include "foundation/Singleton.h"
#include "platform/engine/Ref.h"
#include "xr/tracking/ControllerInfo.h"
#include "xr/tracking/OutOfBoundsHandler.h"
#include "xr/tracking/TrackedController.h"

namespace Zorvik {

class PositionalTrackingSupport : public Singleton<PositionalTrackingSupport> {
public:
    // Sent on the bus when whether any tracked hand drives the avatar changes.
    struct TrackedControllerActive : EventArgs {
        TrackedControllerActive() = default;
        explicit TrackedControllerActive(bool active) : Active(active) {}
        bool Active = false;
    };

    // Whether each tracked hand drives the avatar now.
    bool LeftisActive = false;
    bool RightIsActive = false;
    bool isHandActive(bool isleft) const { return isleft ? LeftisActive : RightIsActive; }

    // The out-of-bounds view's handler, once the view is made.
    Engine::Ref<OutOfBoundsHandler> m_outBoundsHandle;

    // The platform's active hand controller, set by the platform when one connects.
    std::shared_ptr<ControllerInfo> m_activeController;

    // The tracked hand controllers, set by the platform as they connect.
    Engine::Ref<TrackedController> LeftController;
    Engine::Ref<TrackedController> RightController;

    OutOfBoundsHandler* GetBoundsHandle() const { return m_outBoundsHandle.get(); }
    // The active hand controller's description; none without one.
    const ControllerInfo* GetActiveController() const { return m_activeController.get(); }
    // A bounds handler exists and its state is not Tracked.
    bool isOutofBoundsOrLost() const;
};

}  // namespace Zorvik
