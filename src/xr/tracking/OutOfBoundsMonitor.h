#pragma once
// Turns the tracking support's bounds state into two events: entered bounds
// and exited bounds. Checked each frame, and only while the support exists
// (never in this build's profiles). inBounds starts false, so a user in
// bounds gets one OnEnteredBounds on the first frame with the support.

#include "foundation/BaseComponent.h"
#include "foundation/Multicast.h"

namespace Zorvik {

class OutOfBoundsMonitor : public BaseComponent {
public:
    using BoundsEvent = Multicast<void()>;

    BoundsEvent OnEnteredBounds;
    BoundsEvent OnExitedBounds;
    bool inBounds = false;

protected:
    void Update() override;
};

}  // namespace Zorvik
