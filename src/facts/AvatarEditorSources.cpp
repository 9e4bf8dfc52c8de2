#include "facts/AvatarEditorSources.h"

namespace Zorvik {

namespace {
// Code, not state: the same calls for every runtime.
AvatarEditorSources::Calls& Installed() {
    static AvatarEditorSources::Calls calls;
    return calls;
}
}  // namespace

void AvatarEditorSources::Install(const Calls& calls) { Installed() = calls; }

const AvatarEditorSources::Calls& AvatarEditorSources::Get() { return Installed(); }

}  // namespace Zorvik
