// The panorama capture: the conversion of six camera images of a known
// function of direction on the CPU and through the emulated kernels, the
// bounded bilinear sample, the graphics-memory error and what every exit of
// a capture puts back, a capture of a scene through the shipped rig, and the
// settings file.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "library/capture/Gyrolume.h"
#include "library/capture/ReadPanoConfig.h"
#include "library/capture/ScreenFadeControl.h"
#include "library/capture/SelfieCam.h"
#include "platform/engine/Application.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/ComputeBuffer.h"
#include "platform/render/ComputeShader.h"
#include "platform/native/NativeImageCodec.h"
#include "platform/render/ImageConversion.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"
#include "platform/render/Texture2D.h"
#include "support/RuntimeHarness.h"
#include "xr/head/CameraRig.h"
#include "xr/head/Head.h"

namespace {

using Zorvik::Gyrolume;

// The colour of a direction (in the conversion's frame): each channel a
// linear function of one component of the unit vector.
std::uint32_t Word(double x, double y, double z) {
    // Each channel is 127.5 + 127 * c for a unit component c, rounded: -1 gives 1, 0 gives 128 and
    // 1 gives 255, so it stays within a byte and three fit one word as red, green and blue. A
    // smooth colour keeps the error of bilinear interpolation small enough for a tight tolerance.
    const double n = std::sqrt(x * x + y * y + z * z);
    const auto ch = [n](double c) { return static_cast<std::uint32_t>(std::lround(127.5 + 127.0 * c / n)); };
    return ch(x) << 16 | ch(y) << 8 | ch(z);
}

// Camera image n's pixel (col, row) looks along this direction: the face
// table solved for d at u = col / w, v = row / h (the sample points).
void FillCube(std::vector<std::uint32_t>& words, int w, int h) {
    for (int n = 0; n < 6; ++n)
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) {
                // No half pixel is added, so column 0 lies exactly on the face's edge with a = 1,
                // and the last column stops short of -1. With n = 4 the middle, u = v = 0.5, looks
                // along (0, 0, 1).
                const double u = static_cast<double>(col) / w, v = static_cast<double>(row) / h;
                const double a = 1 - 2 * u, b = 1 - 2 * v;
                double x = 0, y = 0, z = 0;
                switch (n) {
                    case 0: x = 1, y = b, z = a; break;
                    case 1: x = -1, y = b, z = -a; break;
                    case 2: x = -a, y = 1, z = -b; break;
                    case 3: x = -a, y = -1, z = b; break;
                    case 4: x = -a, y = b, z = 1; break;
                    case 5: x = a, y = b, z = -1; break;
                }
                words[static_cast<std::size_t>(n) * w * h + static_cast<std::size_t>(row) * w + col] = Word(x, y, z);
            }
}

// A Gyrolume on its own camera with the shipped kernels.
struct Rig {
    ZorvikTest::RuntimeHarness h;
    Gyrolume* pano = nullptr;
    Rig() {
        auto* go = Engine::GameObject::Create("Source");
        go->AddComponent<Engine::Camera>()->SetEnabled(false);
        pano = go->AddComponent<Gyrolume>();
        pano->convertPanoramaShader = Engine::Resources::Load<Engine::ComputeShader>("Shaders/Compute/ConvertPanorama");
        pano->convertPanoramaStereoShader =
            Engine::Resources::Load<Engine::ComputeShader>("Shaders/Compute/ConvertPanoramaStereo");
        pano->textureToBufferShader = Engine::Resources::Load<Engine::ComputeShader>("Shaders/Compute/TextureToBuffer");
    }
    std::vector<std::uint8_t> Convert(bool gpu) {
        pano->useGpuTransform = gpu;
        // Camera sizes and the choice of path follow from the settings, so they are read only
        // after this call.
        pano->Reinitialize();
        const int w = pano->cameraWidth, hgt = pano->cameraHeight;
        std::vector<std::uint32_t> words(static_cast<std::size_t>(6) * w * hgt + 1, 0);
        FillCube(words, w, hgt);
        Engine::ComputeBuffer cameraBuffer(words.size());
        cameraBuffer.SetData(words);
        std::unique_ptr<Engine::ComputeBuffer> result;
        if (gpu) {
            // The kernels' output holds an eighth of the rows, rounded up, at a time, plus one
            // word for the sentinel: 2048x1024 needs 2048 * 128 + 1 = 262145 words.
            result = std::make_unique<Engine::ComputeBuffer>(
                static_cast<std::size_t>(pano->panoramaWidth) * ((pano->panoramaHeight + 7) / 8) + 1);
            for (int k : pano->convertPanoramaKernelIdxs) {
                pano->convertPanoramaShader->SetBuffer(k, "result", result.get());
                pano->convertPanoramaShader->SetBuffer(k, "cameraPixels", &cameraBuffer);
            }
            pano->convertPanoramaShader->SetInt("sentinelIdx", static_cast<int>(result->count() - 1));
        }
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(pano->panoramaWidth) * pano->panoramaHeight * 4, 0);
        Engine::Coroutine task =
            pano->CubemapToEquirectangular(&cameraBuffer, result.get(), pixels, pano->panoramaWidth * 4, false);
        while (task.Advance()) {
        }
        return pixels;
    }
};

