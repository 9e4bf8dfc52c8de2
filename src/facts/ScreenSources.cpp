#include "facts/ScreenSources.h"

namespace Zorvik {

namespace {
// Code, not state: the same calls for every runtime.
ScreenSources::Calls& Installed() {
    static ScreenSources::Calls calls;
    return calls;
}
}  // namespace

void ScreenSources::Install(const Calls& calls) { Installed() = calls; }

const ScreenSources::Calls& ScreenSources::Get() { return Installed(); }

}  // namespace Zorvik
