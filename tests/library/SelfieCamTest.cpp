// The selfie camera on its own: one armed capture read back in the render of
// its frame into the picture texture, the texture kept while its size holds,
// no selfie without a local avatar, resampling at pixel corners, and the
// camera rig as it ships.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "library/capture/SelfieCam.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderLoop.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::Color32;
constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};

// Puts a 200 x 200 slab, 1 deep, with its near face at z = 50. Centred on x = -100 and x = 100,
// two of them meet at x = 0, straight ahead of a camera at the origin, so the picture splits
// exactly in the middle.
void Backdrop(const char* name, float xCentre, Color32 colour) {
    auto* go = Engine::GameObject::Create(name);
    go->transform()->SetPosition(Engine::Vector3(xCentre, 0, 50.5f));
    go->transform()->SetLocalScale(Engine::Vector3(200, 200, 1));
    go->AddComponent<Engine::MeshFilter>()->sharedMesh = Engine::Mesh::Builtin("Cube");
    auto material = std::make_shared<Engine::Material>(name);
    material->SetColor(Engine::Color(colour));
    go->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(material);
}

// The selfie camera at the origin looking along +z, before a red backdrop
// left of x = 0 and a green one right of it, rendering 16 x 16.
struct SelfieScene {
    // Built before the constructor body runs, so the runtime exists by the time the scene's
    // objects are created.
    ZorvikTest::RuntimeHarness h;
    Zorvik::SelfieCam* selfie = nullptr;
    Engine::Camera* camera = nullptr;

    SelfieScene() {
        Backdrop("Left", -100, kRed);
        Backdrop("Right", 100, kGreen);
        auto* go = Engine::GameObject::Create("SelfieCam");
        camera = go->AddComponent<Engine::Camera>();
        selfie = go->AddComponent<Zorvik::SelfieCam>();
        // The even width puts the colour seam between columns 7 and 8, so no pixel straddles it.
        selfie->TargetRT = std::make_shared<Engine::RenderTexture>(16, 16, 24);
        h.StepFrames(1);  // started: the camera is off
    }
    // Counts only the passes of the latest frame, so it has to be read straight after the step in
    // question; a further step replaces the result.
    int SelfiePasses() const {
        int n = 0;
        for (const auto& pass : Engine::RenderLoop::Instance().lastFrame())
            if (pass.camera.get() == camera) ++n;
        return n;
    }
};

// Expects pure red in the left half of every row and pure green in the right: columns 0 to 7 and 8
// to 15 at width 16. Mismatches are summed first, so a bad picture gives one failure with a count
// rather than one per pixel.
void ExpectHalves(const Engine::Texture2D& picture) {
    int wrong = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.GetPixel32(x, y) != (x < picture.width() / 2 ? kRed : kGreen)) ++wrong;
    EXPECT_EQ(wrong, 0);
}

TEST(SelfieCam, OneCaptureIsReadBackInTheRenderOfItsFrameAndTheCameraGoesOff) {
    SelfieScene s;
    EXPECT_FALSE(s.camera->enabled());
    EXPECT_EQ(s.SelfiePasses(), 0);

    s.selfie->CapturePic();
    // The texture exists as soon as CapturePic returns, but its pixels arrive only with the next
    // frame's render.
    ASSERT_TRUE(s.selfie->tilemap);
    EXPECT_EQ(s.selfie->tilemap->width(), 16);
    // Read in the same step: the new texture's earlier content.
    EXPECT_EQ(s.selfie->tilemap->GetPixel32(0, 0), Color32(0, 0, 0, 0));
    EXPECT_TRUE(s.selfie->capturing);
    EXPECT_TRUE(s.camera->enabled());

    s.h.StepFrames(1);
    EXPECT_EQ(s.SelfiePasses(), 1);
    ExpectHalves(*s.selfie->tilemap);
    EXPECT_FALSE(s.selfie->capturing);
    EXPECT_FALSE(s.selfie->do_one);
    EXPECT_FALSE(s.camera->enabled());
    EXPECT_FLOAT_EQ(s.camera->nearClipPlane, 0.1f);
    // A second step shows that the request is used up: the camera would render again here if it
    // had stayed enabled.
    s.h.StepFrames(1);
    EXPECT_EQ(s.SelfiePasses(), 0) << "no request, no render";
}

