#include "facts/PlacesSources.h"

namespace Zorvik {

namespace {
// Code, not state: the same calls for every runtime.
PlacesSources::Calls& Installed() {
    static PlacesSources::Calls calls;
    return calls;
}
}  // namespace

void PlacesSources::Install(const Calls& calls) { Installed() = calls; }

const PlacesSources::Calls& PlacesSources::Get() { return Installed(); }

}  // namespace Zorvik
