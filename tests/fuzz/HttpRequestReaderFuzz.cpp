// libFuzzer target for the in-app HTTP server's request reader (needs clang:
// -fsanitize=fuzzer,address,undefined). The first byte picks the size of the
// pieces the input is fed in, so that line and cap boundaries fall anywhere.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "backend/HttpRequestReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 64;
    ++data;
    --size;
    Zorvik::HttpRequestReader reader("fuzz.local");
    std::size_t offset = 0;
    while (offset < size && reader.state() == Zorvik::HttpRequestReader::State::Reading) {
        const std::size_t n = piece < size - offset ? piece : size - offset;
        const std::size_t taken = reader.Feed(data + offset, n);
        if (taken > n) std::abort();
        if (taken < n && reader.state() == Zorvik::HttpRequestReader::State::Reading) std::abort();
        offset += taken;
    }
    reader.Finish();
    if (reader.state() == Zorvik::HttpRequestReader::State::Reading) std::abort();
    if (reader.state() == Zorvik::HttpRequestReader::State::Done && reader.request().uri.rfind("http://", 0) != 0)
        std::abort();
    return 0;
}