TEST(PanoramaConversion, CpuAndEmulatedKernelsGiveTheDirectionsColoursAlike) {
    Rig rig;
    rig.pano->panoramaWidth = 2048;
    const auto cpu = rig.Convert(false);
    const auto gpu = rig.Convert(true);
    ASSERT_EQ(rig.pano->cameraWidth, 513) << "the single-precision quarter turn rounds up";
    const int W = 2048, H = 1024;
    int worst = 0;
    for (int row = 0; row < H; row += 3)
        for (int x = 0; x < W; x += 5) {
            // Row 0 of the picture looks straight up (the frame's -y).
            const int y = H - 1 - row;
            // The inverse of the picture's layout: y runs over half a turn of latitude and x over
            // a full turn of longitude. Column 1024 gives lambda = 0, straight ahead along +z, and
            // column 0 gives -pi, straight behind.
            const double phi = (static_cast<double>(y) / H - 0.5) * M_PI, lambda = (static_cast<double>(x) / W * 2 - 1) * M_PI;
            const std::uint32_t want = Word(std::cos(phi) * std::sin(lambda), -std::sin(phi), std::cos(phi) * std::cos(lambda));
            const std::size_t at = (static_cast<std::size_t>(row) * W + x) * 4;
            // Bytes in pixels are ordered blue, green, red, alpha, while Word keeps red on top, so
            // the channels are read backwards here and k = 0 shifts by 16.
            const int got[3] = {cpu[at + 2], cpu[at + 1], cpu[at]};
            for (int k = 0; k < 3; ++k)
                worst = std::max(worst, std::abs(got[k] - static_cast<int>((want >> (16 - 8 * k)) & 0xFF)));
            ASSERT_EQ(cpu[at + 3], 255);
        }
    EXPECT_LE(worst, 1) << "one level per channel";
    EXPECT_TRUE(cpu == gpu) << "the GPU path gives the CPU's picture";
}

TEST(PanoramaConversion, ASampleAtTheFarEdgeReadsTheImagesLastPixel) {
    Rig rig;
    rig.pano->panoramaWidth = 64;
    rig.pano->useGpuTransform = false;
    rig.pano->Reinitialize();
    const int w = rig.pano->cameraWidth, h = rig.pano->cameraHeight;
    // Two adjoining images let an overrun show: the pixel after image 0's last is image 1's first,
    // and it is white, so a read past the end would brighten the result.
    std::vector<std::uint32_t> words(static_cast<std::size_t>(2) * w * h, 0x000000u);
    words[static_cast<std::size_t>(w) * h - 1] = 0x102030u;  // image 0, top-right
    words[static_cast<std::size_t>(w) * h] = 0xFFFFFFu;      // image 1, first pixel
    struct Case {
        float u, v;
        Engine::Color32 want;
    };
    // At u = v = 1 the right and upper neighbours of a bilinear sample lie outside the image and
    // must be held to the last pixel. The second case is a float just under 1, where rounding on
    // scaling could push the index over.
    const Case cases[] = {{1, 1, {0x10, 0x20, 0x30, 255}},
                          {1.0f - 1e-7f, 1.0f - 1e-7f, {0x10, 0x20, 0x30, 255}},
                          {0, 0, {0, 0, 0, 255}}};
    for (const Case& c : cases) {
        const Engine::Color32 got = rig.pano->GetCameraPixelBilinear(words, 0, c.u, c.v);
        EXPECT_EQ(got, c.want) << c.u << ", " << c.v;
    }
    // The last image of a buffer sampled at its far corner stays inside it.
    EXPECT_EQ(rig.pano->GetCameraPixelBilinear(words, 1, 1, 1), Engine::Color32(0, 0, 0, 255));
}

