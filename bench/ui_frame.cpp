// Frame costs of the UI, each also reported as "frame_%": its share of a
// 16.7 ms frame (60 frames a second).
//
// BM_CastThrough1000Graphics: one pointer cast (EventSystem::RaycastAll
// through the graphic raycaster, sorted, first hit taken) at the screen
// centre through a world canvas of 1,000 images in front of the main camera,
// a 40 x 25 grid of overlapping tiles, so that a few are hit and every one is
// tested.

#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TestInputModule.h"

namespace {

constexpr double kFrame_s = 1.0 / 60.0;

// Runs body once per iteration and reports the mean wall time of one as a
// percentage of a frame.
template <class F>
void RunAsFrameShare(benchmark::State& state, F&& body) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const double perIteration_s = state.iterations() > 0 ? elapsed.count() / static_cast<double>(state.iterations()) : 0;
    state.counters["frame_%"] = perIteration_s / kFrame_s * 100.0;
}

void BM_CastThrough1000Graphics(benchmark::State& state) {
    Engine::RuntimeOptions options;
    options.name = "bench";
    options.deviceDescription = R"({"screen": {"width": 2400, "height": 1080}})";
    Engine::Runtime rt(std::move(options));
    Engine::RuntimeScope scope(rt);

    Engine::GameObject* camGo = Engine::GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->AddComponent<Engine::Camera>();

    Engine::GameObject* esGo = Engine::GameObject::Create("EventSystem");
    esGo->AddComponent<Engine::EventSystem>();
    auto* module = esGo->AddComponent<Engine::TestInputModule>();

    Engine::GameObject* canvasGo = Engine::GameObject::Create("Menu");
    auto* canvasRect = canvasGo->AddComponent<Engine::RectTransform>();
    auto* canvas = canvasGo->AddComponent<Engine::Canvas>();
    canvas->renderMode = Engine::RenderMode::WorldSpace;
    canvasGo->AddComponent<Engine::GraphicRaycaster>();
    canvasRect->SetSizeDelta({1000, 500});
    canvasGo->transform()->SetLocalScale({0.002f, 0.002f, 0.002f});
    canvasGo->transform()->SetPosition({0, 0, 2});
    for (int i = 0; i < 1000; ++i) {
        Engine::GameObject* go = Engine::GameObject::Create("Tile");
        auto* rt = go->AddComponent<Engine::RectTransform>();
        go->transform()->SetParent(canvasGo->transform(), false);
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({0, 0});
        rt->SetSizeDelta({40, 40});
        rt->SetAnchoredPosition({static_cast<float>(i % 40) * 25.0f + 20.0f, static_cast<float>(i / 40) * 20.0f + 20.0f});
        go->AddComponent<Engine::Image>();
    }
    module->SetPointerPosition({1200, 540});
    if (!module->CastNow()) state.SkipWithError("the cast hit nothing");

    RunAsFrameShare(state, [&] { benchmark::DoNotOptimize(module->CastNow()); });
}

BENCHMARK(BM_CastThrough1000Graphics)->Unit(benchmark::kMicrosecond);

}  // namespace
