#include "facts/SoundSources.h"

namespace Zorvik {

namespace {
// Code, not state: the same calls for every runtime.
SoundSources::Calls& Installed() {
    static SoundSources::Calls calls;
    return calls;
}
}  // namespace

void SoundSources::Install(const Calls& calls) { Installed() = calls; }

const SoundSources::Calls& SoundSources::Get() { return Installed(); }

}  // namespace Zorvik