TEST(PanoramaConversion, StereoPairFillsBothEyesInsideTheBuffer) {
    Rig rig;
    rig.pano->panoramaWidth = 128;
    rig.pano->captureStereoscopic = true;
    rig.pano->numCirclePoints = 8;
    rig.pano->useGpuTransform = false;
    rig.pano->Reinitialize();
    // Two pole images plus two images per circle point for each of the two passes: 2 + 4 * 8 = 34.
    EXPECT_EQ(rig.pano->numCameras, 34);
    EXPECT_FALSE(rig.pano->usingGpuTransform);
    // One colour everywhere keeps its value through blending, so the check needs no geometry. The
    // output starts at zero, so a pixel that was not written, or one mixed with other words, would
    // differ.
    std::fill(rig.pano->cameraPixels.begin(), rig.pano->cameraPixels.end(), 0x336699u);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(2) * 64 * 128 * 4, 0);
    Engine::Coroutine task = rig.pano->CubemapToEquirectangularStereoCpu(pixels, 128 * 4);
    while (task.Advance()) {
    }
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        ASSERT_EQ(pixels[i], 0x99) << i;
        ASSERT_EQ(pixels[i + 1], 0x66) << i;
        ASSERT_EQ(pixels[i + 2], 0x33) << i;
        ASSERT_EQ(pixels[i + 3], 255) << i;
    }
}

// Every camera image its own pattern, so a pixel taken from the wrong
// image or the wrong place shows.
std::uint32_t Pattern(int n, int col, int row) {
    // Each channel wraps at 256. Image 1, column 2, row 3 gives 37 + 6 = 43 red, 15 + 11 = 26
    // green and 53 + 5 = 58 blue.
    return static_cast<std::uint32_t>((n * 37 + col * 3) & 0xFF) << 16 |
           static_cast<std::uint32_t>((row * 5 + n * 11) & 0xFF) << 8 | static_cast<std::uint32_t>((n * 53 + col + row) & 0xFF);
}

