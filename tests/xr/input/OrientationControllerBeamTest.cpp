// The pointing controller's beam and reticule: where the ray stops (layers
// 5 and 9, only 5 with a pane open unless the system menu is forced), the
// beam's shape and draw queue, its idle time-out and return on a turn, the
// platform's own beam switch, and the reticule's fade when nothing is hit.

#include <gtest/gtest.h>

#include "menus/SystemMenu.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/math/Mathf.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "ui/panes/UIStack.h"
#include "xr/head/Head.h"
#include "xr/input/OrientationControllerRig.h"

namespace {

using OrientationTest::Rig;
using Zorvik::OrientationController;

Engine::LineRenderer* Beam(Rig& r) { return r.oc->laser.get(); }
bool ReticuleShown(Rig& r) { return r.oc->reticule->gameObject()->activeSelf(); }

TEST(OrientationControllerBeam, TheRayStopsAtLayersFiveAndNineAndOnlyFiveWithAPaneOpen) {
    Rig r;
    r.Settle();
    ASSERT_TRUE(r.Pointing());
    // Walls are 0.1 m thick and placed by their centre, so the ray meets the near face 0.05 m
    // earlier: 2 gives 1.95 and 4 gives 3.95. The layer-8 wall stands nearest of all and would
    // give 0.95 if it counted.
    Engine::GameObject* near9 = r.Wall(2, 9);
    Engine::GameObject* far5 = r.Wall(4, 5);
    r.Wall(1, 8);  // another layer is never hit
    struct Case {
        const char* what;
        bool paneOpen;
        bool forced;
        Engine::GameObject* hit;
        float depth;
    };
    const Case cases[] = {
        {"no pane: the nearer layer-9 wall", false, false, near9, 1.95f},
        {"a pane open: layer 5 only", true, false, far5, 3.95f},
        {"a pane open, the system menu forced: 5 and 9", true, true, near9, 1.95f},
    };
    Engine::GameObject* pane = Engine::GameObject::Create("Pane");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Zorvik::UIStack* stack = Zorvik::UIStack::instance();
        // Nothing pops the pane again, so the case without one has to come first; the third case
        // reuses the pane pushed by the second.
        if (c.paneOpen && !stack->IsActive()) stack->Push(pane);
        Zorvik::SystemMenu::instance()->m_forceActive = c.forced;
        // The current depth is smoothed towards the target depth, so a single frame would not be
        // enough for both to agree.
        r.h.StepFrames(10);
        EXPECT_EQ(r.oc->currentHit.get(), c.hit);
        EXPECT_NEAR(r.oc->depth, c.depth, 1e-3);
        EXPECT_NEAR(r.oc->currentDepth, c.depth, 1e-3) << "the smoothed depth has caught up";
        EXPECT_TRUE(ReticuleShown(r));
        EXPECT_NEAR(r.oc->reticule->position().z, r.pad.position.z + c.depth, 1e-3) << "the reticule sits where the ray stops";
    }
}

TEST(OrientationControllerBeam, TheBeamIsShortAndTaperedAndDrawnOverTheScene) {
    struct Case {
        float wall;
        float end;
    };
    // The wall at 0.3 has its face at 0.25, short of the limit, so the beam ends there. The one at
    // 3 is hit at 2.95, and the beam is cut to 0.45.
    for (const Case c : {Case{0.3f, 0.25f}, Case{3, 0.45f}}) {
        SCOPED_TRACE(c.wall);
        Rig r;
        r.Settle();
        r.Wall(c.wall, 5);
        r.h.StepFrames(10);
        Engine::LineRenderer* beam = Beam(r);
        ASSERT_TRUE(beam);
        EXPECT_TRUE(beam->enabled);
        EXPECT_FLOAT_EQ(beam->startWidth, 0.01f);
        EXPECT_FLOAT_EQ(beam->endWidth, 0.001f);
        EXPECT_EQ(beam->sharedMaterial()->renderQueue, 4001);
        EXPECT_EQ(beam->GetPosition(0), r.pad.position) << "the platform's position overrides the arm model";
        EXPECT_NEAR(beam->GetPosition(1).z, r.pad.position.z + c.end, 1e-3) << "up to the wall, at most 0.45 m";
        // The end is as high as the start: the platform's -15 degrees cancel the beam's own
        // 15-degree tilt.
        EXPECT_NEAR(beam->GetPosition(1).y, 1.0f, 1e-4);
    }
}

