// The scene placement through the real reality switch, AR support and the
// head's body: the size from the plane's distance and the field of view,
// pinch and swipe through real touches, the approach (scale first, then
// position and turn) until the anchor sits on the environment centre, the
// parked body, deferred requests, and a scene that never moves.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ar/ARPlacementWorld.h"
#include "foundation/EventHandlers.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "platform/input/InputDevice.h"
#include "platform/math/Quaternion.h"

namespace {

using ARTest::ARPlacementWorld;
using Engine::Quaternion;
using Engine::Vector2;
using Engine::Vector3;

// Copies a transform's world position, rotation and world scale by value at construction, so a
// Pose taken early stays as it was while the transform it came from goes on changing.
struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    explicit Pose(const Engine::Transform* t) : position(t->position()), rotation(t->rotation()), scale(t->lossyScale()) {}
};

// Compares with plain equality and no tolerance, because it is used for a transform nothing may
// touch: even a write that lands back within rounding of the old value should fail.
void ExpectSamePose(const Pose& a, const Pose& b) {
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.rotation, b.rotation);
    EXPECT_EQ(a.scale, b.scale);
}

// The table pins a linear ramp held at both ends: 0.35 m gives 1, 13 m gives 42.5, and the
// midpoint 6.675 m gives the midpoint 21.75. Nearer or further planes keep the end values. The
// target scale is 0.1 * multiplier * fov / 60, so 13 m at fov 45 gives 0.1 * 42.5 * 0.75 = 3.1875.
TEST(ARScenePlacement, ThePlaneDistanceAndFieldOfViewGiveTheMultiplierAndTargetScale) {
    struct Case {
        float metres, fov, multiplier, targetScale;
    };
    const Case cases[] = {
        {0.35f, 60, 1, 0.1f},        {0.2f, 60, 1, 0.1f},      {13, 60, 42.5f, 4.25f},
        {20, 60, 42.5f, 4.25f},      {6.675f, 60, 21.75f, 2.175f}, {0.35f, 45, 1, 0.075f},
        {13, 45, 42.5f, 3.1875f},    {6.675f, 45, 21.75f, 1.63125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.metres << " m at fov " << c.fov);
        // A fresh world for each row, since a multiplier can be carried from one alignment to the
        // next when the surface is the same.
        ARPlacementWorld w;
        w.EnterAR();
        // Must come after EnterAR, which sets the mono camera's field of view to 60 and would
        // overwrite the row's value.
        w.camera()->fieldOfView = c.fov;
        w.scene().syncSceneToARPlane(w.PlaneAhead(c.metres), false);
        EXPECT_NEAR(w.scene().DistanceScale, c.metres, 1e-3f);
        EXPECT_NEAR(w.scene().ManualMultiplier(), c.multiplier, 1e-3f);
        EXPECT_NEAR(w.scene().TargetScale, c.targetScale, 1e-4f);
    }
}

