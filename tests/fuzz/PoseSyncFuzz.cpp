// libFuzzer target for the pose and face readers (needs clang): sub-channel
// blocks built from the input (PoseSyncFuzzWorld.h) read by a remote avatar
// of the app's template. Any finding aborts: a read outside a chunk, a bone
// or head target without a finite unit rotation, a queue past its cap.
// tests/net/objects/PoseSyncSeedsTest.cpp is the seeded fallback.

#include <cstdio>
#include <cstdlib>

#include "PoseSyncFuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static PoseSyncFuzz::World world("fuzz-pose-sync");
    const std::string fault = world.Feed(std::span<const std::uint8_t>(data, size));
    if (!fault.empty()) {
        std::fprintf(stderr, "fuzz_pose_sync: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
