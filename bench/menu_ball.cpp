// The menu ball's per-frame cost: the system menu's ball update (size and
// place from the controller, whether the ball is usable, the phone-view
// ball) and the ball controller's own update, for the look-up controller
// (following the heading) and the look-down controller (easing to the lap),
// as a share of a 60 Hz frame ("pct_of_16.7ms", per cent). The menu, the
// phone-view ball and the camera rig come from the app's own templates.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "devtools/ToolsComponents.h"
#include "menus/LookDownController.h"
#include "menus/LookUpController.h"
#include "menus/SystemMenu.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/xr/InputTracking.h"
#include "support/RealityScript.h"
#include "support/XRScript.h"

namespace {

void BM_MenuBallUpdate(benchmark::State& state) {
    Zorvik::RegisterToolsComponents();
    Engine::RuntimeOptions options;
    options.name = "bench";
    options.dataPath = std::filesystem::temp_directory_path() / ("zorvik-bench-menu-ball-" + std::to_string(::getpid()));
    Engine::Runtime rt(options);
    Engine::RuntimeScope scope(rt);
    rt.Service<Engine::LogHub>().SetEcho(false);
    ZorvikTest::SetCurrentReality(Zorvik::ZorvikDynamicReality::Reality::Virtual);
    ZorvikTest::SetStereo(true);
    auto* menu = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/SystemMenu"))
                     ->GetComponent<Zorvik::SystemMenu>();
    Engine::Instantiate(Engine::Resources::Load<Engine::Template>("ZorvikGoogleVR"));
    auto& loop = rt.Service<Engine::FrameLoop>();
    if (state.range(0) == 1) {
        menu->controller->gameObject()->SetActive(false);
        Engine::GameObject* down = menu->transform()->Find("LookDownController")->gameObject();
        down->SetActive(true);
        menu->controller = Engine::Ref<Zorvik::MenuBallController>(down->GetComponent<Zorvik::LookDownController>());
    }
    // Turned away, so that the look-up ball follows the heading every frame.
    Engine::InputTracking::SetHeadPose({0, 0, 0}, Engine::Quaternion::Euler(0, 90, 0));
    loop.Tick(1.0 / 60);
    loop.Tick(1.0 / 60);
    Zorvik::MenuBallController* controller = menu->controller.get();
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        menu->Update();
        controller->Update();
        benchmark::DoNotOptimize(controller->GetBallPosition());
    }
    state.SetLabel(state.range(0) == 1 ? "look-down controller" : "look-up controller, following");
    // Time per update over a 60 Hz frame, in per cent. A plain number: an
    // inverted rate would be printed as a time.
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    state.counters["pct_of_16.7ms"] =
        state.iterations() ? elapsed.count() / static_cast<double>(state.iterations()) * 60 * 100 : 0.0;
    std::error_code ec;
    std::filesystem::remove_all(options.dataPath, ec);
}

BENCHMARK(BM_MenuBallUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

}  // namespace

