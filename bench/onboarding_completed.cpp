// Onboarding::IsCompleted as its per-frame readers call it, on a loaded
// profile of 200 completion flags, beside one std::unordered_map look-up of
// a key among 200 (the floor a flag look-up can reach). Report the ratio of
// the two, measured in one run; the last figure is a look-up that first
// copies the list.

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "BenchRuntime.h"
#include "backend/Profile.h"
#include "onboarding/Onboarding.h"
#include "platform/engine/GameObject.h"

namespace {

constexpr int kFlags = 200;

std::string FlagName(int i) { return "flag_" + std::to_string(i); }

void BM_OnboardingIsCompleted(benchmark::State& state) {
    ZorvikBench::BenchRuntime rt("zorvik-bench-onboarding");
    auto* profile = Engine::GameObject::Create("Profile")->AddComponent<Zorvik::Profile>();
    nlohmann::json completed = nlohmann::json::object();
    for (int i = 0; i < kFlags - 1; ++i) completed[FlagName(i)] = true;
    completed["onboarding"] = true;
    profile->profile = nlohmann::json{{"name", "Ada"}, {"completed", completed}};
    for (auto _ : state) benchmark::DoNotOptimize(Zorvik::Onboarding::IsCompleted());
}
BENCHMARK(BM_OnboardingIsCompleted);

void BM_UnorderedMapLookup(benchmark::State& state) {
    std::unordered_map<std::string, bool> completed;
    for (int i = 0; i < kFlags - 1; ++i) completed[FlagName(i)] = true;
    completed["onboarding"] = true;
    const std::string key = "onboarding";
    for (auto _ : state) {
        auto it = completed.find(key);
        benchmark::DoNotOptimize(it != completed.end() && it->second);
    }
}
BENCHMARK(BM_UnorderedMapLookup);

// What a look-up cost when it copied the whole list first (for comparison).
void BM_CopiedListLookup(benchmark::State& state) {
    nlohmann::json completed = nlohmann::json::object();
    for (int i = 0; i < kFlags - 1; ++i) completed[FlagName(i)] = true;
    completed["onboarding"] = true;
    const std::string key = "onboarding";
    for (auto _ : state) {
        const nlohmann::json copy = completed;
        auto it = copy.find(key);
        benchmark::DoNotOptimize(it != copy.end() && *it == true);
    }
}
BENCHMARK(BM_CopiedListLookup);

}  // namespace
