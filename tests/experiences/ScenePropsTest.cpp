// Scene props and effect scripts, each on its own object in one runtime
// (the runtime's random source has a fixed seed under the simulated clock).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "experiences/scene/FadeLensFlare.h"
#include "experiences/scene/HandleRocket.h"
#include "experiences/scene/MoveAroundScript.h"
#include "experiences/scene/RollingRoad.h"
#include "experiences/scene/SpaceJunk.h"
#include "experiences/scene/WaterTimer.h"
#include "experiences/scene/flickerUVSwapper.h"
#include "experiences/scene/pulsyColour.h"
#include "experiences/scene/pulsybox.h"
#include "experiences/scene/randomlyMoveAroundOrigin.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "support/RuntimeHarness.h"
#include "xr/fade/ScreenFade.h"

namespace {

using ZorvikTest::RuntimeHarness;
using Engine::GameObject;
using Engine::Vector3;

// Follows the junk through its states: 1 while it waits unseen, 2 once it is under way after
// reappearing, and 0 for the single frame after a hit, from which the next update goes back to 1
// and hides it.
TEST(SpaceJunk, HiddenAtItsStartXItReappearsAfterSixToFiftyNineSecondsAndARocketHitResetsIt) {
    RuntimeHarness h;
    Zorvik::SpaceJunk* junk = nullptr;
    Engine::MeshRenderer* rend = nullptr;
    Zorvik::HandleRocket* launcher = nullptr;
    GameObject *rocket = nullptr, *explosion = nullptr;
    h.Build([&] {
        auto* go = GameObject::Create("Junk");
        rend = go->AddComponent<Engine::MeshRenderer>();
        junk = go->AddComponent<Zorvik::SpaceJunk>();
        junk->startpos = {-100, 0, 0};
        junk->dir = {20, 0, 0};
        rocket = GameObject::Create("Rocket");
        explosion = GameObject::Create("Explosion");
        launcher = GameObject::Create("Launcher")->AddComponent<Zorvik::HandleRocket>();
    });
    h.StepFrames(1);
    ASSERT_EQ(junk->state, 1);
    EXPECT_FALSE(rend->enabled);
    EXPECT_FALSE(rocket->activeSelf());
    EXPECT_FALSE(explosion->activeSelf());
    const double hiddenAt = Engine::Time::time();
    // The limit is 61 seconds' worth of frames, a little over the longest wait of 59 s, so a junk
    // that stays hidden fails here and does not run on.
    ASSERT_TRUE(h.RunUntil([&] { return rend->enabled; }, 60 * 61));
    const double hidden = Engine::Time::time() - hiddenAt;
    EXPECT_GE(hidden, 6.0);
    // Two frames of slack, because the start and the end of the wait are both seen at frame
    // boundaries.
    EXPECT_LE(hidden, 59.0 + 2 * RuntimeHarness::kFrame);
    // In the frame it reappears it is still at its start x; the movement along dir comes
    // afterwards.
    EXPECT_FLOAT_EQ(junk->transform()->localPosition().x, -100.0f);

    h.StepFrames(30);
    ASSERT_EQ(junk->state, 2);
    Engine::Transform* start = GameObject::Create("Start")->transform();
    // The rocket starts where the junk already is, so it has no distance to cover and the hit
    // falls in the very next frame.
    start->SetPosition(junk->transform()->position());
    launcher->Launch(start, junk->gameObject());
    EXPECT_TRUE(launcher->IsActive());
    h.StepFrames(1);
    EXPECT_FALSE(launcher->IsActive());
    EXPECT_TRUE(explosion->activeSelf());
    EXPECT_EQ(junk->state, 0) << "back to state 0 at once";
    h.StepFrames(1);
    EXPECT_EQ(junk->state, 1);
    EXPECT_FALSE(rend->enabled);
}

// Each later row changes one thing from the first, which does move, so a road that stands still
// can be put down to that one change.
TEST(RollingRoad, DoesNothingWithAnEmptyNameAMissingSegmentOrTwoSegmentsAtOneZ) {
    struct Case {
        const char* name;
        // The name given to the script for its third segment. The object in the scene is called
        // Road3 in every case, so any other text finds nothing.
        const char* third;
        // Where Road2 stands on z. Road1 is at 0, so a 0 here leaves no distance between the first
        // two segments.
        float secondZ;
        bool moves;
    };
    const Case cases[] = {
        {"all there", "Road3", 10, true},
        {"empty name", "", 10, false},
        {"missing segment", "NoSuchRoad", 10, false},
        {"two at one z", "Road3", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new runtime for each case, so that the segments of the case before cannot be found by
        // name.
        RuntimeHarness h;
        GameObject* first = nullptr;
        h.Build([&] {
            first = GameObject::Create("Road1");
            GameObject::Create("Road2")->transform()->SetPosition({0, 0, c.secondZ});
            GameObject::Create("Road3")->transform()->SetPosition({0, 0, 20});
            auto* road = GameObject::Create("Roads")->AddComponent<Zorvik::RollingRoad>();
            road->roadName = "Road1";
            road->roadName2 = "Road2";
            road->roadName3 = c.third;
            road->roadSpeed = 6;
        });
        // Thirty frames are half a second, so a speed of 6 rolls the road 3 units towards negative
        // z. The tolerance of 0.15 is one and a half frames' travel, while a road that must not
        // move is compared exactly.
        h.StepFrames(30);
        const float z = first->transform()->position().z;
        if (c.moves)
            EXPECT_NEAR(z, -3.0f, 0.15f);
        else
            EXPECT_EQ(z, 0.0f);
    }
}

// The segments stand 10 apart, so at speed 6 the first jump comes after about 1.7 s and a second
// would come after about 3.3 s. Measuring at 2.5 s keeps well clear of both: -15 + 10 = -5.
TEST(RollingRoad, ASegmentJumpsForwardOneSegmentAfterRollingItsLength) {
    RuntimeHarness h;
    GameObject* first = nullptr;
    h.Build([&] {
        first = GameObject::Create("Road1");
        GameObject::Create("Road2")->transform()->SetPosition({0, 0, 10});
        GameObject::Create("Road3")->transform()->SetPosition({0, 0, 20});
        auto* road = GameObject::Create("Roads")->AddComponent<Zorvik::RollingRoad>();
        road->roadName = "Road1";
        road->roadName2 = "Road2";
        road->roadName3 = "Road3";
        road->roadSpeed = 6;
    });
    h.StepSeconds(2.5);
    // 15 units rolled: one jump of 10 back towards the start
    EXPECT_NEAR(first->transform()->position().z, -5.0f, 0.2f);
}

// State 1 is the way out and state 2 the way back. The path runs towards negative x, for which the
// mover turns to 270 degrees; returning towards positive x it turns to 90.
TEST(MoveAroundScript, FacesTwoSeventyAlongDirAndNinetyOnTheWayBack) {
    RuntimeHarness h;
    Zorvik::MoveAroundScript* mover = nullptr;
    h.Build([&] {
        mover = GameObject::Create("Boat")->AddComponent<Zorvik::MoveAroundScript>();
        mover->startpos = {0, 0, 0};
        mover->endpos = {-5, 0, 0};
        mover->dir = {-5, 0, 0};
    });
    h.StepFrames(10);
    EXPECT_EQ(mover->state, 1);
    EXPECT_NEAR(mover->transform()->localEulerAngles().y, 270.0f, 0.01f);
    EXPECT_LT(mover->transform()->localPosition().x, 0.0f);
    // Stops in the first frame that shows state 2; the 200 frames are just an upper limit.
    ASSERT_TRUE(h.RunUntil([&] { return mover->state == 2; }, 200));
    h.StepFrames(10);
    EXPECT_NEAR(mover->transform()->localEulerAngles().y, 90.0f, 0.01f);
    // Taken once the mover is on its way back, so a single further frame must already increase x.
    const float x = mover->transform()->localPosition().x;
    h.StepFrames(1);
    EXPECT_GT(mover->transform()->localPosition().x, x) << "moving back";
}

TEST(flickerUVSwapper, ReachesANewTargetInEightFramesAtTheDefaultSpeed) {
    RuntimeHarness h;
    Zorvik::flickerUVSwapper* flicker = nullptr;
    std::shared_ptr<Engine::Material> shared = std::make_shared<Engine::Material>("Neon");
    h.Build([&] {
        auto* go = GameObject::Create("Sign");
        go->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(shared);
        flicker = go->AddComponent<Zorvik::flickerUVSwapper>();
        // Both ends are equal, so the random draw has one possible result and the target is
        // exactly 0.5.
        flicker->flickerRange = {0.5f, 0.5f};
        flicker->OnRange = {10, 10};
    });
    h.StepFrames(1);  // the first frame picks the target
    ASSERT_FLOAT_EQ(flicker->trgVal, 0.5f);
    // One frame to pick the target and seven steps leave the value short of it; the eighth step
    // lands on it exactly, without overshooting. A property that was missing would read as 0 and
    // pass the first check, but fail the second.
    h.StepFrames(7);
    EXPECT_LT(flicker->mat->GetFloat("_OffOn").value_or(0), 0.5f);
    h.StepFrames(1);
    EXPECT_FLOAT_EQ(flicker->mat->GetFloat("_OffOn").value_or(0), 0.5f);
}

// With a range of 0 on z, every one of the 600 frames must have z at exactly 0, while x and y are
// free to drift. The first frame that breaks this ends the test.
TEST(randomlyMoveAroundOrigin, AnAxisWithRangeZeroStaysAtZero) {
    RuntimeHarness h;
    Zorvik::randomlyMoveAroundOrigin* drift = nullptr;
    h.Build([&] {
        drift = GameObject::Create("Mote")->AddComponent<Zorvik::randomlyMoveAroundOrigin>();
        drift->Range = {2, 2, 0};
        drift->TimerForMove = {5, 20};
    });
    h.StepFrames(1);  // placed when it starts
    float maxStep = 0;
    // Read after the script has placed the object, so that the jump to its first position is not
    // measured as a step.
    Vector3 last = drift->transform()->localPosition();
    for (int i = 0; i < 600; ++i) {
        h.StepFrames(1);
        const Vector3 now = drift->transform()->localPosition();
        ASSERT_EQ(now.z, 0.0f) << "frame " << i;
        maxStep = std::max(maxStep, std::fabs(now.x - last.x));
        last = now;
    }
    // Shows that the object was given a direction in x or y; without this, one that never moved
    // would pass the other checks too.
    EXPECT_GT(std::fabs(drift->Dir.x) + std::fabs(drift->Dir.y), 0.0f);
    EXPECT_LE(maxStep, 0.0102f) << "about 0.01 per step at most";
}

// The script counts up in its time field and deactivates the object at five seconds. The ring is
// still there at 4.9 s and gone at 5.1 s.
TEST(WaterTimer, ARingLivesFiveSecondsUnlessASplashResetsIt) {
    RuntimeHarness h;
    Zorvik::WaterTimer* ring = nullptr;
    h.Build([&] { ring = GameObject::Create("Ring")->AddComponent<Zorvik::WaterTimer>(); });
    h.StepSeconds(4.9);
    EXPECT_TRUE(ring->gameObject()->activeSelf());
    h.StepSeconds(0.2);
    EXPECT_FALSE(ring->gameObject()->activeSelf());

    // The count stopped at about five seconds when the ring went out, so reviving it means setting
    // time back as well as activating the object.
    ring->gameObject()->SetActive(true);
    ring->time = 0;
    h.StepSeconds(3);
    ring->time = 0;  // a new splash
    // Seven seconds have passed since the ring came back, more than its life, but just four since
    // the last reset.
    h.StepSeconds(4);
    EXPECT_TRUE(ring->gameObject()->activeSelf());
}

// Brightness is scaled by one minus the fade's alpha, 0.8 x 0.5 = 0.4. The colour is not scaled:
// at half fade it is already zero in all four channels, alpha included.
TEST(FadeLensFlare, AtFadeAlphaHalfTheFlareHasHalfItsBrightnessAndNoColour) {
    RuntimeHarness h;
    Engine::LensFlare* flare = nullptr;
    Zorvik::ScreenFade* fade = nullptr;
    h.Build([&] {
        fade = GameObject::Create("Fade")->AddComponent<Zorvik::ScreenFade>();
        auto* go = GameObject::Create("Sun");
        flare = go->AddComponent<Engine::LensFlare>();
        flare->brightness = 0.8f;
        flare->color = {1, 0.5f, 0.25f, 1};
        go->AddComponent<Zorvik::FadeLensFlare>();
    });
    h.StepFrames(1);
    EXPECT_FLOAT_EQ(flare->brightness, 0.8f);
    EXPECT_FLOAT_EQ(flare->color.g, 0.5f);
    Zorvik::ScreenFade::Add(std::make_shared<Zorvik::Fader>(0.5f));
    // Called by hand so that the fade's alpha is 0.5 before the next frame, in which the flare
    // takes it up.
    fade->CombineFaders();
    ASSERT_FLOAT_EQ(fade->GetCurrentAlpha(), 0.5f);
    h.StepFrames(1);
    EXPECT_FLOAT_EQ(flare->brightness, 0.4f);
    EXPECT_EQ(flare->color, Engine::Color(0, 0, 0, 0));
}

// Red at 0 to blue at 1: the colour at time t is (1 - t, 0, t).
Engine::Gradient RedToBlue() {
    Engine::Gradient g;
    // The second key list is left empty; ExpectAt looks at red and blue alone.
    g.SetKeys({{Engine::Color(1, 0, 0, 1), 0}, {Engine::Color(0, 0, 1, 1), 1}}, {});
    return g;
}

void ExpectAt(const Engine::Material& mat, const char* property, float t, const char* when) {
    // A missing property turns into -1, which is outside the range of the gradient and so fails
    // both checks below for any t from 0 to 1.
    const Engine::Color c = mat.GetColor(property).value_or(Engine::Color(-1, -1, -1, -1));
    EXPECT_NEAR(c.r, 1 - t, 0.02f) << property << " " << when;
    EXPECT_NEAR(c.b, t, 0.02f) << property << " " << when;
}

// The gradient position is speed times elapsed time, with whole cycles dropped. At 2.2 s a speed
// of 0.5 gives 1.1, which wraps to 0.1, while 0.25 gives 0.55 and has not wrapped yet.
TEST(pulsyColourAndpulsybox, CycleTheirGradientsAtTheirOwnSpeedsAndWrapPastOne) {
    RuntimeHarness h;
    Engine::MeshRenderer *single = nullptr, *box = nullptr;
    h.Build([&] {
        auto* a = GameObject::Create("Pulse");
        single = a->AddComponent<Engine::MeshRenderer>();
        auto* pulse = a->AddComponent<Zorvik::pulsyColour>();
        pulse->side = RedToBlue();
        pulse->speed = 0.5f;
        auto* b = GameObject::Create("Box");
        box = b->AddComponent<Engine::MeshRenderer>();
        auto* two = b->AddComponent<Zorvik::pulsybox>();
        // Both sides share one gradient, so a difference between _Colour1 and _Colour2 can come
        // from the speeds alone.
        two->leftSide = two->rightSide = RedToBlue();
        two->leftSpeed = 0.25f;
        two->rightSpeed = 0.5f;
    });
    h.StepFrames(60);  // 1 s
    ExpectAt(single->material(), "_Colour1", 0.5f, "after 1 s");
    ExpectAt(box->material(), "_Colour1", 0.25f, "after 1 s");
    ExpectAt(box->material(), "_Colour2", 0.5f, "after 1 s");
    h.StepFrames(72);  // 2.2 s: the faster ones have passed 1 and wrapped
    ExpectAt(single->material(), "_Colour1", 0.1f, "after 2.2 s");
    ExpectAt(box->material(), "_Colour1", 0.55f, "after 2.2 s");
    ExpectAt(box->material(), "_Colour2", 0.1f, "after 2.2 s");
}

// Each script holds a shared pointer to its material, so the material outlives the renderer it
// came from and can still be written to.
TEST(MaterialScripts, KeepTheirMaterialWhenTheRendererIsDestroyed) {
    for (int kind : {0, 1}) {
        SCOPED_TRACE(kind == 0 ? "flickerUVSwapper" : "WaterTimer");
        RuntimeHarness h;
        Engine::MeshRenderer* rend = nullptr;
        Zorvik::flickerUVSwapper* flicker = nullptr;
        Zorvik::WaterTimer* ring = nullptr;
        h.Build([&] {
            auto* go = GameObject::Create("Prop");
            rend = go->AddComponent<Engine::MeshRenderer>();
            rend->material();
            if (kind == 0)
                flicker = go->AddComponent<Zorvik::flickerUVSwapper>();
            else
                ring = go->AddComponent<Zorvik::WaterTimer>();
        });
        // Lets the script start and take hold of the material while the renderer still exists.
        h.StepFrames(2);
        // Takes effect within the call, so the frames that follow run without a renderer. The rend
        // pointer must not be used after this.
        Engine::Object::DestroyImmediate(rend);
        h.StepFrames(20);  // the scripts go on writing into the material they hold
        // Just the script made for this kind is non-null, and the conditional reads through that
        // one alone.
        const std::shared_ptr<Engine::Material>& mat = kind == 0 ? flicker->mat : ring->mat;
        ASSERT_TRUE(mat);
        EXPECT_TRUE(mat->GetFloat(kind == 0 ? "_OffOn" : "_AnimTime").has_value());
    }
}

}  // namespace
