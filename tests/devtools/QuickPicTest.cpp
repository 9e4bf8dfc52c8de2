/*
 * Checks that QuickPic saves what its camera sees as a numbered PNG, in a folder named after its
 * object, whenever takepic is raised. The single test sets the component up while disabled,
 * enables it to get the cube texture, and raises takepic before each of two frames. It then
 * decodes the second file and disables the component to see the texture released.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "devtools/QuickPic.h"
#include "platform/engine/GameObject.h"
#include "platform/render/ImageConversion.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"
#include "support/RuntimeHarness.h"

namespace {

namespace fs = std::filesystem;

TEST(QuickPic, TakepicWritesTheCubesFirstFaceAndLeavesOtherCamerasAlone) {
    ZorvikTest::RuntimeHarness h;
    auto* rig = Engine::GameObject::Create("Booth");
    auto* cam = rig->AddComponent<Engine::Camera>();
    cam->clearFlags = Engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = Engine::Color32(10, 200, 30, 255);
    auto* other = Engine::GameObject::Create("Other")->AddComponent<Engine::Camera>();
    auto* pic = rig->AddComponent<Zorvik::QuickPic>();
    // Camera and size are set while disabled, because enabling creates cubeRt from them.
    pic->SetEnabled(false);
    pic->Camera = Engine::Ref<Engine::Camera>(cam);
    pic->xsize = pic->ysize = 64;
    pic->SetEnabled(true);
    EXPECT_TRUE(other->enabled());
    ASSERT_TRUE(pic->cubeRt);
    EXPECT_EQ(pic->cubeRt->width(), 64);

    pic->takepic = true;
    h.StepFrames(1);
    pic->takepic = true;
    h.StepFrames(1);
    const fs::path folder = h.dataPath() / "TestCubemaps" / "Booth";
    ASSERT_TRUE(fs::exists(folder / "QuickPic_0.png"));
    ASSERT_TRUE(fs::exists(folder / "QuickPic_1.png"));
    h.ExpectLogged((folder / "QuickPic_1.png").string());
    std::ifstream in(folder / "QuickPic_1.png", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto picture = Engine::ImageConversion::DecodePNG(bytes);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->MipWidth(0), 64);
    // The scene holds no geometry, so even the corner pixel must show the camera's background
    // colour.
    EXPECT_EQ(picture->GetPixel32(63, 63), Engine::Color32(10, 200, 30, 255));

    pic->SetEnabled(false);
    EXPECT_FALSE(pic->cubeRt);
    EXPECT_TRUE(other->enabled());
}

}  // namespace
