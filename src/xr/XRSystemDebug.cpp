/*
 * Passes its three questions on to XRSystemControl and keeps no state; asking about tracking or
 * display also refreshes the shared subsystem lists.
 */
#include "xr/XRSystemDebug.h"

#include "platform/engine/ComponentRegistry.h"
#include "xr/XRSystemControl.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::XRSystemDebug, "Zorvik.XRSystemDebug");

namespace Zorvik {

bool XRSystemDebug::XRStarted() const { return XRSystemControl::Started(); }
bool XRSystemDebug::TrackingEnabled() const { return XRSystemControl::TrackingEnabled(); }
bool XRSystemDebug::DisplayEnabled() const { return XRSystemControl::IsStereo(); }

}  // namespace Zorvik
