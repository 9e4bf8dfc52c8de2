#include "xr/XRSystemControl.h"

#include "platform/engine/Runtime.h"

namespace Zorvik {

namespace {
XRSystemControl::State& StateOf() { return Engine::Runtime::Get().Service<XRSystemControl::State>(); }
}  // namespace

bool XRSystemControl::HeadsetPresent() { return StateOf().displayRunning; }
bool XRSystemControl::IsStereo() { return StateOf().displayRunning; }
void XRSystemControl::SetDisplayRunning(bool running) { StateOf().displayRunning = running; }

void XRSystemControl::LoadDeviceByName(const std::string& name) {
    State& s = StateOf();
    s.loadedDeviceName = name;
    // No device, no display: nothing renders in stereo.
    if (name.empty()) s.displayRunning = false;
}

const std::optional<std::string>& XRSystemControl::loadedDeviceName() { return StateOf().loadedDeviceName; }

}  // namespace Zorvik
