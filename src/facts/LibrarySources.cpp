#include "facts/LibrarySources.h"

namespace Zorvik {

namespace {
// Code, not state: the same calls for every runtime.
LibrarySources::Calls& Installed() {
    static LibrarySources::Calls calls;
    return calls;
}
}  // namespace

void LibrarySources::Install(const Calls& calls) { Installed() = calls; }

const LibrarySources::Calls& LibrarySources::Get() { return Installed(); }

}  // namespace Zorvik
