// Id-keyed maps under ids a peer chose to collide: 100,000 ids that share
// the low 32 bits of their first half (all that the former hash looked at)
// go into a map with that former hash, and into one with the whole-id keyed
// hash every id-keyed map now uses. The former hash is kept here only as the
// anchor of the comparison; the ratio of the two times is the figure.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "foundation/GuidData.h"

namespace {

// The former hash: the low 32 bits of the first half.
struct LowBitsHash {
    std::size_t operator()(const Zorvik::GuidData& d) const noexcept { return static_cast<std::uint32_t>(d.v1); }
};

std::vector<Zorvik::GuidData> CollidingIds(std::size_t n) {
    std::vector<Zorvik::GuidData> ids;
    ids.reserve(n);
    for (std::uint64_t i = 0; i < n; ++i) ids.push_back({(i << 32) | 0x5eed, i * 0x9E3779B97F4A7C15ull});
    return ids;
}

template <class Hash>
void Insert(benchmark::State& state) {
    const auto ids = CollidingIds(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::unordered_map<Zorvik::GuidData, int, Hash, Zorvik::GuidDataComparer> map;
        for (const auto& id : ids) map.emplace(id, 1);
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CollidingIdsInsert_FormerLowBitsHash(benchmark::State& state) { Insert<LowBitsHash>(state); }
void BM_CollidingIdsInsert_KeyedWholeIdHash(benchmark::State& state) { Insert<Zorvik::GuidDataComparer>(state); }

// One pass of 100,000 is quadratic under the former hash: one iteration.
BENCHMARK(BM_CollidingIdsInsert_FormerLowBitsHash)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollidingIdsInsert_KeyedWholeIdHash)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
