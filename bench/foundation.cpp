// Foundation hot paths: identifier lookup from the wire form, the type-id
// hash of a message type name, and strong random bytes for ids.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/GUID.h"
#include "foundation/GUIDS.h"
#include "foundation/MurmurHash.h"
#include "foundation/StringHashExtensions.h"
#include "foundation/StrongRandom.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/Runtime.h"

namespace {

// Looks up one of 10,000 registered stream ids from its 16 bytes, as a
// packet reader does.
void BM_GuidLookupBy16Bytes(benchmark::State& state) {
    Engine::Runtime rt;
    Engine::RuntimeScope scope(rt);
    std::vector<std::array<std::uint8_t, 16>> forms;
    for (std::uint64_t i = 0; i < 10000; ++i)
        forms.push_back(Zorvik::GUIDS<Zorvik::StreamGUID>::Get(i * 0x9E3779B97F4A7C15ull, ~i)->Bytes());
    std::size_t k = 0;
    for (auto _ : state) {
        auto* g = Zorvik::GUIDS<Zorvik::StreamGUID>::ReadFrom(forms[k], 0);
        benchmark::DoNotOptimize(g);
        k = (k + 1) % forms.size();
    }
}
BENCHMARK(BM_GuidLookupBy16Bytes);

void BM_MurmurHashOfTypeName(benchmark::State& state) {
    const std::string name = "Zorvik.NetSessions.SessionAnnouncement40";  // 40 bytes
    for (auto _ : state) benchmark::DoNotOptimize(Zorvik::StringHashExtensions::GetMurmurHash(name));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(name.size()));
}
BENCHMARK(BM_MurmurHashOfTypeName);

void BM_StrongRandomGetBytes16(benchmark::State& state) {
    Engine::Runtime rt;
    Engine::RuntimeScope scope(rt);
    for (auto _ : state) benchmark::DoNotOptimize(Zorvik::StrongRandom::GetBytes(16));
}
BENCHMARK(BM_StrongRandomGetBytes16);

}  // namespace
