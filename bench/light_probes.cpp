// The light-probe layer's per-frame combine.
//
// BM_CombineLayer/N: one frame of DynamicLightProbeLayers over N probes (the
// four multiply-adds of 27 floats per probe and the hand-over of the whole
// array to the engine), in ns per probe ("ns_per_probe") and as a ratio to
// memcpy of the bytes the combine reads and writes ("x_memcpy": five caches
// read, the result written, the engine's copy written: 7 x 108 bytes per
// probe), which is this machine's memory limit for the same traffic.

#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "experiences/lighting/DynamicLightProbeLayers.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/render/LightProbes.h"
#include "startup/StartupComponents.h"

namespace {

// Thread CPU time: the ratio stays meaningful on a loaded machine.
double CpuNow() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

Engine::RuntimeOptions Options(const char* name) {
    static bool registered = (Zorvik::RegisterStartupComponents(), true);
    (void)registered;
    Engine::RuntimeOptions o;
    o.name = name;
    o.dataPath = std::filesystem::temp_directory_path() /
                 (std::string("zorvik-bench-") + name + "-" + std::to_string(::getpid()));
    return o;
}

void BM_CombineLayer(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    Engine::Runtime runtime(Options("light-probes"));
    Engine::RuntimeScope scope(runtime);
    using SH = Engine::SphericalHarmonicsL2;
    std::vector<Engine::Vector3> positions(n);
    std::vector<SH> baked(n);
    for (std::size_t i = 0; i < n; ++i) {
        positions[i] = Engine::Vector3(static_cast<float>(i % 16), 1, static_cast<float>(i / 16));
        baked[i].AddAmbientLight(0.2f, 0.3f, 0.4f);
    }
    Engine::LightProbes::AddProbes(positions, baked);
    auto* screen = Engine::GameObject::Create("Screen");
    screen->transform()->SetPosition({0, 2, 40});
    auto* layers = Engine::GameObject::Create("Layers")->AddComponent<Zorvik::DynamicLightProbeLayers>();
    layers->screenObject = Engine::Ref<Engine::GameObject>(screen);
    layers->ProcessProbes();
    layers->CreateCached();

    constexpr std::size_t kBytesPerProbe = 7 * sizeof(SH);
    std::vector<unsigned char> from(n * kBytesPerProbe, 1), to(n * kBytesPerProbe, 0);
    const Engine::Color colours[2] = {{0.8f, 0.4f, 0.2f, 1}, {0.1f, 0.5f, 0.9f, 1}};
    double combine = 0, copy = 0;
    std::size_t frames = 0;
    for (auto _ : state) {
        const double t0 = CpuNow();
        layers->ApplyLayerColourInternal(colours[frames & 1]);
        const double t1 = CpuNow();
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        const double t2 = CpuNow();
        combine += t1 - t0;
        copy += t2 - t1;
        ++frames;
    }
    state.counters["ns_per_probe"] = combine / static_cast<double>(frames) / static_cast<double>(n) * 1e9;
    state.counters["x_memcpy"] = copy > 0 ? combine / copy : 0;
    Engine::Object::DestroyImmediate(layers->gameObject());
    Engine::Object::DestroyImmediate(screen);
}
BENCHMARK(BM_CombineLayer)->Arg(256)->Arg(4096);

}  // namespace
