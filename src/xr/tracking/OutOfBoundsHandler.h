#pragma once
// The out-of-bounds view's handler: how far the tracked head is from where
// the avatar sits, and whether tracking holds. Only its state is here so
// far; the fading, the black view and the messages come with the tracked
// headsets, which this build's device profiles leave out.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class OutOfBoundsHandler : public BaseComponent {
public:
    enum class TrackingState : int { OutOfBounds = 0, TrackingLost = 1, Tracked = 2 };

    // The current state; the handler's own checks set it.
    TrackingState State = TrackingState::OutOfBounds;
};

}  // namespace Zorvik
