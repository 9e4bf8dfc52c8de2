// One frame of the avatar editor's edit screen with 30 options while the
// user swipes the column, as a share of a 16.7 ms frame ("frame_%", per
// cent): the whole frame loop with the editor open from the app's own
// template on its body screen, 30 options spawned, a finger held on the
// screen moving a few pixels every frame (the column follows and lays out
// every option). BM_EditScreenAtRest is the same screen with the finger
// lifted and the column at rest, to read the two side by side.

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "BenchRuntime.h"
#include "avatar/editor/AvatarCustomizationEditScreen.h"
#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "avatar/editor/AvatarCustomizationSlider.h"
#include "devtools/ToolsComponents.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/input/InputDevice.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/input/InputHandler.h"

namespace {

constexpr double kFrame_s = 1.0 / 60.0;
constexpr int kOptions = 30;

// An option of no particular area: a value from 0 to 4.
class ValueSlider : public Zorvik::AvatarCustomizationSlider {
protected:
    void Wake() override {
        AvatarCustomizationSlider::Wake();
        m_min_value_index = 0;
        m_max_value_index = 4;
    }
};

void LendGlobals() {
    std::map<std::string, std::string> paths;
    const auto data = Engine::Resources::LoadJson("System/SystemGlobals").value_or(nlohmann::json::object());
    if (data.contains("components"))
        for (const auto& [key, value] : data["components"][0]["fields"].items())
            if (value.is_object() && value.contains("resource")) paths[key] = value["resource"].get<std::string>();
    auto* pool = Engine::GameObject::Create("ObjectPool");
    Engine::Object::DontDestroyOnLoad(pool);
    Engine::Ref<Engine::GameObject> home(pool);
    Zorvik::NodeUI::SetGlobalsSource(
        {[paths](const std::string& name) -> std::shared_ptr<Engine::Template> {
             auto it = paths.find(name);
             return it == paths.end() ? nullptr : Engine::Resources::Load<Engine::Template>(it->second);
         },
         [home]() -> Engine::Transform* { return home ? home->transform() : nullptr; }});
}

void Keep(const char* path) {
    Engine::Object::DontDestroyOnLoad(Engine::Instantiate(Engine::Resources::Load<Engine::Template>(path)));
}

void Frames(benchmark::State& state, bool swiping) {
    ZorvikBench::BenchRuntime b(swiping ? "zorvik-bench-edit-swipe" : "zorvik-bench-edit-rest", true);
    Zorvik::RegisterToolsComponents();
    LendGlobals();
    for (const char* path : {"System/PaneStack", "System/UISFX", "System/SystemMenu", "ZorvikGoogleVR"}) Keep(path);
    Engine::GameObject* input = Engine::GameObject::Create("Input");
    Engine::Object::DontDestroyOnLoad(input);
    input->AddComponent<Zorvik::InputHandler>();
    auto& loop = b.Loop();
    for (int i = 0; i < 3; ++i) loop.Tick(kFrame_s);
    Keep("System/AvatarCustomisationMenu2");
    auto* menu = Zorvik::AvatarCustomizationMenu2::instance();
    for (int i = 0; i < 600 && !(menu->m_current_screen && !menu->ChangingScreens); ++i) loop.Tick(kFrame_s);
    auto* body = dynamic_cast<Zorvik::AvatarCustomizationEditScreen*>(menu->getScreen("BodyEditScreen"));
    if (!body || !menu->m_current_screen) {
        state.SkipWithError("the editor did not show its body screen");
        return;
    }
    for (int i = static_cast<int>(body->gameObject()->GetComponents<Zorvik::AvatarCustomizationSlider>().size()); i < kOptions; ++i)
        body->gameObject()->AddComponent<ValueSlider>()->m_slider_name = "Option " + std::to_string(i);
    menu->showScreen(body, true);
    for (int i = 0; i < 600 && !(body->m_spawned_sliders == kOptions && body->m_update_delay <= 0); ++i) loop.Tick(kFrame_s);
    if (body->m_spawned_sliders != kOptions) {
        state.SkipWithError("the options did not all spawn");
        return;
    }
    auto& device = Engine::InputDevice::Instance();
    Engine::Vector2 at(400, 300);
    if (swiping) {
        body->onScrollUp(nullptr);  // a glide at the top: the swipe takes the column from there
        device.TouchDown(0, at);
        loop.Tick(kFrame_s);
        at.y += 40;
        device.TouchMove(0, at);
        loop.Tick(kFrame_s);
    }
    state.SetLabel(swiping ? "swiping 30 options" : "30 options at rest");
    float step = 3;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (swiping) {
            at.y += (step = -step);
            device.TouchMove(0, at);
        }
        loop.Tick(kFrame_s);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.counters["frame_%"] =
        state.iterations() ? elapsed.count() / static_cast<double>(state.iterations()) / kFrame_s * 100.0 : 0.0;
    if (swiping) device.TouchUp(0);
}

void BM_EditScreenSwipe(benchmark::State& state) { Frames(state, true); }
void BM_EditScreenAtRest(benchmark::State& state) { Frames(state, false); }

BENCHMARK(BM_EditScreenAtRest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditScreenSwipe)->Unit(benchmark::kMicrosecond);

}  // namespace
