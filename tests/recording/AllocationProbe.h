#pragma once
// The largest single allocation (operator new) the current thread makes
// while a probe is alive. The test program's operator new is replaced for
// this (AllocationProbe.cpp); outside a probe it only forwards to malloc.

#include <cstddef>

namespace ZorvikTest {

class AllocationProbe {
public:
    AllocationProbe();
    ~AllocationProbe();
    AllocationProbe(const AllocationProbe&) = delete;
    AllocationProbe& operator=(const AllocationProbe&) = delete;
    std::size_t largest_bytes() const;
};

}  // namespace ZorvikTest
