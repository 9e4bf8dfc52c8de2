#pragma once
// Counts the live instances of one kind of asset. Memory is the process's,
// so the count is too: a test reads it before and after a job to see that
// what the job made has gone again.

#include <atomic>

namespace Engine {

template <class Kind>
class LiveCounter {
public:
    LiveCounter() noexcept { s_live.fetch_add(1, std::memory_order_relaxed); }
    LiveCounter(const LiveCounter&) noexcept : LiveCounter() {}
    LiveCounter& operator=(const LiveCounter&) noexcept { return *this; }
    ~LiveCounter() { s_live.fetch_sub(1, std::memory_order_relaxed); }

    static long Live() noexcept { return s_live.load(std::memory_order_relaxed); }

private:
    static inline std::atomic<long> s_live{0};
};

}  // namespace Engine
