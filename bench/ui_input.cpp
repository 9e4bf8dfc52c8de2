// One frame of the app's rig in stereo with interactables registered with
// the interaction controller (one under the gaze, entered and outlined, the
// rest around it), as frame time and as a share of a 60 Hz frame
// ("pct_of_16.7ms", per cent). The menus under the gaze module join this frame with the
// gaze pointer.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "experiences/FeatureComponents.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "ui/input/InteractionController.h"
#include "ui/input/OutlineInteractable.h"
#include "xr/XRSystemControl.h"
#include "xr/ZorvikDynamicReality.h"
#include "xr/head/Head.h"

namespace {

void BM_InteractablesFrame(benchmark::State& state) {
    Zorvik::RegisterFeatureComponents();
    Engine::RuntimeOptions options;
    options.name = "bench";
    options.dataPath = std::filesystem::temp_directory_path() / ("zorvik-bench-ui-input-" + std::to_string(::getpid()));
    Engine::Runtime rt(options);
    Engine::RuntimeScope scope(rt);
    Zorvik::ZorvikDynamicReality::SetCurrentReality(Zorvik::ZorvikDynamicReality::Reality::Virtual);
    Zorvik::XRSystemControl::SetDisplayRunning(true);
    Engine::Instantiate(Engine::Resources::Load<Engine::Template>("ZorvikGoogleVR"));
    Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/OutlineInstancePool"));
    auto& loop = rt.Service<Engine::FrameLoop>();
    loop.Tick(1.0 / 60);
    Engine::Transform* camera = Zorvik::Head::instance()->ActiveCameraTransform();
    const auto count = state.range(0);
    for (int64_t i = 0; i < count; ++i) {
        auto* go = Engine::GameObject::Create("Interactable" + std::to_string(i));
        go->AddComponent<Engine::MeshFilter>()->sharedMesh = Engine::Mesh::Builtin("Cube");
        go->AddComponent<Engine::MeshRenderer>();
        auto* item = go->AddComponent<Zorvik::OutlineInteractable>();
        item->setColorAnimated({1, 1, 1, 1}, {0, 1, 1, 1}, {0.01f, 0.03f}, 1.0f);
        item->setTypeThisObject();
        item->prep<Engine::BoxCollider>(true);
        // The first straight ahead, the others in rings around it.
        const float ring = static_cast<float>(i / 10), step = static_cast<float>(i % 10);
        go->transform()->SetPosition(camera->position() + camera->forward() * (5 + ring) +
                                     camera->right() * (i ? 2 + step : 0.0f));
        Zorvik::InteractionController::instance()->RegisterObject(go, item);
    }
    loop.Tick(1.0 / 60);  // the first is entered and outlined
    for (auto _ : state) loop.Tick(1.0 / 60);
    // CPU time per frame over a 60 Hz frame, in per cent.
    state.counters["pct_of_16.7ms"] = benchmark::Counter(static_cast<double>(state.iterations()) / 60 / 100,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    std::error_code ec;
    std::filesystem::remove_all(options.dataPath, ec);
}

BENCHMARK(BM_InteractablesFrame)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
