// Frame cost of the engine loop: behaviours with an (empty) Update override,
// and idle behaviours that override nothing per frame.

#include <benchmark/benchmark.h>

#include "platform/engine/Behaviour.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"

namespace {

class EmptyUpdate : public Engine::Behaviour {
public:
    void Update() override { benchmark::ClobberMemory(); }
};

class Idle : public Engine::Behaviour {};

template <class T>
void Frame(benchmark::State& state) {
    Engine::Runtime rt({.name = "bench"});
    Engine::RuntimeScope scope(rt);
    const auto count = state.range(0);
    for (int64_t i = 0; i < count; ++i) Engine::GameObject::Create("obj")->AddComponent<T>();
    auto& loop = rt.Service<Engine::FrameLoop>();
    loop.Tick(1.0 / 60);  // Start runs in the first frame
    for (auto _ : state) loop.Tick(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_FrameEmptyUpdates(benchmark::State& state) { Frame<EmptyUpdate>(state); }
void BM_FrameIdleComponents(benchmark::State& state) { Frame<Idle>(state); }

BENCHMARK(BM_FrameEmptyUpdates)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameIdleComponents)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