TEST(ARScenePlacement, AnAlignmentBringsTheAnchorOntoTheCentreByMovingOnlyTheBody) {
    ARPlacementWorld w;
    // Taken before AR is entered, so the comparison at the end covers the switch and the parking
    // of the body as well as the alignment itself.
    const Pose rootBefore(w.root->transform());
    w.EnterAR();
    auto plane = w.PlaneAhead(2, 1);
    w.scene().syncSceneToARPlane(plane, false);
    const float target = w.scene().TargetScale;

    // The scale comes first: the body does not turn until it is within 0.001.
    const Quaternion startRotation = w.body()->rotation();
    // The predicate doubles as a per-frame probe: while the scale is still approaching it counts
    // the frame and compares the body's rotation with the starting one. The count must exceed 5 so
    // that a scale which jumped straight to its target cannot pass as an approach.
    int scaleFrames = 0;
    bool turnedEarly = false;
    ASSERT_TRUE(w.h.RunUntil(
        [&] {
            if (!w.scene().scaleSynced()) {
                ++scaleFrames;
                if (Quaternion::Angle(w.body()->rotation(), startRotation) > 1e-3f) turnedEarly = true;
            }
            return w.scene().isSynced();
        },
        600));
    EXPECT_GT(scaleFrames, 5);
    EXPECT_FALSE(turnedEarly);
    EXPECT_FLOAT_EQ(w.scene().CurrentScale, target);
    // The environment keeps its size, so making it look larger means shrinking the body that
    // carries the camera: the body's scale is the inverse of the scene's.
    EXPECT_NEAR(w.body()->localScale().x, 1 / target, 1e-3f) << "k = 1 / CurrentScale";
    EXPECT_LT(Vector3::Distance(plane->m_anchor_transform->position(), w.floor->position()), 0.01f);

    // Seen from the centre the camera lies along the environment's x axis.
    Vector3 toCamera = w.rig()->position() - w.floor->position();
    // Dropping the height leaves the heading alone, so a camera above the floor point does not add
    // to the angle.
    toCamera.y = 0;
    EXPECT_LT(Vector3::Angle(toCamera, w.floor->right()), 0.5f);
    // The body only turned about the vertical.
    EXPECT_NEAR(Vector3::Angle(w.body()->up(), Vector3::up), 0, 0.01f);
    ExpectSamePose(Pose(w.root->transform()), rootBefore);

    // Synced, the scene stays still and the cached test holds.
    const Vector3 body = w.body()->position();
    // The body's position is compared exactly afterwards: once synced, the approach must stop
    // writing to it, or tiny steps would show as drift.
    w.h.StepFrames(10);
    EXPECT_TRUE(w.scene().isSynced());
    EXPECT_EQ(w.body()->position(), body);
}

TEST(ARScenePlacement, TheFirstAlignmentStartsFromTheRealBodyAtSevenAndAHalfAndLaterOnesUseTen) {
    ARPlacementWorld w;
    w.EnterAR();
    // Set after EnterAR, which parks the body elsewhere. The odd position shows that the first
    // alignment reads where the body is now, not where it was parked. The checks below run before
    // a frame is stepped, so the approach has not moved anything yet.
    w.body()->SetPosition(Vector3(7, 8, 9));
    w.scene().syncSceneToARPlane(w.PlaneAhead(1), false);
    EXPECT_FLOAT_EQ(w.scene().SyncSpeed, 7.5f);
    EXPECT_EQ(w.scene().BodySync()->position(), Vector3(7, 8, 9));
    EXPECT_EQ(w.scene().CurrentPosition, Vector3(7, 8, 9));
    w.h.StepFrames(5);
    w.scene().syncSceneToARPlane(w.PlaneAhead(3), false);
    EXPECT_FLOAT_EQ(w.scene().SyncSpeed, 10);
    // Realigning to the plane already held counts as a later alignment too, so it keeps speed 10
    // and does not fall back to the first one's 7.5.
    w.scene().realignSceneToCurrentPlane(false);
    EXPECT_FLOAT_EQ(w.scene().SyncSpeed, 10);
}

TEST(ARScenePlacement, AParkedBodyStandsStillFarAwayWithClipPlanesAThousandTimesFurther) {
    ARPlacementWorld w;
    const Vector2 planes = w.scene().InitialMonoCameraPlanes();
    w.EnterAR();
    // Target and current scale differ while parked, 0.002 against 0.001, so it is the speed of 0
    // that holds the body still. The current scale gives the body's size: 1 / 0.001 = 1000.
    EXPECT_EQ(w.scene().TargetPosition, Vector3(500, -500, 500));
    EXPECT_FLOAT_EQ(w.scene().TargetScale, 0.002f);
    EXPECT_FLOAT_EQ(w.scene().CurrentScale, 0.001f);
    EXPECT_FLOAT_EQ(w.scene().SyncSpeed, 0);
    const Vector3 parked = w.body()->position();
    EXPECT_NEAR(w.body()->localScale().x, 1000, 1e-2f);
    w.h.StepFrames(60);
    EXPECT_EQ(w.body()->position(), parked) << "nothing moves before the first alignment";
    EXPECT_FLOAT_EQ(w.scene().CurrentScale, 0.001f);
    // The clip planes grow with the body's scale of 1000; x is the near plane and y the far one.
    // Planes left at their old distances would not match a camera whose own space is a thousand
    // times larger.
    EXPECT_FLOAT_EQ(w.camera()->nearClipPlane, planes.x * 1000);
    EXPECT_FLOAT_EQ(w.camera()->farClipPlane, planes.y * 1000);
}

