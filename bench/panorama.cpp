// The panorama capture's CPU conversion of a 4096 x 2048 mono picture from
// six 1025 x 1025 camera images: its time as a ratio to one pass of the
// bilinear sample over the same number of pixels ("over_bilinear", both
// measured in the same run), and the work between two budget checks (256
// columns of one row) against the 8.333 ms frame budget ("slice_us",
// "slice_of_budget").

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "BenchRuntime.h"
#include "library/capture/Gyrolume.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/render/ComputeShader.h"

namespace {

using Clock = std::chrono::steady_clock;

void CpuMonoConversion(benchmark::State& state) {
    ZorvikBench::BenchRuntime rt{"bench-panorama"};
    auto* pano = Engine::GameObject::Create("Pano")->AddComponent<Zorvik::Gyrolume>();
    pano->panoramaWidth = 4096;
    pano->useGpuTransform = false;
    pano->textureToBufferShader = Engine::Resources::Load<Engine::ComputeShader>("Shaders/Compute/TextureToBuffer");
    pano->Reinitialize();
    for (std::size_t i = 0; i < pano->cameraPixels.size(); ++i)
        pano->cameraPixels[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFFu;
    const int W = pano->panoramaWidth, H = pano->panoramaHeight;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(W) * H * 4);
    double convert_s = 0, sample_s = 0;
    std::uint32_t sink = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        Engine::Coroutine task = pano->CubemapToEquirectangularCpu(pixels, W * 4, false);
        while (task.Advance()) {
        }
        const auto t1 = Clock::now();
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const auto c = pano->GetCameraPixelBilinear(pano->cameraPixels, (x + y) % 6, static_cast<float>(x) / W,
                                                            static_cast<float>(y) / H);
                sink += c.r;
            }
        const auto t2 = Clock::now();
        convert_s += std::chrono::duration<double>(t1 - t0).count();
        sample_s += std::chrono::duration<double>(t2 - t1).count();
        benchmark::DoNotOptimize(pixels.data());
        benchmark::DoNotOptimize(sink);
    }
    const double n = static_cast<double>(state.iterations());
    const double slices = static_cast<double>(W) * H / 256.0;
    const double slice_s = convert_s / n / slices;
    state.counters["over_bilinear"] = sample_s > 0 ? convert_s / sample_s : 0;
    state.counters["convert_ms"] = convert_s / n * 1000;
    state.counters["slice_us"] = slice_s * 1e6;
    state.counters["slice_of_budget"] = slice_s / (pano->cpuMillisecondsPerFrame / 1000.0);
}
BENCHMARK(CpuMonoConversion)->Unit(benchmark::kMillisecond);

}  // namespace
