#include "facts/PeopleSources.h"

namespace Zorvik {

namespace {
// Code, not state: the same calls for every runtime.
PeopleSources::Calls& Installed() {
    static PeopleSources::Calls calls;
    return calls;
}
}  // namespace

void PeopleSources::Install(const Calls& calls) { Installed() = calls; }

const PeopleSources::Calls& PeopleSources::Get() { return Installed(); }

}  // namespace Zorvik