TEST(ARScenePlacement, AnInstantAlignmentHasItsScaleInTheSameFrameAndApproachesTheRest) {
    ARPlacementWorld w;
    w.EnterAR();
    w.scene().syncSceneToARPlane(w.PlaneAhead(2), true);
    EXPECT_FLOAT_EQ(w.scene().CurrentScale, w.scene().TargetScale);
    // No frame has been stepped since the call. At 2 m and fov 60 the multiplier is 1 + 41.5 * (2
    // - 0.35) / 12.65, about 6.413, so the scale is about 0.641 and the body's about 1.56.
    EXPECT_NEAR(w.body()->localScale().x, 1 / w.scene().TargetScale, 1e-3f);
    EXPECT_FALSE(w.scene().isSynced());
    EXPECT_TRUE(w.h.RunUntil([&] { return w.scene().isSynced(); }, 600));
}

// Two fingers down, then each moved by its own offset in one frame.
void TwoFingers(ARPlacementWorld& w, Vector2 a, Vector2 b, Vector2 moveA, Vector2 moveB) {
    Engine::InputDevice& device = Engine::InputDevice::Instance();
    device.TouchDown(0, a);
    device.TouchDown(1, b);
    // Lets both touches be seen as down before they move. The two moves then arrive in one frame,
    // so the gesture is read as a single change of spacing or centre, not as one finger moving
    // while the other rests.
    w.h.StepFrames(1);
    device.TouchMove(0, a + moveA);
    device.TouchMove(1, b + moveB);
    w.h.StepFrames(2);
    device.TouchUp(0);
    device.TouchUp(1);
    w.h.StepFrames(1);
}

// The rate depends on the distance: 100 px adds 0.3 at 0.35 m (0.003 per pixel) but takes 3 off at
// 13 m (0.03 per pixel). The other two rows push past an end of the range and stay at 42.5 and 1.
TEST(ARScenePlacement, APinchChangesTheMultiplierAtItsRateAndKeepsItForTheSamePlane) {
    struct Case {
        float metres, spread, multiplier;
    };
    const Case cases[] = {{0.35f, 100, 1.3f}, {13, 100, 42.5f}, {13, -100, 39.5f}, {0.35f, -100, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.metres << " m, " << c.spread << " px");
        ARPlacementWorld w;
        w.EnterAR();
        auto plane = w.PlaneAhead(c.metres);
        w.scene().syncSceneToARPlane(plane, true);
        // The fingers start 200 px apart and each takes half the spread in opposite directions, so
        // their centre stays put and no swipe is mixed in: a spread of 100 ends at 300 px.
        TwoFingers(w, Vector2(800, 500), Vector2(1000, 500), Vector2(-c.spread / 2, 0), Vector2(c.spread / 2, 0));
        EXPECT_NEAR(w.scene().ManualMultiplier(), c.multiplier, 1e-3f);
        EXPECT_NEAR(w.scene().TargetScale, 0.1f * c.multiplier, 1e-3f);
        // The same surface again keeps the pinched size; another one resets it.
        const float pinched = w.scene().ManualMultiplier();
        // A new ARPlane object around the same root and anchor transforms, so recognising the
        // surface cannot rest on the object's identity. In the first row a reset would bring 1.3
        // back to 1.
        w.scene().syncSceneToARPlane(std::make_shared<Zorvik::ARPlane>(Vector2(), plane->m_root_transform.get(),
                                                                       plane->m_anchor_transform.get(),
                                                                       Vector2(1, 1), nullptr),
                                     false);
        EXPECT_FLOAT_EQ(w.scene().ManualMultiplier(), pinched);
    }
}

