// Cost of one scheduler pass over waiting tasks.
#include <benchmark/benchmark.h>

#include "platform/engine/Coroutine.h"
#include "platform/engine/CoroutineScheduler.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace {

// Counts a step, then suspends until the next frame, forever. The counter belongs to the caller
// and must outlive the runtime that holds the task; it does, since RunPasses destroys its runtime
// before returning.
Engine::Coroutine EveryFrame(std::int64_t* steps) {
    for (;;) {
        ++*steps;
        co_await Engine::NextFrame();
    }
}

Engine::Coroutine EveryPassOnTime(std::int64_t* steps) {
    for (;;) {
        ++*steps;
        co_await Engine::WaitForSeconds(0);
    }
}

// The predicate reads through the pointer at each check, so the caller's flag must outlive the
// task.
Engine::Coroutine Until(const bool* flag) {
    co_await Engine::WaitUntil([flag] { return *flag; });
}

// At 1/60 s a frame this wait spans some 60 billion frames, so it stays pending throughout the
// run.
Engine::Coroutine Sleeping() { co_await Engine::WaitForSeconds(1e9); }

// Calls make once per task, so each of the n tasks is a coroutine of its own.
template <class Make>
void RunPasses(benchmark::State& state, Make make) {
    Engine::Runtime rt({.name = "bench-tasks"});
    Engine::RuntimeScope scope(rt);
    auto& tasks = rt.Service<Engine::CoroutineScheduler>();
    auto& time = rt.Service<Engine::TimeState>();
    const auto n = state.range(0);
    for (std::int64_t i = 0; i < n; ++i) tasks.Start(make(), nullptr);
    time.BeginFrame(1.0 / 60);
    tasks.ResumeAfterUpdate();  // warm the lists' capacity
    for (auto _ : state) {
        // Time moves on before each pass, so timed waits are checked against a new frame.
        time.BeginFrame(1.0 / 60);
        tasks.ResumeAfterUpdate();
    }
    // One item is one task in one pass: 500 iterations over 1,000 tasks give 500,000 items, which
    // makes different task counts comparable.
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_ResumeNextFrame(benchmark::State& state) {
    std::int64_t steps = 0;
    RunPasses(state, [&] { return EveryFrame(&steps); });
    benchmark::DoNotOptimize(steps);
}

void BM_ResumeWaitForSecondsZero(benchmark::State& state) {
    std::int64_t steps = 0;
    RunPasses(state, [&] { return EveryPassOnTime(&steps); });
    benchmark::DoNotOptimize(steps);
}

void BM_WaitUntilFalse(benchmark::State& state) {
    bool flag = false;
    RunPasses(state, [&] { return Until(&flag); });
}

void BM_LongTimedWaitIdle(benchmark::State& state) {
    RunPasses(state, [] { return Sleeping(); });
}

}  // namespace

BENCHMARK(BM_ResumeNextFrame)->Arg(1000)->Arg(10000);
BENCHMARK(BM_ResumeWaitForSecondsZero)->Arg(1000);
BENCHMARK(BM_WaitUntilFalse)->Arg(1000)->Arg(10000);
BENCHMARK(BM_LongTimedWaitIdle)->Arg(1000);