TEST(PanoramaConversion, TheRingKernelGivesBothEyesOfTheCpuStereoPair) {
    Rig rig;
    Gyrolume& p = *rig.pano;
    p.panoramaWidth = 96;
    p.captureStereoscopic = true;
    p.numCirclePoints = 6;
    p.useGpuTransform = false;
    p.Reinitialize();
    const int w = p.cameraWidth, h = p.cameraHeight, P = p.numCirclePoints, W = p.panoramaWidth, H = p.panoramaHeight;
    const std::size_t image = static_cast<std::size_t>(w) * h;
    for (int n = 0; n < p.numCameras; ++n)
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) p.cameraPixels[n * image + static_cast<std::size_t>(row) * w + col] = Pattern(n, col, row);
    const std::vector<std::uint32_t> ring = p.cameraPixels;
    std::vector<std::uint8_t> cpu(static_cast<std::size_t>(2) * W * H * 4, 0);
    Engine::Coroutine task = p.CubemapToEquirectangularStereoCpu(cpu, W * 4);
    while (task.Advance()) {
    }

    p.useGpuTransform = true;
    p.Reinitialize();
    ASSERT_TRUE(p.usingGpuTransform);
    Engine::ComputeShader& stereo = *p.convertPanoramaStereoShader;
    // One run per pass with the whole pass in the buffer: the poles, then
    // points 0 .. P - 1 and point 0 again, each with its pass's two images.
    const std::size_t slots = 2 + 2 * (static_cast<std::size_t>(P) + 1);
    Engine::ComputeBuffer cameraBuffer(slots * image + 1);
    Engine::ComputeBuffer result(static_cast<std::size_t>(W) * H * 2 + 1);
    Engine::ComputeBuffer forceWait(1);
    const int kernel = stereo.FindKernel("RenderStereo");
    stereo.SetBuffer(kernel, "cameraPixels", &cameraBuffer);
    stereo.SetBuffer(kernel, "result", &result);
    stereo.SetBuffer(kernel, "forceWaitResultBuffer", &forceWait);
    // The shader treats the slots as a ring of circle points. Starting at 0 with room for P + 1
    // points, nothing wraps in this test: point P is a real slot with a second copy of point 0,
    // for the interval that closes the circle.
    stereo.SetInt("circlePointCircularBufferSize", P + 1);
    stereo.SetInt("circlePointCircularBufferStart", 0);
    stereo.SetInt("circlePointStart", 0);
    stereo.SetInt("circlePointEnd", P + 1);
    // Both passes write into the same result buffer, so its contents may only be read after the
    // second.
    for (const int pass : {1, 0}) {
        std::vector<std::uint32_t> words(cameraBuffer.count(), 0);
        std::copy(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(2 * image), words.begin());
        for (int i = 0; i <= P; ++i) {
            // Pass 1 takes its images straight after the poles, pass 0 those 2 * P further on.
            // With P = 6, point 1 comes from image 4 in pass 1 and from image 16 in pass 0, and
            // lands in slot 4 either way; i = 6 wraps to point 0 and fills slot 14.
            const std::size_t from = (pass == 1 ? 2 + 2 * static_cast<std::size_t>(i % P) : 2 + 2 * static_cast<std::size_t>(P) + 2 * (i % P)) * image;
            std::copy(ring.begin() + static_cast<std::ptrdiff_t>(from), ring.begin() + static_cast<std::ptrdiff_t>(from + 2 * image),
                      words.begin() + static_cast<std::ptrdiff_t>((2 + 2 * static_cast<std::size_t>(i)) * image));
        }
        cameraBuffer.SetData(words);
        stereo.SetInt("leftRightPass", pass);
        stereo.SetInt("forceWaitValue", 2000000 + pass);
        stereo.Dispatch(kernel, (W + 15) / 16, (H + 15) / 16, 2);
        std::uint32_t word[1] = {0};
        // Reading back the value the kernel was given proves that this pass ran; it differs per
        // pass, so one left over from the first cannot stand for the second.
        forceWait.GetData(word);
        EXPECT_EQ(word[0], 2000000u + pass);
    }
    p.resultPixels.resize(result.count());
    result.GetData(p.resultPixels);
    // The sentinel in the last word shows that the results had been written when they were read;
    // the pixels are compared only after that.
    ASSERT_EQ(p.resultPixels.back(), Gyrolume::BufferSentinelValue);
    std::vector<std::uint8_t> gpu(cpu.size(), 0);
    p.writeOutputPixels(gpu, W * 4, W, 2 * H, 2 * H, 0);
    int differing = 0;
    for (std::size_t i = 0; i < cpu.size(); ++i) differing += cpu[i] != gpu[i];
    EXPECT_EQ(differing, 0) << "left eye first, then the right, as the CPU lays them out";
}

// --- Captures through the shipped rig ---

struct Shipped {
    ZorvikTest::RuntimeHarness h;
    Engine::GameObject* rig = nullptr;
    Gyrolume* pano = nullptr;
    Zorvik::SelfieCam* selfie = nullptr;
    Shipped() {
        auto sky = std::make_shared<Engine::Material>("Sky");
        // Six distinct colours, one per direction, so a swapped or mirrored face is recognised by
        // its colour alone.
        sky->SetColor("_RightColor", Engine::Color(1, 0, 0, 1));
        sky->SetColor("_LeftColor", Engine::Color(0, 1, 0, 1));
        sky->SetColor("_UpColor", Engine::Color(0, 0, 1, 1));
        sky->SetColor("_DownColor", Engine::Color(1, 1, 0, 1));
        sky->SetColor("_FrontColor", Engine::Color(1, 0, 1, 1));
        sky->SetColor("_BackColor", Engine::Color(0, 1, 1, 1));
        Engine::RenderSettings::SetSkybox(sky);
        rig = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("ZorvikGoogleVR"));
        // Head is looked up only after a frame has run, so the rig's components have had a chance
        // to set themselves up. When something is absent, pano or selfie stays null and the tests'
        // first assertion stops them before it is used.
        h.StepFrames(1);
        pano = Zorvik::Head::exists() ? dynamic_cast<Gyrolume*>(Zorvik::Head::instance()->CameraRig->panoramaCapture.get())
                                      : nullptr;
        selfie = rig ? rig->GetComponentInChildren<Zorvik::SelfieCam>(true) : nullptr;
    }
};

