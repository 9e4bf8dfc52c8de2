// One frame of a bubble grid of 500 items scrolling sideways, reported as
// "frame_%": its share of a 16.7 ms frame (60 frames a second), with
// "allocs_per_frame": the heap allocations the frame made.
//
// The grid: 3 columns of 2 rows of 178 x 178 bubbles, 40 apart, cloned from
// the app's grid template by a menu, its decorator putting the item's name
// in the bubble's title. Each frame is one swipe step of 60 units (a column
// moves over every 3.6 frames and is refilled) and then the frame loop; at
// either end the swipe turns round.
//
// BM_GridScrollStep: the swipe step alone (moving, refilling, fading the
// columns). BM_GridScrollFrame: the step and the whole frame loop with the
// grid's own update and its bubbles' updates. BM_GridIdleFrame: the frame
// loop with the grid standing still, the baseline of the frame loop's own
// allocations.
//
// Moving a column allocates nothing. What still allocates comes with a column
// crossing an edge (one every 3.6 frames here): switching its bubbles on or
// off (the engine's activation and each bubble's bus subscription), and
// refilling it (the decorator's text layout and the object's new name).

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "devtools/ToolsComponents.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/Grid.h"

namespace {

std::atomic<long long> g_allocations{0};

}  // namespace

// Counting replacements of the global allocation functions; GCC cannot see
// that the pair below matches once the definitions are inlined.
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

constexpr double kFrame_s = 1.0 / 60.0;
constexpr float kSwipe = 60.0f;

struct Scene {
    Engine::Runtime rt;
    Engine::RuntimeScope scope;
    Engine::FrameLoop& loop;
    Zorvik::Grid* grid = nullptr;
    float direction = 1;

    static Engine::RuntimeOptions Options() {
        Engine::RuntimeOptions options;
        options.name = "bench";
        return options;
    }

    Scene() : rt(Options()), scope(rt), loop(rt.Service<Engine::FrameLoop>()) {
        Zorvik::RegisterToolsComponents();
        const auto data = Engine::Resources::LoadJson("System/SystemGlobals").value_or(nlohmann::json::object());
        std::map<std::string, std::string> paths;
        if (data.contains("components"))
            for (const auto& [key, value] : data["components"][0]["fields"].items())
                if (value.is_object() && value.contains("resource")) paths[key] = value["resource"].get<std::string>();
        Zorvik::NodeUI::SetGlobalsSource(
            {[paths](const std::string& name) -> std::shared_ptr<Engine::Template> {
                 auto it = paths.find(name);
                 return it == paths.end() ? nullptr : Engine::Resources::Load<Engine::Template>(it->second);
             },
             nullptr});
        Engine::GameObject* menuGo = Engine::GameObject::Create("Menu");
        menuGo->SetActive(false);
        menuGo->AddComponent<Engine::RectTransform>()->SetSizeDelta({1000, 800});
        menuGo->AddComponent<Engine::Canvas>()->renderMode = Engine::RenderMode::WorldSpace;
        auto* ui = menuGo->AddComponent<Zorvik::NodeUI>();
        menuGo->SetActive(true);
        grid = ui->CreateGrid("Library");
        if (!grid) return;
        std::vector<std::string> items;
        for (int i = 0; i < 500; ++i) items.push_back("Experience number " + std::to_string(i));
        grid->Build<std::string>(
            items, 3, 2, 178, 178, 40, [](const std::string&, Zorvik::BubbleNode2*) {}, Engine::Vector2(),
            [](const std::string& item, Zorvik::BubbleNode2* b) { b->SetTitleText(item); });
        // The bubbles appear (3 a frame) and settle; then a run of scrolling
        // so that every buffer has seen the longest name.
        for (int i = 0; i < 90; ++i) loop.Tick(kFrame_s);
        for (int i = 0; i < 2000; ++i) Step();
    }
    ~Scene() { Zorvik::NodeUI::SetGlobalsSource({}); }

    void Step() {
        if (grid->scrollLeft >= static_cast<float>(grid->maxScrollLeft)) direction = -1;
        if (grid->scrollLeft <= 0) direction = 1;
        grid->manualScroll(Engine::Vector2(kSwipe * direction, 0), true);
    }
};

template <class F>
void RunAsFrameShare(benchmark::State& state, F&& body) {
    const long long allocationsBefore = g_allocations.load();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const long long allocations = g_allocations.load() - allocationsBefore;
    const double n = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
    state.counters["frame_%"] = elapsed.count() / n / kFrame_s * 100.0;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
}

void BM_GridScrollStep(benchmark::State& state) {
    Scene scene;
    if (!scene.grid) {
        state.SkipWithError("no grid template");
        return;
    }
    RunAsFrameShare(state, [&] { scene.Step(); });
}

void BM_GridScrollFrame(benchmark::State& state) {
    Scene scene;
    if (!scene.grid) {
        state.SkipWithError("no grid template");
        return;
    }
    RunAsFrameShare(state, [&] {
        scene.Step();
        scene.loop.Tick(kFrame_s);
    });
}

void BM_GridIdleFrame(benchmark::State& state) {
    Scene scene;
    if (!scene.grid) {
        state.SkipWithError("no grid template");
        return;
    }
    scene.grid->setSelectedIndex(250, true);
    for (int i = 0; i < 120; ++i) scene.loop.Tick(kFrame_s);
    RunAsFrameShare(state, [&] { scene.loop.Tick(kFrame_s); });
}

BENCHMARK(BM_GridScrollStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridScrollFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
