// The frame budget monitor's two calls that the staggered stitchers make
// many times a frame: opening a slice (notifyStartWork) and asking whether
// to stop (yieldForTargetFrametime), on the app's real clock, beside one
// read of the monotonic clock itself. Reported: time per pair of calls,
// its ratio to one clock read (run both in one invocation), and heap
// allocations per pair (must be 0).

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include "BenchRuntime.h"
#include "devtools/RuntimePerformanceMonitor.h"
#include "platform/engine/GameObject.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

void BM_MonotonicClockRead(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(std::chrono::steady_clock::now());
}
BENCHMARK(BM_MonotonicClockRead);

void BM_StartWorkAndYield(benchmark::State& state) {
    ZorvikBench::BenchRuntime rt("frame_budget");
    auto* monitor = Engine::GameObject::Create("Monitor")->AddComponent<Zorvik::RuntimePerformanceMonitor>();
    rt.Loop().Tick(0);  // started: the stopwatch runs on the runtime's real clock
    rt.Loop().Tick(1.0 / 60.0);
    const long before = g_allocations.load();
    for (auto _ : state) {
        monitor->notifyStartWork();
        benchmark::DoNotOptimize(monitor->yieldForTargetFrametime());
    }
    state.counters["allocs_per_call"] = benchmark::Counter(
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StartWorkAndYield);

}  // namespace