TEST(PanoramaCapture, AMonoCaptureOfTheSceneSavesAsAJpegShowingItsColours) {
    Shipped s;
    ASSERT_TRUE(s.pano && s.selfie);
    EXPECT_EQ(s.pano->gameObject(), s.selfie->gameObject()) << "the selfie camera is the source";
    s.pano->CaptureScreenshotSync("capture");
    ASSERT_TRUE(s.selfie->tilemap);
    const auto jpg = Engine::ImageConversion::EncodeToJPG(*s.selfie->tilemap, 75);
    Engine::NativeImageCodec::Image decoded;
    ASSERT_TRUE(Engine::NativeImageCodec::Decode(jpg.data(), jpg.size(), decoded));
    ASSERT_EQ(decoded.width, 4096);
    ASSERT_EQ(decoded.height, 2048);
    // The file's rows run top-down from the texture's top row, which is the
    // picture's last row (straight down).
    struct Probe {
        int x, y;
        Engine::Color32 want;
        const char* what;
    };
    // Columns cover a full turn with the view ahead in the middle, so a quarter turn is 1024
    // columns: 3072 is right, 1024 left, and column 10 near the edge is behind. Row 2007, near the
    // last, is up and row 40 is down.
    const Probe probes[] = {{2048, 1024, {255, 0, 255, 255}, "ahead"},  {3072, 1024, {255, 0, 0, 255}, "right"},
                            {1024, 1024, {0, 255, 0, 255}, "left"},     {10, 1024, {0, 255, 255, 255}, "behind"},
                            {2048, 2007, {0, 0, 255, 255}, "up"},       {2048, 40, {255, 255, 0, 255}, "down"}};
    for (const Probe& p : probes) {
        const std::size_t at = (static_cast<std::size_t>(p.y) * 4096 + p.x) * 3;
        const Engine::Color32 got(decoded.rgb[at], decoded.rgb[at + 1], decoded.rgb[at + 2], 255);
        // JPEG is lossy, so the colours may be off by a few levels; 8 is far less than the gap
        // between two of them.
        EXPECT_NEAR(got.r, p.want.r, 8) << p.what;
        EXPECT_NEAR(got.g, p.want.g, 8) << p.what;
        EXPECT_NEAR(got.b, p.want.b, 8) << p.what;
    }
    EXPECT_FALSE(s.pano->Capturing);
    EXPECT_EQ(Engine::ComputeBuffer::LiveInstances(), 0);
}

TEST(PanoramaCapture, AStereoCaptureThroughTheRingKernelGivesTheCpuPicture) {
    Shipped s;
    ASSERT_TRUE(s.pano && s.selfie);
    s.pano->panoramaWidth = 64;
    s.pano->captureStereoscopic = true;
    s.pano->numCirclePoints = 8;
    // Supersampling keeps three circle points in the ring's buffer instead of two.
    for (const int ssaa : {1, 2}) {
        SCOPED_TRACE(ssaa);
        std::vector<Engine::Color32> pictures[2];
        for (const bool gpu : {false, true}) {
            // The options are set before Cleanup and the old picture is dropped, so a capture that
            // delivers nothing cannot be compared by way of the previous run's picture.
            s.pano->useGpuTransform = gpu;
            s.pano->ssaaFactor = ssaa;
            s.pano->Cleanup();
            s.selfie->tilemap.reset();
            s.pano->CaptureScreenshotSync("capture");
            // Guards against a silent fall back to the CPU, which would make the two pictures
            // equal without running a kernel.
            EXPECT_EQ(s.pano->usingGpuTransform, gpu);
            ASSERT_TRUE(s.selfie->tilemap);
            EXPECT_EQ(s.selfie->tilemap->width(), 64);
            EXPECT_EQ(s.selfie->tilemap->height(), 32) << "the first eye";
            pictures[gpu ? 1 : 0] = s.selfie->tilemap->GetPixels32();
        }
        EXPECT_EQ(s.pano->overlapTextures, ssaa == 1 ? 1 : 2);
        EXPECT_TRUE(pictures[0] == pictures[1]) << "the ring's batches give the CPU's picture";
        EXPECT_EQ(Engine::ComputeBuffer::LiveInstances(), 0);
    }
}

