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

// Each byte equal to the one after it and the first zero: the library's
// comparison runs a page in a fraction of a byte loop's time.
bool AllZero(const unsigned char* p, std::size_t n) noexcept {
    return n == 0 || (p[0] == 0 && std::memcmp(p, p + 1, n - 1) == 0);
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
    // The pages the range touches go back in one call (each call makes the
    // kernel flush the other processors' view of the mapping, the bulk of its
    // cost): those wholly inside the range, and a partial one at either end
    // when the rest of it is silent. The range's bytes on a partial page that
    // stays are written zero.
    const std::size_t page = PageBytes();
    const std::size_t end = from + bytes;
    const std::size_t firstPage = from / page * page;
    const std::size_t lastPage = (end - 1) / page * page;
    const auto pageEnd = [&](std::size_t at) { return at + page < total ? at + page : total; };
    // The page at `at` left silent: its bytes outside [from, end) are zero.
    const auto silentAround = [&](std::size_t at) {
        const std::size_t upTo = pageEnd(at);
        const std::size_t below = from > at ? from : at;
        const std::size_t above = end < upTo ? end : upTo;
        return AllZero(base + at, below - at) && AllZero(base + above, upTo - above);
    };
    const bool headPartial = firstPage < from || (firstPage == lastPage && end < pageEnd(firstPage));
    const bool tailPartial = lastPage != firstPage && end < pageEnd(lastPage);
    const bool headGoes = !headPartial || silentAround(firstPage);
    const bool tailGoes = !tailPartial || silentAround(lastPage);
    if (!headGoes) std::memset(base + from, 0, (firstPage == lastPage ? end : firstPage + page) - from);
    if (!tailGoes) std::memset(base + lastPage, 0, end - lastPage);
    const std::size_t releaseFrom = headGoes ? firstPage : firstPage + page;
    const std::size_t releaseTo = tailGoes ? lastPage + page : lastPage;
    if (releaseFrom < releaseTo) madvise(base + releaseFrom, releaseTo - releaseFrom, MADV_DONTNEED);
}

void Take(void* memory, std::size_t total, std::size_t from, std::size_t bytes) noexcept {
#if defined(MADV_POPULATE_WRITE)
    if (!memory || total < kMappedFrom_bytes || from >= total || bytes == 0) return;
    if (bytes > total - from) bytes = total - from;
    const std::size_t page = PageBytes();
    const std::size_t first = from / page * page;
    const std::size_t last = (from + bytes + page - 1) / page * page;
    // Fails harmlessly (EINVAL) on a kernel without it: the writes fault then.
    madvise(static_cast<unsigned char*>(memory) + first, last - first, MADV_POPULATE_WRITE);
#else
    (void)memory, (void)total, (void)from, (void)bytes;
#endif
}

}  // namespace Engine::ZeroedMemory
