// libFuzzer target for the synchronised fields' chunk reader (needs clang):
// chunks built from the input (FieldUpdatesFuzzWorld.h) read by a remote
// avatar's fields behind its voice receiver. Any finding aborts: a field
// holding a value that is not finite, a text past the reader's cap, a reader
// that failed its chunk. tests/net/objects/FieldUpdatesSeedsTest.cpp is the
// seeded fallback.

#include <cstdio>
#include <cstdlib>

#include "FieldUpdatesFuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FieldUpdatesFuzz::World world("fuzz-field-updates");
    const std::string fault = world.Feed(std::span<const std::uint8_t>(data, size));
    if (!fault.empty()) {
        std::fprintf(stderr, "fuzz_field_updates: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
