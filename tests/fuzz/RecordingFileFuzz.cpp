// libFuzzer target for the recording file's readers (needs clang): any bytes
// as a recording file, through the header, layout, session-block, trailer
// and packet readers and the whole-file reader (RecordingFileFuzzWorld.h).
// Any finding aborts: a view outside the input, a list over its cap, an id
// from the input kept. tests/recording/RecordingFileSeedsTest.cpp is the
// seeded fallback.

#include <cstdio>
#include <cstdlib>

#include "RecordingFileFuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static RecordingFileFuzz::World world("fuzz-recording-file");
    const std::string fault = world.Feed(std::span<const std::uint8_t>(data, size));
    if (!fault.empty()) {
        std::fprintf(stderr, "fuzz_recording_file: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
