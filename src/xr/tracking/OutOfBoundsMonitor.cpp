/*
 * Polls the tracking support each frame and raises an event only when its answer differs from
 * inBounds, storing the new value before raising so that listeners read the current one.
 */
#include "xr/tracking/OutOfBoundsMonitor.h"

#include "platform/engine/ComponentRegistry.h"
#include "xr/tracking/PositionalTrackingSupport.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::OutOfBoundsMonitor, "Zorvik.OutOfBoundsMonitor");

namespace Zorvik {

void OutOfBoundsMonitor::Update() {
    if (!PositionalTrackingSupport::exists()) return;
    const bool out = PositionalTrackingSupport::instance()->isOutofBoundsOrLost();
    if (out == !inBounds) return;
    inBounds = !out;
    if (out)
        OnExitedBounds.Raise();
    else
        OnEnteredBounds.Raise();
}

}  // namespace Zorvik
