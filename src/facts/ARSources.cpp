#include "facts/ARSources.h"

namespace Zorvik {

namespace {
// Code, not state: the same calls for every runtime.
ARSources::Calls& Installed() {
    static ARSources::Calls calls;
    return calls;
}
}  // namespace

void ARSources::Install(const Calls& calls) { Installed() = calls; }

const ARSources::Calls& ARSources::Get() { return Installed(); }

}  // namespace Zorvik
