/*
 * Keeps the viewer's recentre count and button presses in the current runtime's XR state. Presses
 * set a flag and reads take it.
 */
#include "platform/xr/XRViewer.h"

#include <utility>

#include "platform/xr/XRRuntimeState.h"

namespace Engine {

void XRViewer::Recenter() { ++XRState().recenters; }
int XRViewer::recenterCount() { return XRState().recenters; }

// The exchange clears the flag as it reads it, so several presses before one read count as one.
bool XRViewer::IsCloseButtonPressed() { return std::exchange(XRState().closePressed, false); }
bool XRViewer::IsSettingsButtonPressed() { return std::exchange(XRState().settingsPressed, false); }
void XRViewer::PressCloseButton() { XRState().closePressed = true; }
void XRViewer::PressSettingsButton() { XRState().settingsPressed = true; }

}  // namespace Engine
