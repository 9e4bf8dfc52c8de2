// The theatre's switch between its flat-screen and 360 set-ups, and the
// small camera whose average colour the screen lights follow.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "experiences/Experience.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/SceneDefinition.h"
#include "experiences/lighting/DynamicLightProbeLayers.h"
#include "media/MovieCam.h"
#include "media/TheatreControl.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "support/RuntimeHarness.h"

using namespace Zorvik;

namespace {

// Checks the theatre switch and the movie camera on small scenes built by hand, with a new harness
// for each test or table row. MakeTheatre and MakeCam build their object inactive, fill in its
// fields and only then activate it, so the component wakes with everything in place; the returned
// structs are plain pointers into that scene. The tests then call the switch directly, or paint
// the camera's target and step a frame, and read the results from the scene objects. Starting
// values are mostly chosen to differ from the expected ones, so a call that does nothing is
// noticed.
struct Theatre {
    TheatreControl* control = nullptr;
    DynamicLightProbeLayers* probe = nullptr;
    Engine::GameObject* flatLights = nullptr;
    Engine::GameObject* lights360 = nullptr;
    Engine::GameObject* meshFlat = nullptr;
    Engine::GameObject* mesh360 = nullptr;
    Engine::GameObject* override360 = nullptr;
    Engine::GameObject* overrideFlat = nullptr;
};

// The harness has to outlive the returned pointers, as the objects are built in it. One frame has
// already run on return, so tests that need other starting states set them afterwards.
Theatre MakeTheatre(ZorvikTest::RuntimeHarness& h) {
    Theatre t;
    h.Build([&] {
        t.probe = Engine::GameObject::Create("Probes")->AddComponent<DynamicLightProbeLayers>();
        t.flatLights = Engine::GameObject::Create("Lights_FlatScreen");
        t.lights360 = Engine::GameObject::Create("Lights_360Screen");
        t.meshFlat = Engine::GameObject::Create("Mesh_Flat");
        t.mesh360 = Engine::GameObject::Create("Mesh_360");
        t.override360 = Engine::GameObject::Create("screenOverride_360");
        t.overrideFlat = Engine::GameObject::Create("screenOverride_Flat");
        auto* go = Engine::GameObject::Create("TheatreControl");
        // Adding the component to an active object would wake it at once, before the lights,
        // meshes and probes below are assigned.
        go->SetActive(false);
        t.control = go->AddComponent<TheatreControl>();
        t.control->dynamicprobes = {Engine::Ref<DynamicLightProbeLayers>(t.probe)};
        // Neither 0 nor 1, so the tests can tell this setting from a plain on or off value.
        t.control->ambientDuring360 = 0.75f;
        t.control->Lights_FlatScreen = t.flatLights;
        t.control->Lights_360Screen = t.lights360;
        t.control->Mesh_Flat = t.meshFlat;
        t.control->Mesh_360 = t.mesh360;
        t.control->screenOverride_360 = t.override360;
        t.control->screenOverride_Flat = t.overrideFlat;
        go->SetActive(true);
    });
    h.StepFrames(1);
    return t;
}

// Objects start active when created, so the three inactive ones were switched off by the waking
// control. The flat mesh staying on makes the flat set-up the one shown at the start.
TEST(TheatreControl, WakesWithTheFakeLightsAndThe360MeshHiddenAndRegistered) {
    ZorvikTest::RuntimeHarness h;
    Theatre t = MakeTheatre(h);
    EXPECT_TRUE(TheatreControl::exists());
    EXPECT_FALSE(t.flatLights->activeSelf());
    EXPECT_FALSE(t.lights360->activeSelf());
    EXPECT_FALSE(t.mesh360->activeSelf());
    EXPECT_TRUE(t.meshFlat->activeSelf());
}

// Each row runs twice, with the lights and the base bake flag all off and then all on. That is how
// "unchanged" is tested: a row marked -1 has to give back whichever value was there before.
TEST(TheatreControl, FakeLightingFollowsItsTableAndLeavesTheOtherLightsAlone) {
    struct Case {
        bool enable, is360;
        float ambient;
        int ignoreBase;  // 1 set, 0 cleared, -1 unchanged
        int flat;        // 1 on, 0 off, -1 unchanged
        int l360;
    };
    // Only enabling 360 raises the ambient, to ambientDuring360; the other three rows bring it to
    // 0. Enabling flat, for instance, turns the flat lights on but leaves the 360 lights and the
    // base bake flag as they were.
    const Case cases[] = {
        {true, true, 0.75f, 1, 0, 1},
        {true, false, 0.0f, -1, 1, -1},
        {false, false, 0.0f, 0, 0, -1},
        {false, true, 0.0f, 0, -1, 0},
    };
    for (const Case& c : cases) {
        for (bool before : {false, true}) {
            ZorvikTest::RuntimeHarness h;
            // Capture has to be on before the call whose message is looked for at the end of the
            // row.
            h.Log().SetCapture(true);
            Theatre t = MakeTheatre(h);
            // 0.3 is neither of the expected values, 0.75 and 0, so each row shows that the
            // ambient was written.
            t.probe->liveAmbientIntensity = 0.3f;
            t.probe->IgnoreBaseBake = before;
            // Waking switches both light groups off, so the "on before" state can only be set
            // after MakeTheatre.
            t.flatLights->SetActive(before);
            t.lights360->SetActive(before);
            t.control->EnableFakeLighting(c.enable, c.is360);
            const std::string what = std::string(c.enable ? "enable" : "disable") + (c.is360 ? " 360" : " flat") +
                                     (before ? ", lights and base bake on before" : ", off before");
            EXPECT_FLOAT_EQ(t.probe->liveAmbientIntensity, c.ambient) << what;
            // A negative entry expects the earlier value, otherwise 1 means true and 0 false. The
            // two light checks below read their columns the same way.
            EXPECT_EQ(t.probe->IgnoreBaseBake, c.ignoreBase < 0 ? before : c.ignoreBase == 1) << what;
            EXPECT_EQ(t.flatLights->activeSelf(), c.flat < 0 ? before : c.flat == 1) << what;
            EXPECT_EQ(t.lights360->activeSelf(), c.l360 < 0 ? before : c.l360 == 1) << what;
            h.ExpectLogged(std::string("TheatreControl.EnableFakeLighting enable ") + (c.enable ? "true" : "false") +
                           " is360 " + (c.is360 ? "true" : "false"));
        }
    }
}

// The steps build on each other in one theatre, so their order counts: each call starts from the
// meshes, overrides and probe flag that the one before it left.
TEST(TheatreControl, MeshesSwitchTheirSetUpAndHideTheOtherScreen) {
    ZorvikTest::RuntimeHarness h;
    Theatre t = MakeTheatre(h);
    // Set by hand so that the flat mesh, enabled further down, has a flag to clear.
    t.probe->IgnoreBaseBake = true;
    t.control->EnableMesh(true, true);
    EXPECT_TRUE(t.mesh360->activeSelf());
    EXPECT_FALSE(t.overrideFlat->activeSelf());
    EXPECT_TRUE(t.override360->activeSelf());
    EXPECT_TRUE(t.probe->IgnoreBaseBake) << "the 360 mesh leaves the probes as they are";

    t.control->EnableMesh(false, false);
    EXPECT_FALSE(t.meshFlat->activeSelf());
    EXPECT_TRUE(t.override360->activeSelf()) << "switching off touches nothing else";

    // Enabling flat mirrors the 360 case by hiding the other screen's override, but it also clears
    // the probes' base bake flag, which enabling 360 does not touch.
    t.control->EnableMesh(true, false);
    EXPECT_TRUE(t.meshFlat->activeSelf());
    EXPECT_FALSE(t.probe->IgnoreBaseBake);
    EXPECT_FALSE(t.override360->activeSelf());

    // The calls above left both overrides off, so they are shown again to give HideAllScreens
    // something to hide.
    t.overrideFlat->SetActive(true);
    t.override360->SetActive(true);
    t.control->HideAllScreens();
    EXPECT_FALSE(t.overrideFlat->activeSelf());
    EXPECT_FALSE(t.override360->activeSelf());
}

// The references to lights, meshes, overrides and probes are optional. This runs the four
// combinations of both switches, then the screen and seat calls with no library or local avatar
// made, and expects no errors in the log.
TEST(TheatreControl, ATheatreWithNothingSetSwitchesWithoutFault) {
    ZorvikTest::RuntimeHarness h;
    h.Log().SetCapture(true);
    TheatreControl* control = nullptr;
    h.Build([&] { control = Engine::GameObject::Create("Bare")->AddComponent<TheatreControl>(); });
    h.StepFrames(1);
    for (bool enable : {true, false})
        for (bool is360 : {true, false}) {
            control->EnableMesh(enable, is360);
            control->EnableFakeLighting(enable, is360);
        }
    control->HideAllScreens();
    control->EnableSeatMenus();
    h.ExpectNoErrors();
}

// The seats are reached through the library's current experience, its scene definition and the
// spawn points, whose centre transforms belong to the objects that carry the colliders. With own
// seat 2, seats 0, 1 and 3 are enabled.
TEST(TheatreControl, SeatMenusOfferEverySeatButTheLocalAvatarsOwn) {
    struct Case {
        int own;  // -1: no local avatar
        std::vector<bool> enabled;
    };
    // Seat 0 is included because it is a valid index and must not be taken for "no seat". The last
    // row needs the local avatar of the earlier rows to be gone along with their harness.
    const Case cases[] = {{2, {true, true, false, true}}, {0, {false, true, true, true}}, {-1, {true, true, true, true}}};
    for (const Case& c : cases) {
        ZorvikTest::RuntimeHarness h;
        std::vector<Engine::BoxCollider*> seats;
        TheatreControl* control = nullptr;
        h.Build([&] {
            auto* library = Engine::GameObject::Create("Library")->AddComponent<ExperienceLibrary>();
            auto* root = Engine::GameObject::Create("VideoBowl");
            auto* experience = root->AddComponent<Experience>();
            experience->experienceID = "VideoBowl";
            auto* data = Engine::GameObject::Create("SceneData");
            data->transform()->SetParent(root->transform(), false);
            auto* definition = data->AddComponent<SceneDefinition>();
            // Five seats, one more than the menus cover, so the last shows where the offer ends.
            for (int i = 0; i < 5; ++i) {
                auto* seat = Engine::GameObject::Create("Seat" + std::to_string(i));
                auto* box = seat->AddComponent<Engine::BoxCollider>();
                // Off at first, so a collider found enabled was switched on by EnableSeatMenus.
                box->enabled = false;
                seats.push_back(box);
                SpawnDefinition spawn;
                spawn.centerOfSpawnPoint = seat->transform();
                definition->spawnPoints.push_back(spawn);
            }
            experience->sceneDefinition = definition;
            library->currentExperience = experience;
            if (c.own >= 0) {
                auto* avatar = Engine::GameObject::Create("Avatar")->AddComponent<NetBehaviourAvatar>();
                avatar->m_mySeatingIndex = c.own;
                // The local avatar is static state, not part of the scene built here. Without this
                // call the avatar would exist but its seat would not count as the player's own.
                NetBehaviourAvatar::SetLocalInstance(avatar);
            }
            control = Engine::GameObject::Create("TheatreControl")->AddComponent<TheatreControl>();
        });
        h.StepFrames(1);
        control->EnableSeatMenus();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(seats[static_cast<std::size_t>(i)]->enabled, c.enabled[static_cast<std::size_t>(i)]) << "own seat " << c.own << ", seat " << i;
        EXPECT_FALSE(seats[4]->enabled) << "only the four seats are offered";
    }
}

// --- the movie camera ---

struct Cam {
    Engine::Camera* camera = nullptr;
    MovieCam* movie = nullptr;
};

// A null target leaves MovieCam to make its own. A caller that passes one keeps its own shared
// pointer to the same texture and can paint into it later.
Cam MakeCam(ZorvikTest::RuntimeHarness& h, std::shared_ptr<Engine::RenderTexture> target, bool doubleBuffer) {
    Cam c;
    h.Build([&] {
        auto* go = Engine::GameObject::Create("MovieCam");
        go->SetActive(false);
        c.camera = go->AddComponent<Engine::Camera>();
        // With nothing cleared, and nothing in the scene to draw, colours painted into the target
        // are still there when the next frame is read back.
        c.camera->clearFlags = Engine::CameraClearFlags::Nothing;
        c.camera->stereoTargetEye = Engine::StereoTargetEyeMask::None;
        c.camera->cullingMask = 1;
        c.camera->targetTexture = std::move(target);
        // Starts disabled so that a test can see MovieCam switch it on.
        c.camera->SetEnabled(false);
        c.movie = go->AddComponent<MovieCam>();
        c.movie->do_double_buffer = doubleBuffer;
        go->SetActive(true);
    });
    return c;
}

TEST(MovieCam, MakesItsOwnEightByEightTargetAddsTheMovieLayersAndEnablesTheCamera) {
    ZorvikTest::RuntimeHarness h;
    Cam c = MakeCam(h, nullptr, false);
    // Checked before any frame is stepped, so the target has to be made on waking.
    ASSERT_TRUE(c.camera->targetTexture);
    EXPECT_EQ(c.camera->targetTexture->width(), 8);
    EXPECT_EQ(c.camera->targetTexture->height(), 8);
    EXPECT_EQ(c.camera->targetTexture->depth(), 24);
    h.StepFrames(1);
    EXPECT_TRUE(c.camera->enabled());
    // The mask started as 1, and 0x8C01 is that bit plus 0x8C00, which is layers 10, 11 and 15.
    // The bit set beforehand has to survive.
    EXPECT_EQ(c.camera->cullingMask, 0x8C01);
    for (const auto& tile : c.movie->tiles) {
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->width(), 8);
        EXPECT_EQ(tile->mipmapCount(), 1);
        EXPECT_TRUE(tile->linear());
    }
    // Two separate textures, without which double buffering would read the tile it is writing.
    EXPECT_NE(c.movie->tiles[0], c.movie->tiles[1]);
}

