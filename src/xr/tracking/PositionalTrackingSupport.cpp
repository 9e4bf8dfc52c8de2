#include "xr/tracking/PositionalTrackingSupport.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::PositionalTrackingSupport, "Zorvik.PositionalTrackingSupport");

namespace Zorvik {

bool PositionalTrackingSupport::isOutofBoundsOrLost() const {
    const OutOfBoundsHandler* handler = GetBoundsHandle();
    return handler && handler->State != OutOfBoundsHandler::TrackingState::Tracked;
}

}  // namespace Zorvik