TEST(ARScenePlacement, ASwipeTurnsByMinusAThirdDegreePerPixelAndTheAngleSurvivesNewPlanes) {
    ARPlacementWorld w;
    w.EnterAR();
    w.scene().syncSceneToARPlane(w.PlaneAhead(2), true);
    const float multiplier = w.scene().ManualMultiplier();
    Engine::InputDevice& device = Engine::InputDevice::Instance();
    device.TouchDown(0, Vector2(800, 500));
    device.TouchDown(1, Vector2(1000, 500));
    w.h.StepFrames(1);
    // Both fingers go 30 px right, keeping their 200 px spacing, so the turn is 30 * -1/3 = -10
    // and the multiplier has no reason to change.
    device.TouchMove(0, Vector2(830, 500));
    device.TouchMove(1, Vector2(1030, 500));
    w.h.StepFrames(2);
    EXPECT_NEAR(w.scene().SwipeYRotation(), -10, 1e-3f);
    EXPECT_FLOAT_EQ(w.scene().ManualMultiplier(), multiplier) << "a swipe is no pinch";
    w.scene().syncSceneToARPlane(w.PlaneAhead(3), false);
    EXPECT_NEAR(w.scene().SwipeYRotation(), -10, 1e-3f);
    // Lifted the same frame, as a hand lifts them.
    device.TouchCancel(0);
    device.TouchCancel(1);
    ASSERT_TRUE(w.h.RunUntil([&] { return w.scene().isSynced(); }, 900));
}

TEST(ARScenePlacement, ARequestBeforeTheEnvironmentWaitsAndOnlyTheLatestRuns) {
    // Starts without an environment; MakeEnvironment supplies it later. Until then requests are
    // held back and AlignPlane stays empty.
    ARPlacementWorld w(false);
    w.EnterAR();
    auto first = w.PlaneAhead(1);
    auto second = w.PlaneAhead(5);
    w.scene().syncSceneToARPlane(first, false);
    w.scene().syncSceneToARPlane(second, false);
    w.h.StepFrames(5);
    EXPECT_FALSE(w.scene().AlignPlane) << "nothing to place yet";

    w.MakeEnvironment();
    Zorvik::ExperienceCatalogue::Loaded loaded;
    // The environment is picked up while the event is being sent, but the held request runs in the
    // next frame. The 5 m distance proves that the second plane replaced the first.
    Zorvik::EventHandlers::Send(loaded);
    EXPECT_EQ(w.scene().CurrentAREnvironment.get(), w.env);
    w.h.StepFrames(1);
    EXPECT_EQ(w.scene().AlignPlane, second);
    EXPECT_NEAR(w.scene().DistanceScale, 5, 1e-3f);
}

TEST(ARScenePlacement, AnEnvironmentWithoutAFloorUsesItsOwnPositionAndARWithoutOneMovesNothing) {
    ARPlacementWorld w;
    // Without a floor point the environment's own position serves as the centre the anchor is
    // brought to.
    w.env->m_floor_transform = nullptr;
    w.EnterAR();
    EXPECT_EQ(w.scene().AREnvCenterTransformPos(), w.root->transform()->position());
    auto plane = w.PlaneAhead(2);
    w.scene().syncSceneToARPlane(plane, true);
    ASSERT_TRUE(w.h.RunUntil([&] { return w.scene().isSynced(); }, 600));
    EXPECT_LT(Vector3::Distance(plane->m_anchor_transform->position(), w.root->transform()->position()), 0.01f);

    // AR off forgets plane and environment and puts the rig back.
    w.rig()->SetLocalPosition(Vector3(0, 1, 0));
    w.LeaveAR();
    EXPECT_FALSE(w.scene().AlignPlane);
    EXPECT_FALSE(w.scene().CurrentAREnvironment);
    EXPECT_EQ(w.rig()->localPosition(), Vector3());
}

}  // namespace
