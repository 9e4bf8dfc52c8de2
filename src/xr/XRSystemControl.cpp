#include "xr/XRSystemControl.h"

#include "platform/engine/Runtime.h"

namespace Zorvik {

namespace {
XRSystemControl::State& StateOf() { return Engine::Runtime::Get().Service<XRSystemControl::State>(); }
}  // namespace

bool XRSystemControl::HeadsetPresent() { return StateOf().displayRunning; }
bool XRSystemControl::IsStereo() { return StateOf().displayRunning; }
void XRSystemControl::SetDisplayRunning(bool running) { StateOf().displayRunning = running; }

}  // namespace Zorvik
