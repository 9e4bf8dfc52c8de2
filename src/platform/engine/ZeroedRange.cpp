#include "platform/engine/ZeroedRange.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "platform/engine/ZeroedArray.h"

namespace Engine::ZeroedMemory {

namespace {
std::size_t PageBytes() noexcept {
    static const std::size_t page = [] {
        const long p = sysconf(_SC_PAGESIZE);
        return p > 0 ? static_cast<std::size_t>(p) : std::size_t{4096};
    }();
    return page;
}

bool AllZero(const unsigned char* p, std::size_t n) noexcept {
    for (std::size_t i = 0; i < n; ++i)
        if (p[i]) return false;
    return true;
}
}  // namespace

void Zero(void* memory, std::size_t total, std::size_t from, std::size_t bytes) noexcept {
    if (!memory || from >= total || bytes == 0) return;
    if (bytes > total - from) bytes = total - from;
    auto* base = static_cast<unsigned char*>(memory);
    if (total < kMappedFrom_bytes) {
        std::memset(base + from, 0, bytes);
        return;
    }
    // A mapping starts on a page and its last page's tail beyond `total` is
    // never written, so a page counts as silent on its bytes below `total`.
    const std::size_t page = PageBytes();
    const std::size_t end = from + bytes;
    const std::size_t wholeFrom = (from + page - 1) / page * page;
    const std::size_t wholeTo = end == total ? (total + page - 1) / page * page : end / page * page;
    if (wholeFrom < wholeTo) {
        // Whole pages are given back unwritten; only the partial ones are written.
        madvise(base + wholeFrom, wholeTo - wholeFrom, MADV_DONTNEED);
        std::memset(base + from, 0, wholeFrom - from);
        if (wholeTo < end) std::memset(base + wholeTo, 0, end - wholeTo);
    } else {
        std::memset(base + from, 0, bytes);
    }
    // A partial page goes too once nothing else is left on it.
    const auto releaseIfSilent = [&](std::size_t at) {
        const std::size_t upTo = at + page < total ? at + page : total;
        if (AllZero(base + at, upTo - at)) madvise(base + at, page, MADV_DONTNEED);
    };
    const std::size_t firstPage = from / page * page;
    const std::size_t lastPage = (end - 1) / page * page;
    const auto partial = [&](std::size_t at) { return at < wholeFrom || at >= wholeTo; };
    if (partial(firstPage)) releaseIfSilent(firstPage);
    if (lastPage != firstPage && partial(lastPage)) releaseIfSilent(lastPage);
}

}  // namespace Engine::ZeroedMemory
