/*
 * Checks pixel surfaces and the paths that fill and read them: camera clears, cube blits, reads
 * into textures, PNG encoding, screenshots, file loading and the built-in quad. Tests that use the
 * screen make the runtime harness first, then set the screen size, and only then draw or take the
 * screen surface. The screen and the active render texture are shared state behind static calls,
 * so a read from the screen after a blit into a texture needs the active target set back to null.
 * Pixel (0, 0) is the bottom left throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine/DeviceDescription.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/math/Rect.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageConversion.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitive.h"
#include "platform/render/RenderCapture.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/Texture2D.h"
#include "platform/render/TextureLoad.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::Color32;
using Engine::CubemapFace;
using Engine::PixelSurface;
using Engine::RenderTarget;
using Engine::RenderTexture;
using Engine::Texture2D;

// One full channel each, so red and blue swapped in a copy or an encoding show up as a wrong
// colour.
constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};

// The screen surface takes its size from these two entries of the device description, so this
// comes before the first drawing of a test.
void SetScreen(int width, int height) {
    auto& d = Engine::Runtime::Get().Service<Engine::DeviceDescription>();
    d.Set("screen.width", width);
    d.Set("screen.height", height);
}

// The camera belongs to its new game object, so callers keep a plain pointer and never delete it.
// Depth and viewport stay at their defaults, the whole screen, unless a test sets them.
Engine::Camera* SolidCamera(const std::string& name, Color32 colour) {
    auto* cam = Engine::GameObject::Create(name)->AddComponent<Engine::Camera>();
    cam->clearFlags = Engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = Engine::Color(colour);
    return cam;
}

// Binary mode keeps the bytes as they are, and stream buffer iterators skip no white space. A file
// that can't be opened gives an empty string, which then fails at the decoding.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PixelSurface, StaysOneColourUntilPartOfItIsWritten) {
    PixelSurface s(4, 3);
    s.Fill(kRed);
    EXPECT_TRUE(s.uniform());
    s.FillRect(-2, -2, 3, 3, kGreen);  // clipped to the pixel at the origin
    EXPECT_FALSE(s.uniform());
    EXPECT_EQ(s.Get(0, 0), kGreen);
    EXPECT_EQ(s.Get(1, 0), kRed);
    EXPECT_EQ(s.Get(0, 1), kRed);
    s.Set(4, 0, kBlue);  // outside: ignored
    EXPECT_EQ(s.Get(3, 0), kRed);
    // A read outside gives transparent black, not the nearest edge pixel and not the blue just
    // refused.
    EXPECT_EQ(s.Get(4, 0), Color32(0, 0, 0, 0));
    // A rectangle over the whole surface makes it one colour again, even after parts were drawn.
    s.FillRect(0, 0, 4, 3, kBlue);
    EXPECT_TRUE(s.uniform());
}

// A cleared buffer keeps its array for the next drawing: every pixel must
// come from the drawing after the last clear, none from before it, for
// rectangles wide enough to be filled in runs, and after a resize.
TEST(PixelSurface, ADrawingAfterAClearHoldsNothingFromTheOneBefore) {
    struct Rect {
        int x, y, w, h;
        Color32 colour;
    };
    struct Case {
        int width, height;
        Color32 fill;
        std::vector<Rect> drawn;
    };
    // The rectangles hang over different edges: {20, 4, 40, 4} on 37 x 5 leaves columns 20 to 36
    // of row 4, and {-5, -5, 9, 7} leaves columns 0 to 3 of rows 0 and 1.
    const Case cases[] = {
        {37, 5, kRed, {{0, 0, 37, 5, kGreen}, {3, 1, 30, 3, kBlue}}},
        {37, 5, kBlue, {{20, 4, 40, 4, kRed}}},
        {37, 5, kGreen, {{-5, -5, 9, 7, kRed}, {1, 2, 35, 1, kBlue}}},
        {3, 70, kRed, {{1, 0, 1, 70, kGreen}}},
    };
    // One surface serves all the cases in turn; a new one for each would have no earlier drawing
    // to leak.
    PixelSurface s(37, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The first three cases share a size and so go without a resize; only the last, 3 x 70,
        // changes the shape.
        if (s.width() != c.width || s.height() != c.height) s.Resize(c.width, c.height);
        s.Fill(c.fill);
        // The expected picture is built the slow way, pixel by pixel with its own clipping, so it
        // shares no code with FillRect. Later rectangles overwrite earlier ones in both.
        std::vector<Color32> want(static_cast<std::size_t>(c.width) * c.height, c.fill);
        for (const Rect& r : c.drawn) {
            s.FillRect(r.x, r.y, r.w, r.h, r.colour);
            for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, c.height); ++y)
                for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, c.width); ++x)
                    want[static_cast<std::size_t>(y) * c.width + x] = r.colour;
        }
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(s.Get(x, y), want[static_cast<std::size_t>(y) * c.width + x]) << x << "," << y;
    }
}

TEST(RenderTexture, CameraPassesClearTheScreenToTheirBackgroundWithinTheirViewport) {
    ZorvikTest::RuntimeHarness h;
    SetScreen(100, 50);
    auto* full = SolidCamera("Full", kRed);
    auto* half = SolidCamera("Half", kGreen);
    half->depth = 1;
    // The viewport is in fractions of the screen: 0.5 of 100 starts the green half at column 50,
    // so column 10 stays red and column 60 turns green.
    half->rect = Engine::Rect(0.5f, 0, 0.5f, 1);
    auto* depthOnly = SolidCamera("DepthOnly", kBlue);
    depthOnly->depth = 2;
    // This camera covers the whole screen and comes last, so blue at either checked pixel would
    // mean that a depth clear had touched the colours.
    depthOnly->clearFlags = Engine::CameraClearFlags::Depth;
    h.StepFrames(1);
    const PixelSurface& screen = RenderTarget::ScreenSurface();
    ASSERT_EQ(screen.width(), 100);
    EXPECT_EQ(screen.Get(10, 10), kRed);
    EXPECT_EQ(screen.Get(60, 10), kGreen);
    (void)full;
}

TEST(RenderTexture, RenderToCubemapClearsEveryFaceAndRefusesA2DTarget) {
    ZorvikTest::RuntimeHarness h;
    auto* cam = SolidCamera("Cube", kBlue);
    RenderTexture cube(8, 8, 24, Engine::TextureDimension::Cube);
    ASSERT_EQ(cube.faceCount(), 6);
    EXPECT_TRUE(Engine::RenderCapture::RenderToCubemap(*cam, cube));
    for (int f = 0; f < 6; ++f) EXPECT_EQ(cube.Face(static_cast<CubemapFace>(f)).Get(3, 3), kBlue) << f;

    RenderTexture flat(8, 8, 24);
    // A target of the wrong shape is refused with false and one logged error, whereas a cube with
    // unequal sides already throws in its constructor.
    EXPECT_FALSE(Engine::RenderCapture::RenderToCubemap(*cam, flat));
    EXPECT_EQ(h.LogCount("RenderToCubemap needs a cube render texture:  is not one", Engine::LogType::Error), 1);
    EXPECT_THROW(RenderTexture(8, 4, 0, Engine::TextureDimension::Cube), std::invalid_argument);
}

TEST(RenderTexture, BlitOfACubeUnwrapsItIntoAPanorama) {
    ZorvikTest::RuntimeHarness h;
    SetScreen(64, 32);
    auto cube = std::make_shared<RenderTexture>(8, 8, 24, Engine::TextureDimension::Cube);
    cube->Face(CubemapFace::PositiveY).Fill(kRed);
    cube->Face(CubemapFace::NegativeY).Fill(kGreen);
    cube->Face(CubemapFace::PositiveZ).Fill(kBlue);
    Engine::Material mat("Pano");
    // A null destination is the screen. The blit also leaves the source behind as the material's
    // main texture.
    Engine::RenderCapture::Blit(cube, nullptr, &mat);
    EXPECT_EQ(mat.mainTexture(), cube);
    const PixelSurface& screen = RenderTarget::ScreenSurface();
    EXPECT_EQ(screen.Get(5, 31), kRed);    // top row: looking up
    EXPECT_EQ(screen.Get(40, 0), kGreen);  // bottom row: looking down
    EXPECT_EQ(screen.Get(32, 16), kBlue);  // the middle: straight ahead (+z)

    // One colour on every face: one colour on the whole target, without a pixel array.
    for (int f = 0; f < 6; ++f) cube->Face(static_cast<CubemapFace>(f)).Fill(kBlue);
    // The screen still holds the three-coloured panorama here, so this blit has to bring a drawn
    // surface back to one colour.
    Engine::RenderCapture::Blit(cube, nullptr);
    EXPECT_TRUE(RenderTarget::ScreenSurface().uniform());
    EXPECT_EQ(RenderTarget::ScreenSurface().fillColour(), kBlue);
}

TEST(RenderTexture, BlitIntoARenderTextureMakesItTheTargetReadPixelsReads) {
    ZorvikTest::RuntimeHarness h;
    SetScreen(16, 16);
    // Screen and cube get different colours, so each read below tells which of the two it came
    // from.
    RenderTarget::ScreenSurface().Fill(kRed);
    auto cube = std::make_shared<RenderTexture>(4, 4, 24, Engine::TextureDimension::Cube);
    cube->Face(CubemapFace::PositiveX).Fill(kGreen);
    Engine::RenderCapture::Blit(cube, cube);  // onto itself: unchanged, now current
    EXPECT_EQ(RenderTexture::active(), cube);
    Texture2D tex(4, 4, Engine::TextureFormat::ARGB32, false, true);
    // For a cube target the read takes the +x face, the one filled with green.
    Engine::RenderCapture::ReadPixels(tex, Engine::Rect(0, 0, 4, 4), 0, 0);
    EXPECT_EQ(tex.GetPixel32(3, 3), kGreen);

    // With no active texture the same read falls back to the screen.
    RenderTexture::SetActive(nullptr);
    Engine::RenderCapture::ReadPixels(tex, Engine::Rect(0, 0, 4, 4), 0, 0);
    EXPECT_EQ(tex.GetPixel32(3, 3), kRed);
    h.ExpectNoErrors();
}

TEST(RenderTexture, ReadPixelsOutsideTheTargetCopiesWhatLiesInsideAndSaysSo) {
    ZorvikTest::RuntimeHarness h;
    SetScreen(4, 4);
    RenderTarget::ScreenSurface().Fill(kRed);
    Texture2D tex(8, 8, Engine::TextureFormat::RGBA32, false);
    // Only 4 x 4 of the 8 x 8 asked for exists. It lands at (2, 2) to (5, 5), and the pixels
    // around it, such as (1, 1) and (6, 6), keep the new texture's transparent black.
    Engine::RenderCapture::ReadPixels(tex, Engine::Rect(0, 0, 8, 8), 2, 2);
    EXPECT_EQ(tex.GetPixel32(2, 2), kRed);
    EXPECT_EQ(tex.GetPixel32(5, 5), kRed);
    EXPECT_EQ(tex.GetPixel32(6, 6), Color32(0, 0, 0, 0));
    EXPECT_EQ(tex.GetPixel32(1, 1), Color32(0, 0, 0, 0));
    // One error for the whole call, not one for each pixel left out.
    EXPECT_EQ(h.LogCount("Trying to read pixels out of bounds", Engine::LogType::Error), 1);
}

// A target drawn in part is read back pixel for pixel, each to its place;
// cleared and drawn in part again, it holds nothing of the earlier picture.
TEST(RenderTexture, ReadPixelsOfAPartlyDrawnTargetPutsEachPixelInPlaceAndAClearLeavesNoTrace) {
    ZorvikTest::RuntimeHarness h;
    SetScreen(4, 4);
    PixelSurface& screen = RenderTarget::ScreenSurface();
    screen.Fill(kRed);
    screen.Set(1, 2, kGreen);
    screen.Set(3, 0, kBlue);
    Texture2D tex(8, 8, Engine::TextureFormat::ARGB32, false, true);
    // Columns 1 to 3 of the target, to 2 and 3 on in the texture.
    Engine::RenderCapture::ReadPixels(tex, Engine::Rect(1, 0, 3, 4), 2, 3);
    // Source (x, y) lands at (x - 1 + 2, y + 3): green from (1, 2) at (2, 5), blue from (3, 0) at
    // (4, 3).
    EXPECT_EQ(tex.GetPixel32(2, 5), kGreen);
    EXPECT_EQ(tex.GetPixel32(4, 3), kBlue);
    EXPECT_EQ(tex.GetPixel32(3, 4), kRed);
    EXPECT_EQ(tex.GetPixel32(2, 3), kRed);
    EXPECT_EQ(tex.GetPixel32(1, 5), Color32(0, 0, 0, 0)) << "column 0 was not asked for";
    // The three columns end at 4 in the texture, so 5 must stay untouched.
    EXPECT_EQ(tex.GetPixel32(5, 3), Color32(0, 0, 0, 0));

    screen.Fill(kBlue);
    screen.Set(0, 0, kRed);
    EXPECT_EQ(screen.Get(1, 2), kBlue) << "the earlier green is gone";
    Engine::RenderCapture::ReadPixels(tex, Engine::Rect(0, 0, 4, 4), 0, 0);
    EXPECT_EQ(tex.GetPixel32(0, 0), kRed);
    EXPECT_EQ(tex.GetPixel32(1, 2), kBlue);
    EXPECT_EQ(tex.GetPixel32(3, 0), kBlue);

    // Whole rows of a drawn target from row 1 on (read in place, without a
    // copy), to 4 and 5 on in the texture: each row lands on its own.
    screen.Set(2, 1, kGreen);
    // Texture pixels (4, 5) and (4, 6) still hold red from the first read, so this one must also
    // overwrite what is there.
    screen.Set(0, 2, kGreen);
    Engine::RenderCapture::ReadPixels(tex, Engine::Rect(0, 1, 4, 2), 4, 5);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(tex.GetPixel32(4 + x, 5 + y), screen.Get(x, 1 + y)) << x << "," << y;
    // The loop only compares texture with screen and would pass if both had lost the green; these
    // two name the colour itself.
    EXPECT_EQ(tex.GetPixel32(6, 5), kGreen);
    EXPECT_EQ(tex.GetPixel32(4, 6), kGreen);
    EXPECT_EQ(tex.GetPixel32(4, 7), Color32(0, 0, 0, 0)) << "row 3 was not asked for";
    h.ExpectNoErrors();
}

TEST(ImageConversion, PngKeepsPixelsAndTheirRows) {
    Texture2D tex(3, 2, Engine::TextureFormat::ARGB32, false, true);
    // Pixels go in row by row from the bottom: the first three are row 0, and the last, with alpha
    // 128, is (2, 1).
    tex.SetPixels32(std::vector<Color32>{kRed, kGreen, kBlue, {1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 128}});
    const auto png = Engine::ImageConversion::EncodeToPNG(tex);
    // A PNG signature is 8 bytes long, with the letters PNG from its second byte on.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    auto back = Engine::ImageConversion::DecodePNG(std::string(png.begin(), png.end()));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->MipWidth(0), 3);
    EXPECT_EQ(back->GetPixel32(0, 0), kRed);  // bottom-left stays bottom-left
    EXPECT_EQ(back->GetPixel32(2, 1), Color32(9, 10, 11, 128));
    // Bytes that are no picture give an empty result, not an exception.
    EXPECT_FALSE(Engine::ImageConversion::DecodePNG("not a picture"));
}

TEST(ScreenCapture, WritesTheRenderedScreenAtTheEndOfTheFrame) {
    ZorvikTest::RuntimeHarness h;
    SetScreen(8, 4);
    SolidCamera("Main", kGreen);
    const auto file = h.dataPath() / "shot.png";
    const auto missing = h.dataPath() / "no-such-folder" / "shot.png";
    // This only queues the request; the file is written when the frame ends, hence the check that
    // it does not exist yet.
    Engine::ScreenCapture::CaptureScreenshot(file.string());
    Engine::ScreenCapture::CaptureScreenshot(missing.string());
    EXPECT_FALSE(std::filesystem::exists(file));
    h.StepFrames(1);
    // The request that failed leaves the queue too, and does not keep the other from being
    // written.
    EXPECT_EQ(Engine::ScreenCapture::pendingCount(), 0);
    auto shot = Engine::ImageConversion::DecodePNG(ReadAll(file));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->MipWidth(0), 8);
    EXPECT_EQ(shot->GetPixel32(7, 3), kGreen);
    h.ExpectLogged("Failed to store screen shot (" + missing.string() + ")", Engine::LogType::Error);
}

TEST(TextureLoad, LoadsFileUrlsOnly) {
    ZorvikTest::RuntimeHarness h;
    Texture2D tex(2, 2, Engine::TextureFormat::RGBA32, false);
    tex.SetPixels32(std::vector<Color32>(4, kBlue));
    const auto png = Engine::ImageConversion::EncodeToPNG(tex);
    const auto file = h.dataPath() / "pic.png";
    // The temporary stream closes at the end of the statement, so the whole file is on disk before
    // it is loaded.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::ofstream(h.dataPath() / "junk.png") << "junk";
    // An empty error stands for success, and a texture is expected in exactly that case.
    struct Case {
        std::string url;
        std::string error;
    };
    for (const Case& c : {Case{"file://" + file.string(), ""}, Case{"file://", "Cannot open file"},
                          Case{"file://" + (h.dataPath() / "junk.png").string(), "Not a picture"},
                          Case{"https://example.com/pic.png", "Unsupported URL"}}) {
        auto load = Engine::TextureLoad::Get(c.url);
        // The load is finished as soon as Get returns, for failures as well.
        EXPECT_TRUE(load->isDone()) << c.url;
        EXPECT_EQ(load->error, c.error) << c.url;
        EXPECT_EQ(static_cast<bool>(load->texture), c.error.empty()) << c.url;
    }
}

TEST(Primitive, AQuadHasTheBuiltInQuadMeshAndARenderer) {
    ZorvikTest::RuntimeHarness h;
    Engine::GameObject* quad = Engine::Primitive::Create(Engine::PrimitiveType::Quad);
    EXPECT_EQ(quad->name(), "Quad");
    ASSERT_TRUE(quad->GetComponent<Engine::MeshFilter>());
    // The quad refers to the shared built-in mesh, so changing that mesh in place would reach
    // every quad.
    EXPECT_EQ(quad->GetComponent<Engine::MeshFilter>()->sharedMesh, Engine::Mesh::Builtin("Quad"));
    ASSERT_TRUE(quad->GetComponent<Engine::MeshRenderer>());
    EXPECT_TRUE(quad->GetComponent<Engine::MeshRenderer>()->sharedMaterial());
}

}  // namespace