TEST(SelfieCam, ThePictureTextureIsKeptWhileItsSizeHoldsAndANewOneComesAfterADropOrANewSize) {
    SelfieScene s;
    s.selfie->CapturePic();
    s.h.StepFrames(1);
    const auto first = s.selfie->tilemap;

    s.selfie->CapturePic();
    // Checked before stepping, because CapturePic itself decides whether to keep the texture.
    EXPECT_EQ(s.selfie->tilemap, first) << "same size: overwritten in place";
    s.h.StepFrames(1);

    s.selfie->TargetRT = std::make_shared<Engine::RenderTexture>(8, 8, 24);
    s.selfie->CapturePic();
    s.h.StepFrames(1);
    ASSERT_NE(s.selfie->tilemap, first);
    EXPECT_EQ(s.selfie->tilemap->width(), 8);
    ExpectHalves(*s.selfie->tilemap);
    ExpectHalves(*first);  // the old texture keeps its last picture

    const auto second = s.selfie->tilemap;
    // The target stays 8 x 8 from here on, so only the drop can account for the new texture below.
    s.selfie->FinishedWithSelfieTexture();
    s.selfie->CapturePic();
    EXPECT_NE(s.selfie->tilemap, second);
}

// The scene has no avatar, yet CapturePic works in it in the tests above. The condition therefore
// belongs to DoSelfie, which returns before it makes a texture or arms the camera.
TEST(SelfieCam, ASelfieNeedsTheLocalAvatar) {
    SelfieScene s;
    s.selfie->DoSelfie();
    EXPECT_FALSE(s.selfie->tilemap);
    EXPECT_FALSE(s.selfie->capturing);
    s.h.StepFrames(1);
    EXPECT_EQ(s.SelfiePasses(), 0);
}

// Target pixel x of width w samples the 4-pixel source at 4x/w - 0.5, counted in pixel centres. At
// half size, x = 1 gives 1.5, midway between 100 and 200, hence 150. At x = 0 the position is
// -0.5: wrapping blends 40 with 0 to give 20, while clamping repeats the edge and gives 0.
TEST(SelfieCam, ScalingSamplesBilinearlyAtEachTargetPixelsLowerLeftCorner) {
    ZorvikTest::RuntimeHarness h;
    Engine::Texture2D source(4, 1, Engine::TextureFormat::ARGB32, false);
    std::vector<Color32> row;
    for (std::uint8_t r : {0, 100, 200, 40}) row.emplace_back(r, 0, 0, 255);
    source.SetPixels32(row);
    struct Case {
        const char* what;
        Engine::TextureWrapMode wrap;
        int width;
        std::vector<int> red;
    };
    const Case cases[] = {
        // Half a pixel to the left: each pixel the mean of itself and its left neighbour.
        {"own size, wrapping", Engine::TextureWrapMode::Repeat, 4, {20, 50, 150, 120}},
        {"own size, clamped", Engine::TextureWrapMode::Clamp, 4, {0, 50, 150, 120}},
        {"half size", Engine::TextureWrapMode::Repeat, 2, {20, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The wrap mode is set on the source, which is where the scaling takes its edge behaviour
        // from.
        source.wrapMode = c.wrap;
        const auto scaled = Zorvik::SelfieCam::ScaleTexture(source, c.width, 1);
        ASSERT_EQ(scaled->width(), c.width);
        std::vector<int> red;
        for (const Color32& p : scaled->GetPixels32()) red.push_back(p.r);
        // Exact comparison works because each blended pair has an even sum, so no result depends
        // on rounding.
        EXPECT_EQ(red, c.red);
    }
    EXPECT_EQ(source.GetPixel32(1, 0).r, 100) << "the source is unchanged";
}

TEST(SelfieCam, TheShippedRigCarriesTheSelfieCameraWithItsCameraAndTarget) {
    ZorvikTest::RuntimeHarness h;
    auto* rig = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("ZorvikGoogleVR"));
    ASSERT_TRUE(rig);
    // Passing true includes inactive objects, so a switched-off selfie camera fails the activity
    // check below instead of looking absent.
    auto* selfie = rig->GetComponentInChildren<Zorvik::SelfieCam>(true);
    ASSERT_TRUE(selfie);
    EXPECT_TRUE(selfie->gameObject()->activeInHierarchy());
    ASSERT_TRUE(selfie->TargetRT);
    EXPECT_EQ(selfie->TargetRT->width(), selfie->TargetRT->height());
    ASSERT_TRUE(selfie->GetComponent<Engine::Camera>());
    // The camera is switched off when the component starts, so one frame has to pass before the
    // check.
    h.StepFrames(1);
    EXPECT_FALSE(selfie->GetComponent<Engine::Camera>()->enabled()) << "off until asked";
}

}  // namespace