TEST(OrientationControllerBeam, TheArmModelHoldsTheHandBelowAndInFrontOnTheUsersSide) {
    for (bool left : {false, true}) {
        SCOPED_TRACE(left ? "left hand" : "right hand");
        Rig r;
        // With the override on, which is the script's default, the platform's fixed position would
        // replace the arm model's.
        r.pad.overridePosition = false;
        r.pad.left = left;
        r.Settle();
        const Engine::Vector3 hand = r.oc->ControllerPivot->transform()->localPosition();
        EXPECT_NEAR(hand.x, left ? -0.25f : 0.25f, 1e-5);
        EXPECT_NEAR(hand.y, -0.45f, 1e-5);
        EXPECT_NEAR(hand.z, 0.2f, 1e-5);
        // The controller object itself sits at the head, so the pivot's local position is the
        // hand's offset from the head. Only its sideways part changes sign with the hand.
        EXPECT_EQ(r.oc->transform()->position(), Zorvik::Head::instance()->transform()->position());
    }
}

TEST(OrientationControllerBeam, NothingHitFadesTheReticuleAtItsLastDepth) {
    Rig r;
    r.Settle();
    Engine::GameObject* wall = r.Wall(3, 5);
    r.h.StepFrames(10);
    ASSERT_TRUE(ReticuleShown(r));
    // Removed at once rather than at the end of a frame, so the very next ray already finds
    // nothing.
    Engine::Object::DestroyImmediate(wall);
    r.h.StepFrames(1);
    EXPECT_TRUE(r.oc->reticuleFading);
    EXPECT_NEAR(r.oc->depth, 2.95f, 1e-3) << "the last hit's distance";
    // Alpha 1 falls by 4 a second: gone after a quarter second.
    r.h.StepSeconds(0.2);
    EXPECT_TRUE(ReticuleShown(r));
    // After 0.2 s alpha is about 1 - 4 * 0.2 = 0.2, faint but still shown. Another 0.1 s takes it
    // past zero, which hides the reticule and ends the fade.
    EXPECT_LT(r.oc->reticuleAlpha, 0.3f);
    r.h.StepSeconds(0.1);
    EXPECT_FALSE(ReticuleShown(r));
    EXPECT_FALSE(r.oc->reticuleFading);
}

TEST(OrientationControllerBeam, AStillControllerLosesItsBeamAfterTwoSecondsAndATurnBringsItBack) {
    Rig r;
    r.Settle();
    // The idle time is measured from here, because a visible reticule keeps the beam on. 1.9 s
    // stays inside the two seconds, and 0.2 s more makes 2.1.
    ASSERT_TRUE(r.h.RunUntil([&] { return !ReticuleShown(r); }, 60)) << "nothing hit: no reticule";
    Engine::LineRenderer* beam = Beam(r);
    ASSERT_TRUE(beam->enabled);
    r.h.StepSeconds(1.9);
    EXPECT_TRUE(beam->enabled) << "still within the time-out";
    r.h.StepSeconds(0.2);
    EXPECT_FALSE(beam->enabled);

    // Turns in one frame, radians about y: below the threshold nothing, above it the beam.
    struct Turn {
        float rad;
        bool shows;
    };
    float yaw = 0;
    // The two small turns add up to 0.08, more than the third turn alone, yet show nothing: each
    // frame's turn is judged by itself and slow drift does not accumulate.
    for (const Turn t : {Turn{0.04f, false}, Turn{0.04f, false}, Turn{0.06f, true}}) {
        yaw += t.rad;
        r.pad.orientation = Engine::Quaternion::Euler(-15, yaw * Engine::Mathf::Rad2Deg, 0);
        r.h.StepFrames(1);
        EXPECT_EQ(beam->enabled, t.shows) << t.rad;
    }
    // Kept moving, it stays; a shown reticule holds it too.
    r.h.StepSeconds(1.5);
    // The orientation has not changed since the last turn, but that turn restarted the time-out
    // and 1.5 s is less than two.
    EXPECT_TRUE(beam->enabled);
}

TEST(OrientationControllerBeam, APlatformThatSwitchesTheBeamItselfIsFollowedExactly) {
    Rig r;
    r.pad.overrideLaser = true;
    r.Settle();
    Engine::LineRenderer* beam = Beam(r);
    // Each state is held for 3 s with a motionless controller, longer than the idle time-out, so
    // the beam staying on in the middle step shows that the time-out is not applied.
    for (bool on : {false, true, false}) {
        r.pad.laserEnabled = on;
        r.h.StepSeconds(3);  // no time-out, no movement rule
        EXPECT_EQ(beam->enabled, on);
    }
}

}  // namespace
