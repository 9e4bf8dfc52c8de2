/*
 * Runs the panorama component in a small scene and checks the picture it saves and what it does to
 * the scene's cameras. PanoRig sets up the cameras and leaves the component switched off; a test
 * enables it, which creates the cube texture, and then steps frames so that the cube is filled and
 * a requested picture is written. The saved file is read back through libpng, so the check does
 * not lean on the project's own image code.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "devtools/Output360Pano.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "support/RuntimeHarness.h"

namespace {

namespace fs = std::filesystem;

// A PNG as libpng reads it: RGBA rows top-down.
struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    std::array<std::uint8_t, 4> At(int x, int yFromTop) const {
        // Four bytes a pixel, rows without padding: in a picture 4096 wide, (2048, 0) starts at
        // byte 8192. The point must lie inside the picture, as nothing is checked here.
        const std::size_t i = (static_cast<std::size_t>(yFromTop) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

Decoded DecodeWithLibpng(const fs::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Decoded out;
    // A file that is missing or is no PNG gives a picture of size 0 x 0, which the size checks in
    // the test then catch.
    if (!png_image_begin_read_from_file(&image, file.string().c_str())) return out;
    // The format has to be set before PNG_IMAGE_SIZE, which works out the buffer's size from it. A
    // row stride of 0 in the read below means tightly packed rows, as At expects.
    image.format = PNG_FORMAT_RGBA;
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) return {};
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    return out;
}

struct PanoRig {
    ZorvikTest::RuntimeHarness h;
    Engine::Camera* screenCam = nullptr;
    Engine::Camera* cubeCam = nullptr;
    Engine::Camera* other = nullptr;
    Engine::Camera* otherOff = nullptr;
    Zorvik::Output360Pano* pano = nullptr;

    PanoRig() {
        // A screen big enough for the copied 2048 x 2048 rectangle.
        auto& d = Engine::Runtime::Get().Service<Engine::DeviceDescription>();
        d.Set("screen.width", 4096);
        d.Set("screen.height", 2048);
        auto* rig = Engine::GameObject::Create("Rig");
        screenCam = rig->AddComponent<Engine::Camera>();
        screenCam->clearFlags = Engine::CameraClearFlags::SolidColor;
        screenCam->backgroundColor = Engine::Color(0, 0, 0, 1);
        cubeCam = Engine::GameObject::Create("CubeCam")->AddComponent<Engine::Camera>();
        cubeCam->clearFlags = Engine::CameraClearFlags::SolidColor;
        cubeCam->backgroundColor = Engine::Color32(40, 120, 200, 255);
        other = Engine::GameObject::Create("Other")->AddComponent<Engine::Camera>();
        otherOff = Engine::GameObject::Create("OtherOff")->AddComponent<Engine::Camera>();
        // Off from the start, to show what the component does with a camera that was not on
        // before.
        otherOff->SetEnabled(false);
        pano = rig->AddComponent<Zorvik::Output360Pano>();
        // Kept off while its camera and material are put in place, so each test decides when it
        // starts.
        pano->SetEnabled(false);
        pano->cubeCamera = Engine::Ref<Engine::Camera>(cubeCam);
        pano->blitMat = std::make_shared<Engine::Material>("Pano");
        h.StepFrames(1);
    }
    // The last part is the name of the object that carries the component.
    fs::path Folder() const { return h.dataPath() / "TestCubemaps" / "Rig"; }
};

TEST(Output360Pano, TakepicWritesTheCubeCamerasColourAsA4096By2048PngToTheNextFreeNumber) {
    PanoRig r;
    fs::create_directories(r.Folder());
    // Plain text under the first two numbers: the next free one is 2, and a leading 't' afterwards
    // proves the file untouched, as a PNG starts with another byte.
    std::ofstream(r.Folder() / "Selfie__0.png") << "taken";
    std::ofstream(r.Folder() / "Selfie__1.png") << "taken";

    r.pano->SetEnabled(true);
    ASSERT_TRUE(r.pano->cubeRt);
    EXPECT_EQ(r.pano->cubeRt->width(), 2048);
    EXPECT_TRUE(r.pano->cubeRt->isCubemap());
    EXPECT_EQ(r.pano->cubeRt->depth(), 24);
    r.h.StepFrames(1);
    EXPECT_EQ(r.pano->blitMat->mainTexture(), r.pano->cubeRt);

    // A request for one picture: the next frame carries it out and clears the flag.
    r.pano->takepic = true;
    r.h.StepFrames(1);
    EXPECT_FALSE(r.pano->takepic);
    const fs::path expected = r.Folder() / "Selfie__2.png";
    const std::string logged = r.h.dataPath().string() + "/TestCubemaps/Rig/Selfie__2.png";
    r.h.ExpectLogged(logged);
    EXPECT_EQ(std::ifstream(r.Folder() / "Selfie__0.png").get(), 't');  // never overwritten

    const Decoded png = DecodeWithLibpng(expected);
    ASSERT_EQ(png.width, 4096);
    ASSERT_EQ(png.height, 2048);
    const std::array<std::uint8_t, 4> colour{40, 120, 200, 255};
    // The four corners of the copied square and one point inside. The scene has nothing to draw,
    // so every face is the plain background colour; this checks place and colour, not which way
    // the faces are turned.
    for (auto [x, y] : {std::pair{0, 0}, {2047, 0}, {0, 2047}, {2047, 2047}, {1000, 1000}})
        EXPECT_EQ(png.At(x, y), colour) << x << "," << y;
    // Outside the copied rectangle the picture stays blank.
    EXPECT_EQ(png.At(2048, 0), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(png.At(4095, 2047), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
}

TEST(Output360Pano, WhileEnabledOnlyItsOwnObjectsCamerasStayOnAndAfterwardsEveryOtherIsOn) {
    PanoRig r;
    r.pano->SetEnabled(true);
    EXPECT_TRUE(r.screenCam->enabled());
    // The cube camera sits on an object of its own, so it is switched off like any other, while
    // screenCam shares the component's object and stays on.
    EXPECT_FALSE(r.cubeCam->enabled());
    EXPECT_FALSE(r.other->enabled());
    EXPECT_FALSE(r.otherOff->enabled());
    r.h.StepFrames(2);
    // The disabled cube camera still fills the cube every frame.
    EXPECT_EQ(r.pano->cubeRt->Face(Engine::CubemapFace::NegativeZ).Get(5, 5), Engine::Color32(40, 120, 200, 255));

    r.pano->SetEnabled(false);
    // The cube texture lives only as long as the component is enabled.
    EXPECT_FALSE(r.pano->cubeRt);
    EXPECT_TRUE(r.cubeCam->enabled());
    EXPECT_TRUE(r.other->enabled());
    EXPECT_TRUE(r.otherOff->enabled());  // also the one that was off before
    EXPECT_TRUE(r.screenCam->enabled());
}

}  // namespace
