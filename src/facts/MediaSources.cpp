#include "facts/MediaSources.h"

namespace Zorvik {

namespace {
// Code, not state: the same calls for every runtime.
MediaSources::Calls& Installed() {
    static MediaSources::Calls calls;
    return calls;
}
}  // namespace

void MediaSources::Install(const Calls& calls) { Installed() = calls; }

const MediaSources::Calls& MediaSources::Get() { return Installed(); }

}  // namespace Zorvik
