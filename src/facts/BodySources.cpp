#include "facts/BodySources.h"

namespace Zorvik {

namespace {
// Code, not state: the same calls for every runtime.
BodySources::Calls& Installed() {
    static BodySources::Calls calls;
    return calls;
}
}  // namespace

void BodySources::Install(const Calls& calls) { Installed() = calls; }

const BodySources::Calls& BodySources::Get() { return Installed(); }

}  // namespace Zorvik
