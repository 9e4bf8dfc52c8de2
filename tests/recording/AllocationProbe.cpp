/*
 * Replaces the program's global operator new and delete with versions over malloc and free, and
 * notes the largest size requested while a probe is alive. The count and the maximum are
 * thread-local, so no lock is needed.
 */
#include "AllocationProbe.h"

#include <cstdlib>
#include <new>

namespace {
thread_local int t_probes = 0;
thread_local std::size_t t_largest = 0;

void* Allocate(std::size_t n) {
    if (t_probes > 0 && n > t_largest) t_largest = n;
    // malloc(0) may return null, which would be mistaken for a failure here.
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

namespace ZorvikTest {
AllocationProbe::AllocationProbe() {
    // Only the outermost probe resets the maximum; a nested one shares it, including larger
    // requests made before it began.
    if (t_probes++ == 0) t_largest = 0;
}
AllocationProbe::~AllocationProbe() { --t_probes; }
std::size_t AllocationProbe::largest_bytes() const { return t_largest; }
}  // namespace ZorvikTest

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    // An exception leaving a noexcept function would end the program, so failure becomes null.
    try {
        return Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
