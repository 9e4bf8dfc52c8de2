// One frame of the avatar editor, as a share of a 16.7 ms frame ("frame_%",
// per cent): the whole frame loop with the editor open from the app's own
// template (its controls turning the avatar's seat, the entry screen shown
// with its bubbles on the on-avatar layer) and a box following the head, the
// follow task the editor's questions run in stereo. BM_FrameWithoutEditor is
// the same world with the editor never opened, to read the two side by side.

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "BenchRuntime.h"
#include "avatar/editor/AvatarCustomizationControls.h"
#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "avatar/editor/AvatarCustomizationScreen.h"
#include "devtools/ToolsComponents.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "ui/bubbles/NodeUI.h"
#include "xr/head/Head.h"

namespace {

constexpr double kFrame_s = 1.0 / 60.0;

// The menus' templates from the app's settings data, as the start-up lends them.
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

void Frames(ZorvikBench::BenchRuntime& b, benchmark::State& state, bool withEditor) {
    Zorvik::RegisterToolsComponents();
    LendGlobals();
    for (const char* path : {"System/PaneStack", "System/UISFX", "System/SystemMenu", "ZorvikGoogleVR"}) Keep(path);
    auto& loop = b.Loop();
    for (int i = 0; i < 3; ++i) loop.Tick(kFrame_s);
    if (withEditor) {
        Keep("System/AvatarCustomisationMenu2");
        for (int i = 0; i < 600; ++i) {
            loop.Tick(kFrame_s);
            auto* menu = Zorvik::AvatarCustomizationMenu2::exists() ? Zorvik::AvatarCustomizationMenu2::instance() : nullptr;
            if (menu && menu->m_current_screen && !menu->ChangingScreens) break;
        }
        auto* menu = Zorvik::AvatarCustomizationMenu2::exists() ? Zorvik::AvatarCustomizationMenu2::instance() : nullptr;
        if (!menu || !menu->m_current_screen) {
            state.SkipWithError("the editor did not show a screen");
            return;
        }
        // A box following the head at the current level's menu distance.
        auto* box = Engine::GameObject::Create("FollowingBox");
        auto* controls = Zorvik::AvatarCustomizationControls::s_open_instance();
        Zorvik::ZoomLevel* level = controls ? controls->CurrentZoomLevel() : nullptr;
        Engine::Ref<Engine::Transform> head(Zorvik::Head::exists() ? Zorvik::Head::instance()->transform() : nullptr);
        Engine::Ref<Engine::Transform> target(level ? level->m_menu_target.get() : nullptr);
        menu->StartCoroutine(
            menu->dynamicStickTransformInFrontOfCamera(Engine::Ref<Engine::Transform>(box->transform()), head, target));
        state.SetLabel("editor open on " + menu->m_current_screen->gameObject()->name());
    } else {
        state.SetLabel("no editor");
    }
    float turn = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // The avatar's seat keeps turning: a new target every second.
        if (auto* controls = Zorvik::AvatarCustomizationControls::s_open_instance();
            controls && !controls->IsRotatingAvatar())
            controls->m_target_rotation = (turn += 30);
        loop.Tick(kFrame_s);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.counters["frame_%"] =
        state.iterations() ? elapsed.count() / static_cast<double>(state.iterations()) / kFrame_s * 100.0 : 0.0;
}

void BM_EditorFrame(benchmark::State& state) {
    ZorvikBench::BenchRuntime b("zorvik-bench-editor", true);
    Frames(b, state, true);
}

void BM_FrameWithoutEditor(benchmark::State& state) {
    ZorvikBench::BenchRuntime b("zorvik-bench-editor-none", true);
    Frames(b, state, false);
}

BENCHMARK(BM_FrameWithoutEditor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditorFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
