// libFuzzer target for the legacy transform reader (needs clang): "Trn"
// packets from a 2.6.3 recording, with or without their relay tail, played
// out for a few frames (TrnPacketFuzzWorld.h). Any finding aborts: a pose
// that is not finite, a queue past its cap, a playout threshold no packet
// may set. tests/net/objects/TrnPacketSeedsTest.cpp is the seeded fallback.

#include <cstdio>
#include <cstdlib>

#include "TrnPacketFuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TrnPacketFuzz::World world("fuzz-trn-packet");
    const std::string fault = world.Feed(std::span<const std::uint8_t>(data, size));
    if (!fault.empty()) {
        std::fprintf(stderr, "fuzz_trn_packet: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
