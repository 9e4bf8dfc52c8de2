#include "platform/engine/ZeroedArray.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace Engine::ZeroedMemory {

void* Allocate(std::size_t bytes) {
    if (bytes < kMappedFrom_bytes) {
        void* p = std::calloc(1, bytes);
        if (!p) throw std::bad_alloc();
        return p;
    }
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    // Page by page: one write must not bring in a whole huge page.
    madvise(p, bytes, MADV_NOHUGEPAGE);
    return p;
}

void Free(void* memory, std::size_t bytes) noexcept {
    if (!memory) return;
    if (bytes < kMappedFrom_bytes)
        std::free(memory);
    else
        munmap(memory, bytes);
}

}  // namespace Engine::ZeroedMemory
