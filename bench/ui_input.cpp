// One frame of the app's rig in stereo with interactables registered with
// the interaction controller (one under the gaze, entered and outlined, the
// rest around it), as frame time and as a share of a 60 Hz frame
// ("pct_of_16.7ms", per cent). The menus under the gaze module join this frame with the
// gaze pointer.
//
// BM_GazeMenusFrame: one frame of the app's system menu (event system, gaze
// module, bubble gaze) and rig in stereo with three menus of 20 bubbles
// (a centre and 19 children each) ahead of the view, the gaze resting on one
// bubble that dwells and selects over and over, and Arg interactables
// registered with the interaction controller.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "devtools/ToolsComponents.h"
#include "foundation/SceneObjectExt.h"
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
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/RectTransform.h"
#include "platform/xr/InputTracking.h"
#include "support/XRScript.h"
#include "ui/bubbles/BubbleGaze.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/input/InteractionController.h"
#include "ui/input/OutlineInteractable.h"
#include "xr/XRSystemControl.h"
#include "support/RealityScript.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/head/Head.h"

namespace {

void BM_InteractablesFrame(benchmark::State& state) {
    Zorvik::RegisterToolsComponents();
    Engine::RuntimeOptions options;
    options.name = "bench";
    options.dataPath = std::filesystem::temp_directory_path() / ("zorvik-bench-ui-input-" + std::to_string(::getpid()));
    Engine::Runtime rt(options);
    Engine::RuntimeScope scope(rt);
    ZorvikTest::SetCurrentReality(Zorvik::ZorvikDynamicReality::Reality::Virtual);
    ZorvikTest::SetStereo(true);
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

// Interactables ahead of the camera, the first straight ahead behind the menus.
void AddInteractables(Engine::Transform* camera, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        auto* go = Engine::GameObject::Create("Interactable" + std::to_string(i));
        go->AddComponent<Engine::MeshFilter>()->sharedMesh = Engine::Mesh::Builtin("Cube");
        go->AddComponent<Engine::MeshRenderer>();
        auto* item = go->AddComponent<Zorvik::OutlineInteractable>();
        item->setColorAnimated({1, 1, 1, 1}, {0, 1, 1, 1}, {0.01f, 0.03f}, 1.0f);
        item->setTypeThisObject();
        item->prep<Engine::BoxCollider>(true);
        const float ring = static_cast<float>(i / 10), step = static_cast<float>(i % 10);
        go->transform()->SetPosition(camera->position() + camera->forward() * (5 + ring) +
                                     camera->right() * (i ? 2 + step : 0.0f));
        Zorvik::InteractionController::instance()->RegisterObject(go, item);
    }
}

// A menu canvas of a centre and 19 children, `offset` metres to the side;
// its first child.
Zorvik::BubbleNode2* AddMenu(Engine::Transform* camera, float offset, int index) {
    auto* canvas = Engine::GameObject::Create("Menu" + std::to_string(index));
    canvas->SetActive(false);
    canvas->AddComponent<Engine::RectTransform>()->SetSizeDelta(Engine::Vector2(1000, 800));
    canvas->AddComponent<Engine::Canvas>()->renderMode = Engine::RenderMode::WorldSpace;
    canvas->AddComponent<Engine::GraphicRaycaster>();
    auto* ui = canvas->AddComponent<Zorvik::NodeUI>();
    canvas->SetActive(true);
    canvas->transform()->SetPosition(camera->position() + camera->forward() * 2.0f + camera->right() * offset);
    canvas->transform()->SetRotation(camera->rotation());
    canvas->transform()->SetLocalScale(Engine::Vector3(0.002f, 0.002f, 0.002f));
    auto tmpl = Engine::Resources::Load<Engine::Template>("UI/BubbleNode");
    auto clone = [&](const std::string& name) {
        auto* b = Zorvik::SceneObjectExt::CloneTemplate(tmpl, canvas->transform(), name, false)
                      ->GetComponent<Zorvik::BubbleNode2>();
        b->SetUI(ui);
        return b;
    };
    Zorvik::BubbleNode2* centre = clone("Centre");
    Zorvik::BubbleNode2* first = nullptr;
    centre->InitParent();
    ui->SetCenter(centre);
    for (int i = 0; i < 19; ++i) {
        Zorvik::BubbleNode2* child = clone("Child" + std::to_string(i));
        child->InitChild(centre);
        centre->children.emplace_back(child);
        child->SetAction([](Zorvik::BubbleNode2*) {});
        if (!first) first = child;
    }
    centre->LayoutChildren(Zorvik::BubbleNode2::DEFAULT_CHILDREN_ANGLE_RANGE);
    return first;
}

void BM_GazeMenusFrame(benchmark::State& state) {
    Zorvik::RegisterToolsComponents();
    Engine::RuntimeOptions options;
    options.name = "bench";
    options.dataPath = std::filesystem::temp_directory_path() / ("zorvik-bench-ui-gaze-" + std::to_string(::getpid()));
    Engine::Runtime rt(options);
    Engine::RuntimeScope scope(rt);
    ZorvikTest::SetCurrentReality(Zorvik::ZorvikDynamicReality::Reality::Virtual);
    ZorvikTest::SetStereo(true);
    Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/UISFX"));
    Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/SystemMenu"));
    Engine::Instantiate(Engine::Resources::Load<Engine::Template>("ZorvikGoogleVR"));
    Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/OutlineInstancePool"));
    auto& loop = rt.Service<Engine::FrameLoop>();
    loop.Tick(1.0 / 60);
    Engine::Transform* camera = Zorvik::Head::instance()->ActiveCameraTransform();
    Zorvik::BubbleNode2* looked = nullptr;
    for (int m = 0; m < 3; ++m) {
        Zorvik::BubbleNode2* first = AddMenu(camera, (static_cast<float>(m) - 1) * 2.5f, m);
        if (m == 1) looked = first;
    }
    AddInteractables(camera, state.range(0));
    for (int i = 0; i < 120; ++i) loop.Tick(1.0 / 60);  // all bubbles in place
    // The head turns to the middle menu's first child.
    const Engine::Vector3 to = looked->transform()->position() - camera->position();
    Engine::InputTracking::SetHeadPose({0, 0, 0}, Engine::Quaternion::LookRotation(to));
    for (int i = 0; i < 30; ++i) loop.Tick(1.0 / 60);
    // (Where children overlap, the one drawn on top takes the gaze.)
    Zorvik::BubbleNode2* gazed = Zorvik::BubbleGaze::LookingAt();
    if (!gazed || gazed->graphState.value() != Zorvik::BubbleNode2::GraphState::Child)
        state.SkipWithError("the gaze is not on a child bubble");
    for (auto _ : state) loop.Tick(1.0 / 60);
    state.counters["pct_of_16.7ms"] = benchmark::Counter(static_cast<double>(state.iterations()) / 60 / 100,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    std::error_code ec;
    std::filesystem::remove_all(options.dataPath, ec);
}

BENCHMARK(BM_GazeMenusFrame)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
