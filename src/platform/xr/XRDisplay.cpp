#include "platform/xr/XRDisplay.h"

#include "platform/engine/Runtime.h"

namespace Engine {

bool XRDisplay::running() { return Runtime::Get().Service<State>().running; }

void XRDisplay::SetRunning(bool running) { Runtime::Get().Service<State>().running = running; }

}  // namespace Engine
