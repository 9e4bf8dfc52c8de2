#include "facts/MenuSources.h"

namespace Zorvik {

namespace {
// Code, not state: the same calls for every runtime.
MenuSources::Calls& Installed() {
    static MenuSources::Calls calls;
    return calls;
}
}  // namespace

void MenuSources::Install(const Calls& calls) { Installed() = calls; }

const MenuSources::Calls& MenuSources::Get() { return Installed(); }

}  // namespace Zorvik
