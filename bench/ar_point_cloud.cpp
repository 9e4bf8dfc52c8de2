// One rebuild of the AR point-cloud mesh from a full array (61440 points:
// the index list made anew, the vertices copied into the mesh), beside a
// memcpy of the same vertex bytes, the floor any rebuild pays. Report the
// rebuild as a ratio to the copy, both measured in one run.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "BenchRuntime.h"
#include "ar/ARPointCloudVisualizer.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Vector3.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace {

constexpr int kPoints = Zorvik::ARPointCloudVisualizer::MAX_POINT_COUNT;

void BM_PointCloudRebuild(benchmark::State& state) {
    ZorvikBench::BenchRuntime rt("bench-ar-point-cloud");
    Engine::GameObject* obj = Engine::GameObject::Create("PointCloud");
    obj->AddComponent<Engine::MeshFilter>();
    obj->AddComponent<Engine::MeshRenderer>();
    auto* view = obj->AddComponent<Zorvik::ARPointCloudVisualizer>();
    std::vector<Engine::Vector3>& points = view->getPointList();
    for (int i = 0; i < kPoints; ++i) points[static_cast<std::size_t>(i)] = Engine::Vector3(float(i), 1, 2);
    for (auto _ : state) {
        view->updateMeshNow(kPoints);
        benchmark::DoNotOptimize(view->mesh()->vertices().data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kPoints * static_cast<std::int64_t>(sizeof(Engine::Vector3)));
}
BENCHMARK(BM_PointCloudRebuild);

void BM_MemcpySameBytes(benchmark::State& state) {
    std::vector<Engine::Vector3> from(kPoints, Engine::Vector3(1, 2, 3));
    std::vector<Engine::Vector3> to(kPoints);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(Engine::Vector3));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kPoints * static_cast<std::int64_t>(sizeof(Engine::Vector3)));
}
BENCHMARK(BM_MemcpySameBytes);

}  // namespace