TEST(MovieCam, AveragesTheRenderedFrameAndGivesTransparentBlackBelowSixtyFourPixels) {
    // The left half of each frame red 200 alpha 255, the right half green
    // 100, blue 50, alpha 55. Over 8 x 8 the mean is r 100, g 50, b 25,
    // a 155 (of 255); 4 x 4 is too small to average.
    struct Case {
        int side;
        Engine::Color expected;
    };
    const Case cases[] = {{8, Engine::Color(100 / 255.0f, 50 / 255.0f, 25 / 255.0f, 155 / 255.0f)},
                          {4, Engine::Color(0, 0, 0, 0)}};
    for (const Case& c : cases) {
        ZorvikTest::RuntimeHarness h;
        auto target = std::make_shared<Engine::RenderTexture>(c.side, c.side, 24);
        Cam cam = MakeCam(h, target, false);
        h.StepFrames(1);
        // White differs from both expected colours, so the all-zero result of the 4 x 4 case has
        // to be written and cannot be a leftover.
        cam.movie->AverageColour = Engine::Color(1, 1, 1, 1);
        const int half = c.side / 2;
        target->Face().FillRect(0, 0, half, c.side, Engine::Color32(200, 0, 0, 255));
        // The split runs left to right, so the first pixel is red and the last one green whichever
        // way up the rows are stored.
        target->Face().FillRect(half, 0, half, c.side, Engine::Color32(0, 100, 50, 55));
        h.StepFrames(1);
        EXPECT_NEAR(cam.movie->AverageColour.r, c.expected.r, 1e-5f) << c.side;
        EXPECT_NEAR(cam.movie->AverageColour.g, c.expected.g, 1e-5f) << c.side;
        EXPECT_NEAR(cam.movie->AverageColour.b, c.expected.b, 1e-5f) << c.side;
        EXPECT_NEAR(cam.movie->AverageColour.a, c.expected.a, 1e-5f) << c.side;
        // The 4 x 4 case passes this too: 16 pixels are too few for an average, yet the frame is
        // still copied into the tile.
        EXPECT_EQ(cam.movie->tilemap()->GetPixel32(0, 0), Engine::Color32(200, 0, 0, 255)) << c.side;
        EXPECT_EQ(cam.movie->tilemap()->UploadedPixels32().back(), Engine::Color32(0, 100, 50, 55))
            << "the tile was applied, " << c.side;
    }
}

TEST(MovieCam, DoubleBufferingLeavesTheTileNotJustWrittenAsTheTilemap) {
    ZorvikTest::RuntimeHarness h;
    auto target = std::make_shared<Engine::RenderTexture>(8, 8, 24);
    Cam c = MakeCam(h, target, true);
    h.StepFrames(1);
    const int before = c.movie->current_tile_index;
    target->Face().Fill(Engine::Color32(10, 20, 30, 255));
    // Taken before the step, this is the tile the coming frame writes into. Holding the pointer
    // lets it be read after the index has moved on.
    const auto written = c.movie->tilemap();
    h.StepFrames(1);
    EXPECT_NE(c.movie->current_tile_index, before);
    // The tilemap is now the other tile, while the new colour sits in the one just written, so a
    // reader of tilemap() sees an earlier frame. The fill is uniform, so any pixel would serve for
    // the last check.
    EXPECT_NE(c.movie->tilemap(), written);
    EXPECT_EQ(written->GetPixel32(3, 3), Engine::Color32(10, 20, 30, 255));
}

}  // namespace
