// The per-eye texture-coordinate rewrite of a 10,000-vertex top-bottom screen
// (one eye's pass of MakeStereoImageTopBottom: both eyes cost twice this a
// frame) and one frame's pass of a secondary screen mirroring a screen of
// ten parts. Each is reported with its share of a 16.7 ms frame as a counter.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchRuntime.h"
#include "media/SecondaryScreen.h"
#include "media/StereoImages.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace {

constexpr int kVertices = 10000;
constexpr double kFrame_s = 16.7e-3;

std::shared_ptr<Engine::Mesh> Screen(int vertices) {
    auto mesh = std::make_shared<Engine::Mesh>("Screen");
    std::vector<Engine::Vector3> v(static_cast<std::size_t>(vertices));
    std::vector<Engine::Vector2> uv(static_cast<std::size_t>(vertices));
    for (int i = 0; i < vertices; ++i) {
        v[std::size_t(i)] = Engine::Vector3(float(i % 100), float(i / 100), 0);
        uv[std::size_t(i)] = Engine::Vector2(float(i % 100) / 99.0f, float(i / 100) / 99.0f);
    }
    mesh->SetVertices(std::move(v));
    mesh->SetUVs(std::move(uv));
    return mesh;
}

void FrameShare(benchmark::State& state) {
    // Inverted rate: elapsed / (iterations x frame / 100) = 100 x time per pass / frame.
    state.counters["frame_share_pct"] = benchmark::Counter(double(state.iterations()) * kFrame_s / 100.0,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TopBottomEyeRewrite(benchmark::State& state) {
    ZorvikBench::BenchRuntime rt("bench-stereo-uvs");
    Engine::GameObject* go = Engine::GameObject::Create("Sphere");
    go->AddComponent<Engine::MeshFilter>()->sharedMesh = Screen(kVertices);
    go->AddComponent<Engine::MeshRenderer>();
    auto* topBottom = go->AddComponent<Zorvik::MakeStereoImageTopBottom>();
    topBottom->Start();
    bool left = true;
    for (auto _ : state) {
        topBottom->OnStereoPreRender(left);
        left = !left;
        benchmark::DoNotOptimize(topBottom->mesh->uv().data());
        benchmark::ClobberMemory();
    }
    FrameShare(state);
}
BENCHMARK(BM_TopBottomEyeRewrite);

void BM_SecondaryScreenFrame(benchmark::State& state) {
    ZorvikBench::BenchRuntime rt("bench-secondary-screen");
    Engine::GameObject* src = Engine::GameObject::Create("TV");
    Engine::GameObject* dst = Engine::GameObject::Create("TV copy");
    auto material = std::make_shared<Engine::Material>("Poster");
    for (int i = 0; i < 10; ++i) {
        for (Engine::GameObject* root : {src, dst}) {
            auto* part = Engine::GameObject::Create("Part" + std::to_string(i), root->transform());
            part->AddComponent<Engine::MeshFilter>()->sharedMesh = Screen(4);
            auto* r = part->AddComponent<Engine::MeshRenderer>();
            if (root == src) r->SetSharedMaterials({material});
        }
    }
    auto* screen = dst->AddComponent<Zorvik::SecondaryScreen>();
    screen->sourceScreenObject = Engine::Ref<Engine::GameObject>(src);
    screen->Start();
    screen->Update();  // the first pass substitutes; the measured ones find the copy in step
    for (auto _ : state) {
        screen->Update();
        benchmark::ClobberMemory();
    }
    FrameShare(state);
}
BENCHMARK(BM_SecondaryScreenFrame);

}  // namespace
