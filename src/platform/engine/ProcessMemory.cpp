#include "platform/engine/ProcessMemory.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Engine::ProcessMemory {

void Configure() {
    static std::once_flag once;
    std::call_once(once, [] {
#if defined(__GLIBC__)
        // A fixed threshold also ends the raising of the trim threshold with it.
        mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMappedFrom_bytes));
#endif
    });
}

}  // namespace Engine::ProcessMemory
