// The scene's ordinary lights: a light that copies another's intensity, a
// light tinted by the movie picture, and a flame-like light anchor.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "experiences/lighting/CopyLightAndMultiplyIntensity.h"
#include "experiences/lighting/FlickerLightHD.h"
#include "experiences/lighting/LightAnchorFireMovement.h"
#include "media/MovieCam.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Light.h"
#include "platform/render/Texture2D.h"
#include "support/RuntimeHarness.h"

namespace {

using namespace Zorvik;

// Changes a light's intensity in its own update, before the copy runs.
class Pulse : public Engine::Behaviour {
public:
    // Build sets this right after AddComponent. Update reads it with no null check, so it has to
    // be assigned before the first frame runs.
    Engine::Light* light = nullptr;
    void Update() override { light->intensity += 1; }
};

// Pulse adds 1 to the source in each Update, so the copied value shows which frame it came from.
// After one frame the source is at 3 and the lamp at 1.5; a copy that ran ahead of Pulse would
// give 2 x 0.5 = 1.
TEST(CopyLightAndMultiplyIntensity, TheSourceGoesDarkAndItsIntensityDrivesTheDestinationInTheSameFrame) {
    ZorvikTest::RuntimeHarness h;
    Engine::Light *source = nullptr, *destination = nullptr;
    h.Build([&] {
        auto* s = Engine::GameObject::Create("Sun");
        source = s->AddComponent<Engine::Light>();
        source->intensity = 2;
        s->AddComponent<Pulse>()->light = source;
        auto* d = Engine::GameObject::Create("Lamp");
        destination = d->AddComponent<Engine::Light>();
        // Starts disabled, so that the later check proves the copy script switched it on.
        destination->SetEnabled(false);
        auto* copy = d->AddComponent<CopyLightAndMultiplyIntensity>();
        copy->sourceLight = Engine::Ref<Engine::Light>(source);
        copy->sourceMultiplier = 0.5f;
    });
    h.StepFrames(1);
    EXPECT_FALSE(source->enabled());
    EXPECT_TRUE(destination->enabled());
    EXPECT_FLOAT_EQ(destination->intensity, 1.5f) << "(2 + 1) x 0.5, this frame's value";
    // Two more pulses take the source from 3 to 5, and 5 x 0.5 = 2.5. The source's light is off by
    // now, yet its intensity field still counts.
    h.StepFrames(2);
    EXPECT_FLOAT_EQ(destination->intensity, 2.5f);
}

// Each expected channel is the light's own value plus 0.8 times the picture's average for that
// channel. A white picture gives 0.2 + 0.8 = 1.0, 0.1 + 0.8 = 0.9 and 0.05 + 0.8 = 0.85.
TEST(FlickerLightHD, TheLightFollowsTheMoviePictureBetweenItsOwnColourAndWhite) {
    ZorvikTest::RuntimeHarness h;
    h.Log().SetCapture(true);
    Engine::Light* light = nullptr;
    MovieCam* movie = nullptr;
    FlickerLightHD* orphan = nullptr;
    FlickerLightHD* flicker = nullptr;
    h.Build([&] {
        movie = Engine::GameObject::Create("MovieCam")->AddComponent<MovieCam>();
        auto* go = Engine::GameObject::Create("Flicker");
        light = go->AddComponent<Engine::Light>();
        light->color = Engine::Color(0.2f, 0.1f, 0.05f, 1);
        flicker = go->AddComponent<FlickerLightHD>();
        flicker->dynamicLightCamera = Engine::Ref<MovieCam>(movie);
        // Has no dynamicLightCamera, unlike the flicker above. With both in the scene, a count of
        // exactly one warning shows that the connected light logs none.
        auto* other = Engine::GameObject::Create("Orphan");
        other->AddComponent<Engine::Light>()->color = Engine::Color(0.3f, 0.3f, 0.3f, 1);
        orphan = other->AddComponent<FlickerLightHD>();
    });
    h.StepFrames(1);
    h.ExpectLogged("FlickerlightHD.dynamicLightCamera  is Null. Dynamic lighting may fail", Engine::LogType::Warning);
    EXPECT_EQ(h.LogCount("FlickerlightHD.dynamicLightCamera  is Null. Dynamic lighting may fail"), 1);
    EXPECT_FLOAT_EQ(orphan->dynamicLevelMul, 0.7f);
    // A movie camera without a camera reads nothing back: the light keeps its colour.
    movie->AverageColour = Engine::Color(1, 1, 1, 1);
    h.StepFrames(1);
    EXPECT_FLOAT_EQ(light->color.r, 0.2f);
    // The screen's camera renders an 8 x 8 picture whose halves are a and b.
    std::shared_ptr<Engine::RenderTexture> target = std::make_shared<Engine::RenderTexture>(8, 8, 24);
    h.Build([&] {
        auto* go = Engine::GameObject::Create("ScreenCam");
        // Kept inactive while its parts are added, so that the camera and the MovieCam become
        // active with the target texture already in place.
        go->SetActive(false);
        auto* camera = go->AddComponent<Engine::Camera>();
        // With no clearing here and an empty culling mask below, the camera leaves the target's
        // pixels alone. The rectangles painted by hand therefore survive until they are read back.
        camera->clearFlags = Engine::CameraClearFlags::Nothing;
        camera->stereoTargetEye = Engine::StereoTargetEyeMask::None;
        camera->cullingMask = 0;
        camera->targetTexture = target;
        flicker->dynamicLightCamera = Engine::Ref<MovieCam>(go->AddComponent<MovieCam>());
        go->SetActive(true);
    });
    h.StepFrames(1);
    // Paints the left four columns with a and the right four with b, so each colour makes up half
    // of the average. The two frames after it give the light time to take up the new picture.
    auto picture = [&](Engine::Color32 a, Engine::Color32 b) {
        target->Face().FillRect(0, 0, 4, 8, a);
        target->Face().FillRect(4, 0, 4, 8, b);
        h.StepFrames(2);
    };
    picture({255, 255, 255, 255}, {255, 255, 255, 255});
    EXPECT_NEAR(light->color.r, 1.0f, 1e-6f);
    EXPECT_NEAR(light->color.g, 0.9f, 1e-6f);
    EXPECT_NEAR(light->color.b, 0.85f, 1e-6f);
    picture({0, 0, 0, 255}, {0, 0, 0, 255});
    EXPECT_NEAR(light->color.r, 0.2f, 1e-6f);
    // The averages are 0.5 red, 0 green and 0.5 blue. Red becomes 0.6 and blue 0.45, while green
    // stays at its own 0.1.
    picture({255, 0, 0, 255}, {0, 0, 255, 255});
    EXPECT_NEAR(light->color.r, 0.5f * 0.8f + 0.2f, 1e-6f);
    EXPECT_NEAR(light->color.g, 0.1f, 1e-6f);
    EXPECT_NEAR(light->color.b, 0.5f * 0.8f + 0.05f, 1e-6f);
}

TEST(LightAnchorFireMovement, TheAnchorRestsASecondThenWandersInsideItsBoxAndTheBoxColliderGoesOff) {
    ZorvikTest::RuntimeHarness h;
    Engine::GameObject* anchor = nullptr;
    Engine::BoxCollider* box = nullptr;
    h.Build([&] {
        anchor = Engine::GameObject::Create("Flame");
        anchor->transform()->SetPosition({1, 2, 3});
        box = anchor->AddComponent<Engine::BoxCollider>();
        box->size = Engine::Vector3(0.2f, 0.4f, 0.6f);
        anchor->AddComponent<LightAnchorFireMovement>();
    });
    // The collider is disabled in the first frame, but its size still sets how far the anchor may
    // wander.
    h.StepFrames(1);
    EXPECT_FALSE(box->enabled);
    // Together with the frame above this makes 58 frames, just short of one second at 60 frames a
    // second.
    h.StepFrames(57);
    EXPECT_EQ(anchor->transform()->position(), Engine::Vector3(1, 2, 3)) << "still during the first second";
    std::vector<Engine::Vector3> offsets;
    for (int i = 0; i < 180; ++i) {
        h.StepFrames(1);
        offsets.push_back(anchor->transform()->position() - Engine::Vector3(1, 2, 3));
    }
    // Of the 179 neighbouring pairs at least 151 must differ, which leaves room for a few frames
    // of standing still.
    int moved = 0;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const Engine::Vector3& o = offsets[i];
        // The limit on each side of home is the box's whole size on that axis, not half of it.
        EXPECT_LE(std::fabs(o.x), 0.2f + 1e-5f);
        EXPECT_LE(std::fabs(o.y), 0.4f + 1e-5f);
        EXPECT_LE(std::fabs(o.z), 0.6f + 1e-5f);
        if (i > 0 && !(o == offsets[i - 1])) ++moved;
    }
    EXPECT_GT(moved, 150) << "it keeps moving";
    // A box shrunk to nothing: within two targets the anchor is home.
    box->size = Engine::Vector3(0, 0, 0);
    // Shrinking the box takes effect while the anchor is moving, so the size must be read again
    // for new targets and not just once at the start.
    h.StepSeconds(0.25);
    EXPECT_EQ(anchor->transform()->position(), Engine::Vector3(1, 2, 3));
}

}  // namespace
