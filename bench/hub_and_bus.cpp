// Cost of the app's two message paths: a hub publication (unchanged and
// changed value, 10 subscribers) and a bus send through a 3-level event chain
// with 10 handlers.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "foundation/EventHandlers.h"
#include "foundation/ObjectSync.h"
#include "foundation/WrappedInt.h"
#include "platform/engine/Runtime.h"

namespace {

// Inherits the constructors so that a Port can be built straight from an int, as the publications
// below do.
struct Port : Zorvik::WrappedInt {
    using WrappedInt::WrappedInt;
};

// The field calls adds up received values, not deliveries: a Port of 2 adds 2, and a null pointer
// adds 0.
struct Sink {
    long calls = 0;
    void OnPort(const std::shared_ptr<Port>& p) { calls += p ? p->m_value : 0; }
};

struct Top : Zorvik::EventArgs {
    int value = 0;
};
struct Mid : Top {
    using Base = Top;
};
// Redeclaring Base matters: without it Leaf::Base would resolve to the alias inherited from Mid,
// which is Top, and the middle level would be skipped.
struct Leaf : Mid {
    using Base = Mid;
};

struct Handler {
    long calls = 0;
    void OnLeaf(const void*, Leaf& e) { calls += e.value; }
    void OnMid(const void*, Mid& e) { calls += e.value; }
    void OnTop(const void*, Top& e) { calls += e.value; }
};

constexpr int kSubscribers = 10;

// Handlers are made from the elements' addresses, so the vector must already have its final size;
// growing it later could move the sinks.
void Subscribe(std::vector<Sink>& sinks) {
    for (auto& s : sinks) Zorvik::ObjectSync::Subscribe(Zorvik::MakeHandler(&s, &Sink::OnPort));
}

void BM_ObjectSyncPublishUnchanged(benchmark::State& state) {
    Engine::Runtime rt({.name = "bench"});
    // Declared after rt, so it is destroyed first, while the runtime still exists.
    Engine::RuntimeScope scope(rt);
    std::vector<Sink> sinks(kSubscribers);
    Subscribe(sinks);
    // Published before timing starts, so even the first timed publication meets an equal value.
    Zorvik::ObjectSync::Publish(std::make_shared<Port>(1));
    // Another object with the same value: compared by value, nobody told.
    const auto same = std::make_shared<Port>(1);
    for (auto _ : state) Zorvik::ObjectSync::Publish(same);
    benchmark::DoNotOptimize(sinks[0].calls);
}
BENCHMARK(BM_ObjectSyncPublishUnchanged);

void BM_ObjectSyncPublishChanged(benchmark::State& state) {
    Engine::Runtime rt({.name = "bench"});
    Engine::RuntimeScope scope(rt);
    std::vector<Sink> sinks(kSubscribers);
    Subscribe(sinks);
    const std::shared_ptr<Port> values[2] = {std::make_shared<Port>(1), std::make_shared<Port>(2)};
    int i = 0;
    // The index flips 1, 0, 1, so the values go 2, 1, 2 and no publication repeats the one before.
    // Both objects exist beforehand, keeping their construction out of the timing.
    for (auto _ : state) Zorvik::ObjectSync::Publish(values[i ^= 1]);
    benchmark::DoNotOptimize(sinks[0].calls);
}
BENCHMARK(BM_ObjectSyncPublishChanged);

void BM_EventHandlersSendThreeLevels(benchmark::State& state) {
    Engine::Runtime rt({.name = "bench"});
    Engine::RuntimeScope scope(rt);
    std::vector<Handler> handlers(kSubscribers);
    // 4 on the leaf, 3 on the middle, 3 on the top of the chain.
    for (int i = 0; i < kSubscribers; ++i) {
        Handler* h = &handlers[static_cast<std::size_t>(i)];
        // Indices 0 to 3 take the leaf, 4 to 6 the middle and 7 to 9 the top.
        if (i < 4) Zorvik::EventHandlers::Add(Zorvik::MakeHandler(h, &Handler::OnLeaf));
        else if (i < 7) Zorvik::EventHandlers::Add(Zorvik::MakeHandler(h, &Handler::OnMid));
        else Zorvik::EventHandlers::Add(Zorvik::MakeHandler(h, &Handler::OnTop));
    }
    Leaf event;
    event.value = 1;
    for (auto _ : state) Zorvik::EventHandlers::Send(nullptr, event);
    benchmark::DoNotOptimize(handlers[0].calls);
}
BENCHMARK(BM_EventHandlersSendThreeLevels);

}  // namespace
