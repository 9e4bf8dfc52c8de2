// Frame cost of the engine loop: behaviours with an (empty) Update override,
// and idle behaviours that override nothing per frame. Beside each frame of
// the first, a dense loop of virtual Update calls on the same behaviours,
// each first on every other iteration so that both meet the same load of a
// busy machine ("of_dense": the quickest loop / the quickest frame). Both
// call the behaviours from the same distance (engine_frame/FrameBehaviours.h).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine_frame/FrameBehaviours.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"

namespace {

using ZorvikBench::DenseLoop_s;
using ZorvikBench::EmptyUpdate;
using ZorvikBench::Idle;

template <class T>
void Frame(benchmark::State& state) {
    Engine::Runtime rt({.name = "bench"});
    Engine::RuntimeScope scope(rt);
    const auto count = state.range(0);
    std::vector<Engine::Behaviour*> behaviours;
    for (int64_t i = 0; i < count; ++i) behaviours.push_back(Engine::GameObject::Create("obj")->AddComponent<T>());
    auto& loop = rt.Service<Engine::FrameLoop>();
    loop.Tick(1.0 / 60);  // Start runs in the first frame
    constexpr bool beside = std::is_same_v<T, EmptyUpdate>;
    double frame_s = 1e9;  // the quickest frame
    double dense_s = 1e9;  // the quickest dense loop
    std::int64_t round = 0;
    for (auto _ : state) {
        const bool denseFirst = beside && ++round % 2 != 0;
        if (denseFirst) dense_s = std::min(dense_s, DenseLoop_s(behaviours));
        const auto t0 = std::chrono::steady_clock::now();
        loop.Tick(1.0 / 60);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (beside && !denseFirst) dense_s = std::min(dense_s, DenseLoop_s(behaviours));
        state.SetIterationTime(took);  // the benchmark's time is the frame's
        frame_s = std::min(frame_s, took);
    }
    state.SetItemsProcessed(state.iterations() * count);
    if constexpr (beside) {
        // The dense loop's time over the frame's (1 = the frame costs no more than the loop).
        state.counters["dense_us"] = 1e6 * dense_s;
        state.counters["frame_min_us"] = 1e6 * frame_s;
        state.counters["of_dense"] = dense_s / frame_s;
    }
}

void BM_FrameEmptyUpdates(benchmark::State& state) { Frame<EmptyUpdate>(state); }
void BM_FrameIdleComponents(benchmark::State& state) { Frame<Idle>(state); }

BENCHMARK(BM_FrameEmptyUpdates)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameIdleComponents)->Arg(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
