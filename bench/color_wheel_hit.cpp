// One pointer event over a 24-segment colour wheel: the segments' icons as the
// wheel lays them out (20-unit squares at radius 45, each turned to its
// angle, the shipped segment sprite), cast through the event system with the
// segments' hit filter and, for the ratio, the same graphics without it
// (the plain rectangle test). Report BM_WheelHit/1 over BM_WheelHit/0.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "BenchRuntime.h"
#include "ui/input/RaycastMask.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RaycastResult.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TestInputModule.h"

namespace {

void BM_WheelHit(benchmark::State& state) {
    const bool filtered = state.range(0) != 0;
    ZorvikBench::BenchRuntime rt("bench-color-wheel");
    Engine::GameObject* es = Engine::GameObject::Create("EventSystem");
    auto* system = es->AddComponent<Engine::EventSystem>();
    es->AddComponent<Engine::TestInputModule>();
    Engine::GameObject* canvasObject = Engine::GameObject::Create("Canvas");
    canvasObject->AddComponent<Engine::RectTransform>();
    auto* canvas = canvasObject->AddComponent<Engine::Canvas>();
    canvas->renderMode = Engine::RenderMode::ScreenSpaceOverlay;
    canvas->UpdateScreenRect();
    canvasObject->AddComponent<Engine::GraphicRaycaster>();
    auto sprite = Engine::Resources::Load<Engine::Sprite>("UI/ColorWheel/ColorWheelBG_24");
    if (!sprite) {
        state.SkipWithError("no shipped segment sprite");
        return;
    }
    const Engine::Vector2 centre(300, 300);
    const float scale = 4;  // canvas units per wheel unit
    for (int i = 0; i < 24; ++i) {
        const float degrees = (static_cast<float>(i) + 0.5f) / 24.0f * 360.0f;
        const float a = degrees * std::numbers::pi_v<float> / 180.0f;
        Engine::GameObject* go = Engine::GameObject::Create("SEGMENT", canvasObject->transform());
        auto* rect = go->AddComponent<Engine::RectTransform>();
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({0, 0});
        rect->SetSizeDelta({20 * scale, 20 * scale});
        rect->SetAnchoredPosition({centre.x + 45 * scale * std::sin(a), centre.y + 45 * scale * std::cos(a)});
        go->transform()->SetLocalRotation(Engine::Quaternion::Euler(0, 0, -degrees));
        auto* image = go->AddComponent<Engine::Image>();
        image->sprite = sprite;
        if (filtered) go->AddComponent<Zorvik::RaycastMask>();
    }
    rt.Loop().Tick(1.0 / 60);
    Engine::PointerEventData data(system);
    // Over segment 3's drawn part: a hit either way.
    const float a = 3.5f / 24.0f * 2 * std::numbers::pi_v<float>;
    data.position = {centre.x + 45 * scale * std::sin(a), centre.y + 45 * scale * std::cos(a)};
    std::vector<Engine::RaycastResult> hits;
    for (auto _ : state) {
        system->RaycastAll(data, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_WheelHit)->Arg(0)->Arg(1);

}  // namespace