TEST(PanoramaCapture, TenCapturesInARowHoldMemoryFlat) {
    Shipped s;
    ASSERT_TRUE(s.pano && s.selfie);
    s.pano->panoramaWidth = 128;
    // The first capture creates what later ones may keep, so textures are counted after it and the
    // following ten must leave the number unchanged.
    s.pano->CaptureScreenshotSync("capture");
    const long textures = Engine::Texture::LiveInstances();
    for (int i = 0; i < 10; ++i) s.pano->CaptureScreenshotSync("capture");
    EXPECT_EQ(Engine::Texture::LiveInstances(), textures);
    EXPECT_EQ(Engine::ComputeBuffer::LiveInstances(), 0);
    // kept does not own the picture but held does, so kept must still lock after the next capture
    // has put its own picture in the tilemap.
    std::weak_ptr<Engine::Texture2D> kept = s.selfie->tilemap;
    auto held = s.selfie->tilemap;  // another owner keeps the last picture
    s.pano->CaptureScreenshotSync("capture");
    EXPECT_TRUE(kept.lock()) << "a picture someone holds survives the next capture";
}

TEST(PanoramaCapture, EveryExitPutsBackWhatTheCaptureChanged) {
    struct Exit {
        const char* what;
        int width;
        int memory_MB;
        const char* error;
    };
    // The first case sets the graphics memory to 1 MB, so the capture runs out under way; the
    // second leaves it at 0, which does not trip that check, and asks for a width of 70000, so it
    // fails with an error about size.
    const Exit exits[] = {
        {"graphics memory exhausted", 1024, 1, "Exhausted graphics memory while capturing panorama."},
        {"the rig cannot be built", 70000, 0, "size"},
    };
    for (const Exit& e : exits) {
        SCOPED_TRACE(e.what);
        Shipped s;
        ASSERT_TRUE(s.pano);
        s.pano->panoramaWidth = e.width;
        s.pano->qualitySetting = "Low";
        Engine::Runtime::Get().Service<Engine::DeviceDescription>().Set("graphics.memorySize", e.memory_MB);
        const auto before = s.selfie->tilemap;
        // Stays empty if nothing is thrown, and then the search for the expected text fails, so a
        // capture that wrongly succeeds is caught too.
        std::string message;
        try {
            s.pano->CaptureScreenshotSync("capture");
        } catch (const std::exception& ex) {
            message = ex.what();
        }
        EXPECT_NE(message.find(e.error), std::string::npos) << message;
        EXPECT_FALSE(s.pano->Capturing);
        EXPECT_EQ(Engine::ComputeBuffer::LiveInstances(), 0);
        EXPECT_TRUE(Engine::Object::FindObjectsOfType<Zorvik::ScreenFadeControl>().empty());
        EXPECT_EQ(s.selfie->tilemap, before) << "no picture";
        // Memory and width are put back to values that work, so the last capture fails only if the
        // earlier failure left something behind.
        Engine::Runtime::Get().Service<Engine::DeviceDescription>().Set("graphics.memorySize", 0);
        s.pano->panoramaWidth = 64;
        s.pano->Cleanup();
        EXPECT_NO_THROW(s.pano->CaptureScreenshotSync("capture")) << "a later capture runs";
        EXPECT_TRUE(s.selfie->tilemap);
    }
}

// --- The settings file ---

