// Frame costs of the UI, each also reported as "frame_%": its share of a
// 16.7 ms frame (60 frames a second).
//
// BM_CastThrough1000Graphics: one pointer cast (EventSystem::RaycastAll
// through the graphic raycaster, sorted, first hit taken) at the screen
// centre through a world canvas of 1,000 images in front of the main camera,
// a 40 x 25 grid of overlapping tiles, so that a few are hit and every one is
// tested.
//
// BM_MenuOf50BubblesIdle, BM_MenuOf50BubblesInTransition: one frame of the
// whole loop with a menu canvas of 50 bubbles cloned from the app's bubble
// template (a centre and 49 children laid out around it), once all are in
// place and once all are moving in their transitions.

#include <benchmark/benchmark.h>

#include <chrono>

#include <string>
#include <vector>

#include "devtools/ToolsComponents.h"
#include "foundation/SceneObjectExt.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TestInputModule.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"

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

// A centre and 49 children on a world menu canvas; with `moving`, their
// transitions start at once and last far longer than the run.
void MenuOf50Bubbles(benchmark::State& state, bool moving) {
    Zorvik::RegisterToolsComponents();
    Engine::RuntimeOptions options;
    options.name = "bench";
    Engine::Runtime rt(std::move(options));
    Engine::RuntimeScope scope(rt);
    auto& loop = rt.Service<Engine::FrameLoop>();

    Engine::GameObject* menuGo = Engine::GameObject::Create("Menu");
    menuGo->SetActive(false);
    menuGo->AddComponent<Engine::RectTransform>()->SetSizeDelta({1000, 800});
    menuGo->AddComponent<Engine::Canvas>()->renderMode = Engine::RenderMode::WorldSpace;
    auto* ui = menuGo->AddComponent<Zorvik::NodeUI>();
    menuGo->SetActive(true);
    auto tmpl = Engine::Resources::Load<Engine::Template>("UI/BubbleNode");
    if (!tmpl) {
        state.SkipWithError("no bubble template");
        return;
    }
    std::vector<Zorvik::BubbleNode2*> bubbles;
    for (int i = 0; i < 50; ++i) {
        Engine::GameObject* go =
            Zorvik::SceneObjectExt::CloneTemplate(tmpl, menuGo->transform(), "B" + std::to_string(i), false);
        auto* b = go->GetComponent<Zorvik::BubbleNode2>();
        b->SetUI(ui);
        if (moving) b->SetTransitionTimes(0, 0.001f, 1e6f, 2e6f);
        if (i == 0) {
            b->InitParent();
            ui->SetCenter(b);
        } else {
            b->InitChild(bubbles[0]);
            bubbles[0]->children.emplace_back(b);
        }
        b->SetLabelText("Bubble " + std::to_string(i));
        bubbles.push_back(b);
    }
    bubbles[0]->LayoutChildren(Zorvik::BubbleNode2::DEFAULT_CHILDREN_ANGLE_RANGE);
    // Three start per frame: 17 frames bring all 50 out; the default transitions end within a second.
    for (int i = 0; i < (moving ? 20 : 90); ++i) loop.Tick(kFrame_s);
    using GraphState = Zorvik::BubbleNode2::GraphState;
    for (auto* b : bubbles)
        if ((b->graphState.value() == GraphState::Transition) != moving) {
            state.SkipWithError(moving ? "a bubble is not moving" : "a bubble is still moving");
            return;
        }

    RunAsFrameShare(state, [&] { loop.Tick(kFrame_s); });
    state.SetItemsProcessed(state.iterations() * 50);
}

void BM_MenuOf50BubblesIdle(benchmark::State& state) { MenuOf50Bubbles(state, false); }
void BM_MenuOf50BubblesInTransition(benchmark::State& state) { MenuOf50Bubbles(state, true); }

BENCHMARK(BM_MenuOf50BubblesIdle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuOf50BubblesInTransition)->Unit(benchmark::kMicrosecond);

}  // namespace
