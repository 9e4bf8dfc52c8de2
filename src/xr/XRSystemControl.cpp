#include "xr/XRSystemControl.h"

#include "platform/engine/Runtime.h"
#include "platform/xr/XRDisplay.h"

namespace Zorvik {

namespace {
XRSystemControl::State& StateOf() { return Engine::Runtime::Get().Service<XRSystemControl::State>(); }
}  // namespace

bool XRSystemControl::HeadsetPresent() { return Engine::XRDisplay::running(); }
bool XRSystemControl::IsStereo() { return Engine::XRDisplay::running(); }
void XRSystemControl::SetDisplayRunning(bool running) { Engine::XRDisplay::SetRunning(running); }

void XRSystemControl::LoadDeviceByName(const std::string& name) {
    State& s = StateOf();
    s.loadedDeviceName = name;
    // No device, no display: nothing renders in stereo.
    if (name.empty()) Engine::XRDisplay::SetRunning(false);
}

const std::optional<std::string>& XRSystemControl::loadedDeviceName() { return StateOf().loadedDeviceName; }

}  // namespace Zorvik