struct CommaDecimal : std::numpunct<char> {
    // Under this locale 1.5 is written as 1,5 and 8192 as 8.192, which exposes number handling
    // that follows the global locale.
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

struct ConfigFile {
    ZorvikTest::RuntimeHarness h;
    Gyrolume* pano = nullptr;
    Zorvik::ReadPanoConfig* config = nullptr;
    std::string path;
    ConfigFile() {
        auto* go = Engine::GameObject::Create("Pano");
        pano = go->AddComponent<Gyrolume>();
        config = go->AddComponent<Zorvik::ReadPanoConfig>();
        path = Engine::Application::persistentDataPath() + "/Gyrolume.ini";
        config->iniPath = path;
    }
    void Write(const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }
    std::string Read() const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST(PanoramaSettings, AMissingFileIsWrittenWithTheDefaults) {
    ConfigFile f;
    f.h.StepFrames(1);  // the start step
    // The text fixes the order and spelling of the keys, True and False for switches and floats in
    // their short form, so adding or moving a setting changes this expectation.
    EXPECT_EQ(f.Read(),
              "Capture Stereoscopic=False\nInterpupillary Distance=0.0635\nNum Circle Points=128\nPanorama Width=4096\n"
              "Anti Aliasing=8\nSsaa Factor=1\nUse Default Orientation=False\nUse Gpu Transform=True\n"
              "Cpu Milliseconds Per Frame=8.333333\nFade During Capture=True\nFade Time=0.25\nEnable Debugging=False\n");
}

TEST(PanoramaSettings, BadValuesAreClampedOrStopTheReading) {
    struct Case {
        const char* line;
        int ssaa, circlePoints, width;
        float fadeTime;
        bool stops;
    };
    // Ssaa Factor and Num Circle Points rise from 0 to 1, a width of -4096 to 16 and a negative
    // fade time to 0. Text, a decimal comma or a second equals sign throws and leaves the default,
    // while blanks around key and value are ignored.
    const Case cases[] = {
        {"Ssaa Factor=0", 1, 128, 4096, 0.25f, false},
        {"Num Circle Points=0", 1, 1, 4096, 0.25f, false},
        {"Panorama Width=-4096", 1, 128, 16, 0.25f, false},
        {"Fade Time=-1", 1, 128, 4096, 0.0f, false},
        {"Ssaa Factor=two", 1, 128, 4096, 0.25f, true},
        {"Fade Time=1,5", 1, 128, 4096, 0.25f, true},
        {"  Panorama Width =  2048  ", 1, 128, 2048, 0.25f, false},
        {"Fade Time=0.5=1", 1, 128, 4096, 0.25f, true},
    };
    // The locale object takes over the new facet, so nothing deletes it here. The checks in the
    // loop are EXPECTs, which do not return from the test, so a failed one still reaches the call
    // that restores the old locale.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ConfigFile f;
        // The last line is a marker: it is reached only when the line before it did not stop the
        // reading. It also covers an empty line and a switch written in capitals.
        f.Write(std::string(c.line) + "\n\nEnable Debugging=TRUE\n");
        bool threw = false;
        try {
            f.config->ReadConfig();
        } catch (const std::exception&) {
            threw = true;
        }
        EXPECT_EQ(threw, c.stops);
        EXPECT_EQ(f.pano->ssaaFactor, c.ssaa);
        EXPECT_EQ(f.pano->numCirclePoints, c.circlePoints);
        EXPECT_EQ(f.pano->panoramaWidth, c.width);
        EXPECT_FLOAT_EQ(f.pano->fadeTime, c.fadeTime);
        EXPECT_EQ(f.pano->enableDebugging, !c.stops) << "lines after a bad one are not read";
    }
    std::locale::global(previous);
}

TEST(PanoramaSettings, AFileWrittenUnderOneLocaleReadsUnderAnother) {
    ConfigFile f;
    f.pano->interpupillaryDistance = 0.07f;
    f.pano->fadeTime = 1.5f;
    f.pano->panoramaWidth = 8192;
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    // Writing runs under the comma locale and reading under the previous one; the file must hold
    // 1.5 and an ungrouped 8192 whatever the locale.
    Zorvik::ReadPanoConfig::WriteConfig(f.path, *f.pano);
    std::locale::global(previous);
    EXPECT_NE(f.Read().find("Fade Time=1.5\n"), std::string::npos);
    EXPECT_NE(f.Read().find("Panorama Width=8192\n"), std::string::npos);
    // Zeroed so that the values checked below can only have come from the file.
    f.pano->interpupillaryDistance = 0;
    f.pano->fadeTime = 0;
    f.pano->panoramaWidth = 0;
    f.config->ReadConfig();
    EXPECT_FLOAT_EQ(f.pano->interpupillaryDistance, 0.07f);
    EXPECT_FLOAT_EQ(f.pano->fadeTime, 1.5f);
    EXPECT_EQ(f.pano->panoramaWidth, 8192);
    // Keys are case-sensitive: the first line is logged as unrecognised and skipped, and reading
    // goes on to 512 and then 256.
    f.Write("panorama width=1024\nPanorama Width=512\nPanorama Width=256\n");
    f.config->ReadConfig();
    EXPECT_EQ(f.pano->panoramaWidth, 256) << "the last of repeated keys wins";
    f.h.ExpectLogged("Unrecognized key in line in Gyrolume.ini: panorama width=1024");
}

}  // namespace
