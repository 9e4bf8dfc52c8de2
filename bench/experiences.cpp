// The experience registry and loader.
//
// BM_RegistryRebuild: rebuilding the registry's tables over 200 package
// experiences (20 package files of 10 each), reported as a ratio to parsing
// the same experience JSON with nlohmann-json alone ("x_json_parse").
//
// BM_LoaderOwnCost: one load of a 1,000-object experience scene through the
// loader (unload behind the placeholder, load, registration, post-load,
// fade-in), minus the cost of the idle frames it spans, reported as a ratio
// to a bare additive load and unload of the same scene ("x_bare_load").

#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "backend/Features.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/ExperienceLoader.h"
#include "filecache/Packages.h"
#include "library/ContentLibrary.h"
#include "library/records/PackageFile.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SceneManager.h"
#include "startup/StartupComponents.h"

namespace {

// Thread CPU time: the ratios stay meaningful on a loaded machine.
double CpuNow() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

constexpr int kFiles = 20;
constexpr int kPerFile = 10;

Engine::RuntimeOptions Options(const char* name) {
    static bool registered = (Zorvik::RegisterStartupComponents(), true);
    (void)registered;
    Engine::RuntimeOptions o;
    o.name = name;
    o.dataPath = std::filesystem::temp_directory_path() /
                 (std::string("zorvik-bench-") + name + "-" + std::to_string(::getpid()));
    return o;
}

nlohmann::json Assets(int file) {
    nlohmann::json assets = nlohmann::json::array();
    for (int k = 0; k < kPerFile; ++k) {
        const std::string id = "Place" + std::to_string(file * kPerFile + k);
        assets.push_back({{"type", "experience"},
                          {"id", id},
                          {"name", {{"en", id}}},
                          {"capabilities", {{"canView2D", true}, {"roomScale", k % 2 == 0}}},
                          {"stub", "stub" + std::to_string(100000 + file * kPerFile + k)},
                          {"image", "img" + std::to_string(100000 + k)}});
    }
    return assets;
}

void BM_RegistryRebuild(benchmark::State& state) {
    Engine::Runtime runtime(Options("registry"));
    Engine::RuntimeScope scope(runtime);
    runtime.Service<Engine::LogHub>().SetEcho(false);
    auto* go = Engine::GameObject::Create("Registry");
    auto* content = go->AddComponent<Zorvik::ContentLibrary>();
    go->AddComponent<Zorvik::Packages>();
    auto* library = go->AddComponent<Zorvik::ExperienceLibrary>();
    nlohmann::json records = nlohmann::json::array();
    nlohmann::json listed = nlohmann::json::object();
    std::string text;  // the same entries as JSON text, for the baseline
    std::vector<std::string> texts;
    for (int f = 0; f < kFiles; ++f) {
        const std::string id = "file" + std::to_string(1000000 + f);
        const nlohmann::json metadata = {{"assets", Assets(f)}};
        records.push_back({{"id", id},
                           {"filename", "bundles/place" + std::to_string(f) + ".bundle"},
                           {"mediaType", Zorvik::Packages::MEDIA_TYPE},
                           {"metadata", metadata}});
        text += metadata.dump();
        texts.push_back(metadata.dump());
        listed["pkg" + std::to_string(f)] = {{"owned", true}, {"files", {{id, "place"}}}};
    }
    // The account's file list, as the document service delivers it.
    Zorvik::DocumentState document("/user/bench/files", {{"files", records}, {"packages", listed}}, 0, false);
    content->OnChanged(nullptr, document);
    if (library->dynamicExperiences->size() != static_cast<std::size_t>(kFiles * kPerFile))
        state.SkipWithError("the package scan did not find every experience");

    // The baseline: parsing the same JSON text, once per file's metadata.
    const int baselineRounds = 200;
    const double b0 = CpuNow();
    for (int r = 0; r < baselineRounds; ++r)
        for (const std::string& t : texts) benchmark::DoNotOptimize(nlohmann::json::parse(t));
    const double parse_s = (CpuNow() - b0) / baselineRounds;

    const double t0 = CpuNow();
    for (auto _ : state) {
        library->LoadAllExperiences();
        benchmark::DoNotOptimize(library->availableExperiences);
    }
    const double rebuild_s = (CpuNow() - t0) /
                             static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["x_json_parse"] = rebuild_s / parse_s;
    state.counters["experiences"] = kFiles * kPerFile;
}

// A scene of n objects under an experience root named "Big".
nlohmann::json BigScene(int n) {
    nlohmann::json children = nlohmann::json::array();
    for (int i = 0; i < n; ++i)
        children.push_back({{"name", "Prop" + std::to_string(i)}, {"transform", {{"position", {i % 10, 0, i / 10}}}}});
    return {{"name", "Big"},
            {"objects",
             nlohmann::json::array({{{"name", "Big"},
                                     {"components", nlohmann::json::array({{{"type", "Zorvik.Experience"},
                                                                            {"fields", {{"experienceID", "Big"}}}}})},
                                     {"children", children}}})}};
}

void BM_LoaderOwnCost(benchmark::State& state) {
    Engine::Runtime runtime(Options("loader"));
    Engine::RuntimeScope scope(runtime);
    runtime.Service<Engine::LogHub>().SetEcho(false);
    const nlohmann::json big = BigScene(static_cast<int>(state.range(0)));
    const nlohmann::json small = {{"name", "Small"},
                                  {"objects", nlohmann::json::array({{{"name", "Small"},
                                                                      {"components", nlohmann::json::array({{
                                                                                         {"type", "Zorvik.Experience"},
                                                                                         {"fields", {{"experienceID", "Small"}}},
                                                                                     }})}}})}};
    runtime.Service<Engine::SceneLoader>().AddSource([&](const std::string& name) -> std::optional<nlohmann::json> {
        if (name == "Big") return big;
        if (name == "Small") return small;
        return std::nullopt;
    });
    auto& loop = runtime.Service<Engine::FrameLoop>();
    auto* go = Engine::GameObject::Create("ExperienceLibrary");
    Engine::Object::DontDestroyOnLoad(go);
    auto* features = go->AddComponent<Zorvik::Features>();
    features->enabledFeatures = std::set<Zorvik::Feature>{Zorvik::Feature::Configured};
    auto* library = go->AddComponent<Zorvik::ExperienceLibrary>();
    auto tick = [&] { loop.Tick(1.0 / 60); };
    auto settle = [&](int& frames) {
        frames = 0;
        do {
            tick();
            ++frames;
        } while (library->IsLoading() && frames < 10000);
    };

    // The bare engine work: an additive load and an unload of "Big".
    const int bareRounds = 5;
    const double b0 = CpuNow();
    for (int r = 0; r < bareRounds; ++r) {
        auto op = Engine::SceneManager::LoadSceneAsync("Big", Engine::LoadSceneMode::Additive);
        while (!op->isDone()) tick();
        Engine::SceneManager::UnloadSceneAsync("Big");
        tick();
    }
    const double bare_s = (CpuNow() - b0) / bareRounds;

    // Idle frames with "Big" loaded: what the loader's waits cost on their own.
    int frames = 0;
    library->Load("Big", std::nullopt, {}, false, true);
    settle(frames);
    const double i0 = CpuNow();
    for (int i = 0; i < 200; ++i) tick();
    const double idleFrame_s = (CpuNow() - i0) / 200;

    double own_s = 0;
    int rounds = 0;
    for (auto _ : state) {
        // Away to a small place and back: only the way in to "Big" is counted.
        state.PauseTiming();
        library->Load("Small", std::nullopt, {}, false, true);
        settle(frames);
        state.ResumeTiming();
        const double t0 = CpuNow();
        library->Load("Big", std::nullopt, {}, false, true);
        settle(frames);
        own_s += (CpuNow() - t0) - frames * idleFrame_s;
        ++rounds;
    }
    if (library->currentExperienceID != "Big") state.SkipWithError("the loader did not end in Big");
    state.counters["x_bare_load"] = (own_s / std::max(rounds, 1)) / bare_s;
    state.counters["frames"] = frames;
}

BENCHMARK(BM_RegistryRebuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoaderOwnCost)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
