#include "facts/DevToolSources.h"

namespace Zorvik {

namespace {
// Code, not state: the same calls for every runtime.
DevToolSources::Calls& Installed() {
    static DevToolSources::Calls calls;
    return calls;
}
}  // namespace

void DevToolSources::Install(const Calls& calls) { Installed() = calls; }

const DevToolSources::Calls& DevToolSources::Get() { return Installed(); }

}  // namespace Zorvik
