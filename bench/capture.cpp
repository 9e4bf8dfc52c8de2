// The selfie camera's cost: one armed capture rendered by the headless
// rasteriser at 1920 x 1080 and read back into the picture texture, as a
// share of a 16.7 ms frame ("of_frame"); and EncodeToJPG of that picture
// beside a bare libjpeg-turbo encode of the same pixels as packed RGB rows
// ("jpeg_over_bare": EncodeToJPG time / bare time, measured in the same run).

#include <benchmark/benchmark.h>

#include <cstdio>

#include <jpeglib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BenchRuntime.h"
#include "library/capture/SelfieCam.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageConversion.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Skybox.h"
#include "platform/render/Texture2D.h"

namespace {

// Both the time step given to each Tick and the divisor of "of_frame".
constexpr double kFrame_s = 1.0 / 60;

// rt is the first member, so the runtime exists before the constructor body creates objects and
// goes last. selfie is a plain pointer that Scene never deletes.
struct Scene {
    ZorvikBench::BenchRuntime rt{"bench-capture"};
    Zorvik::SelfieCam* selfie = nullptr;

    Scene() {
        // A sky of six colours and a dozen coloured boxes before the camera.
        auto* go = Engine::GameObject::Create("SelfieCam");
        go->AddComponent<Engine::Camera>();
        auto sky = std::make_shared<Engine::Material>("Sky");
        sky->SetColor("_FrontColor", Engine::Color(0.2f, 0.4f, 0.8f, 1));
        sky->SetColor("_UpColor", Engine::Color(0.6f, 0.7f, 0.9f, 1));
        sky->SetColor("_DownColor", Engine::Color(0.3f, 0.3f, 0.2f, 1));
        go->AddComponent<Engine::Skybox>()->material = sky;
        selfie = go->AddComponent<Zorvik::SelfieCam>();
        selfie->TargetRT = std::make_shared<Engine::RenderTexture>(1920, 1080, 24);
        // Four columns by three rows at depth 4: box 5 gets x = 5 % 4 - 1.5 = -0.5 and y = 5 / 4 -
        // 1 = 0, the division being a whole-number one.
        for (int i = 0; i < 12; ++i) {
            auto* box = Engine::GameObject::Create("Box");
            box->transform()->SetPosition(Engine::Vector3(static_cast<float>(i % 4) - 1.5f, static_cast<float>(i / 4) - 1, 4));
            box->transform()->SetLocalScale(Engine::Vector3(0.8f, 0.8f, 0.8f));
            box->AddComponent<Engine::MeshFilter>()->sharedMesh = Engine::Mesh::Builtin("Cube");
            // One material per box, since each has its own red, from 0 up to 11/12.
            auto material = std::make_shared<Engine::Material>("Box");
            material->SetColor(Engine::Color(static_cast<float>(i) / 12, 0.5f, 0.2f, 1));
            box->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(material);
        }
        // A first frame with no capture armed, so its one-off costs stay out of the timings.
        rt.Loop().Tick(kFrame_s);
    }
};

// The counter's clock covers the whole Tick that carries out the capture, and leaves out arming
// and the pixel read. The library's own time includes all three.
void CaptureAndReadBack(benchmark::State& state) {
    Scene scene;
    double total_s = 0;
    for (auto _ : state) {
        scene.selfie->CapturePic();
        const auto t0 = std::chrono::steady_clock::now();
        scene.rt.Loop().Tick(kFrame_s);
        total_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // The middle pixel of the 1920 x 1080 picture, read after the clock has stopped.
        benchmark::DoNotOptimize(scene.selfie->tilemap->GetPixel32(960, 540));
    }
    // A fraction, not a percentage: a mean of 8.33 ms gives about 0.5.
    state.counters["of_frame"] = total_s / static_cast<double>(state.iterations()) / kFrame_s;
}
BENCHMARK(CaptureAndReadBack)->Unit(benchmark::kMillisecond);

// libjpeg-turbo alone: packed RGB rows top-down at the same quality.
std::size_t BareJpeg(const std::vector<std::uint8_t>& rgb, int width, int height) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    // The standard handler ends the process on a fatal error, so no failure comes back to the
    // caller. It has to be set before jpeg_create_compress, which may already report through it.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    // A null buffer with size 0 makes jpeg_mem_dest allocate and grow the output itself.
    // jpeg_destroy_compress does not release it, hence the free below.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Reads in_color_space, so that is set first; the quality comes after, or the defaults would
    // overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 75, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // jpeg_write_scanlines advances next_scanline, which ends the loop. At width 1920, row 2
        // starts at byte 2 * 1920 * 3 = 11520.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + static_cast<std::size_t>(cinfo.next_scanline) * width * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return size;
}

// Each iteration runs both encoders, so the library's reported time is their sum and the counter
// carries the comparison. Alternating them lets a slow spell of the machine weigh on both.
void EncodeToJPGOverBare(benchmark::State& state) {
    Scene scene;
    scene.selfie->CapturePic();
    scene.rt.Loop().Tick(kFrame_s);
    const Engine::Texture2D& picture = *scene.selfie->tilemap;
    const int w = picture.width(), h = picture.height();
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
    const auto pixels = picture.GetPixels32();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Texture rows run bottom-up and JPEG rows top-down: with h = 1080, output row 0 takes
            // texture row 1079. Alpha is dropped. This packing happens before timing, so the bare
            // encode is not charged for it.
            const auto& p = pixels[static_cast<std::size_t>(h - 1 - y) * w + x];
            std::uint8_t* q = rgb.data() + (static_cast<std::size_t>(y) * w + x) * 3;
            q[0] = p.r;
            q[1] = p.g;
            q[2] = p.b;
        }
    double ours_s = 0, bare_s = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Engine::ImageConversion::EncodeToJPG(picture).size());
        ours_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(BareJpeg(rgb, w, h));
        bare_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    // Total over total: 30 ms against 20 ms gives 1.5. The guard covers a run in which no bare
    // time was gathered.
    state.counters["jpeg_over_bare"] = bare_s > 0 ? ours_s / bare_s : 0;
}
BENCHMARK(EncodeToJPGOverBare)->Unit(benchmark::kMillisecond);

}  // namespace
