// libFuzzer target for the server-event stream parser (needs clang). The
// first byte picks the size of the pieces the rest is fed in: the events
// must not depend on where the network cut the stream, and none may pass
// the event cap.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/http/SseParser.h"

namespace {

bool Same(const std::vector<Engine::SseEvent>& a, const std::vector<Engine::SseEvent>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].type != b[i].type || a[i].data != b[i].data || a[i].lastEventId != b[i].lastEventId) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 64;
    const std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);

    Engine::SseParser whole;
    std::vector<Engine::SseEvent> expected;
    whole.Feed(stream, expected);

    Engine::SseParser pieces;
    std::vector<Engine::SseEvent> events;
    for (std::size_t offset = 0; offset < stream.size(); offset += piece) pieces.Feed(stream.substr(offset, piece), events);

    if (!Same(expected, events) || whole.dropped() != pieces.dropped()) std::abort();
    for (const auto& e : events)
        if (e.data.size() > Engine::SseParser::kMaxEventBytes) std::abort();
    return 0;
}
