#include "platform/xr/XRViewer.h"

#include "platform/xr/XRRuntimeState.h"

namespace Engine {

void XRViewer::Recenter() { ++XRState().recenters; }
int XRViewer::recenterCount() { return XRState().recenters; }

}  // namespace Engine
