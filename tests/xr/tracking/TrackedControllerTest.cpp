// Tracked hand controllers on the app's avatar template, against physics
// fixtures: a hand pushed into a wall rests at its surface on the line from
// the chest and pulses every 2 s until it leaves; stillness makes a
// controller idle; a zero pose makes it invalid; hands touching pair up.

#include "xr/tracking/TrackedController.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "avatar/live/AvatarGestures.h"
#include "avatar/live/AvatarHandHaptics.h"
#include "avatar/live/AvatarIK.h"
#include "avatar/live/LiveAvatarFixture.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/Template.h"
#include "platform/ik/IKChainSolver.h"
#include "platform/ik/IKLimbSolver.h"
#include "platform/math/Mathf.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/xr/XRHaptics.h"
#include "support/RuntimeHarness.h"
#include "xr/tracking/PositionalTrackingSupport.h"
#include "xr/tracking/TrackedControllerHelper.h"

namespace {

using Engine::GameObject;
using Engine::Quaternion;
using Engine::Vector3;
using nlohmann::json;
using Zorvik::AvatarIK;
using Zorvik::IKNode;
using Zorvik::TrackedController;
using State = Zorvik::TrackedController::CollisionState;

// The same constant sizes the template's sphere and sets the expected resting distance from a
// wall, so both change together.
constexpr float kWristRadius = 0.05f;

// A platform's controller template: a kinematic body, the wrist sphere on a
// child, the interaction point and the two hand offsets.
std::shared_ptr<Engine::Template> ControllerTemplate(bool checkForIdle) {
    // Each reference is a path from the template's root object, which is why they all begin with
    // the name /Controller.
    auto ref = [](const char* path) { return json{{"ref", path}}; };
    // Fields are set by string name, so a renamed field is not caught when this compiles and shows
    // up only when the tests run.
    return Engine::Template::FromJson(
        {{"name", "Controller"},
         {"components",
          json::array({{{"type", "Engine.Rigidbody"}},
                       {{"type", "Zorvik.TrackedController"},
                        {"fields",
                         {{"CheckForIdle", checkForIdle},
                          {"_m_interaction_transform", ref("/Controller/Interaction")},
                          {"_m_l_hand_offset", ref("/Controller/LeftHand")},
                          {"_m_r_hand_offset", ref("/Controller/RightHand")},
                          {"m_wrist_collider", ref("/Controller/Wrist")},
                          {"_m_rigid_body", ref("/Controller")}}}}})},
         {"children",
          json::array({{{"name", "Wrist"},
                        {"components", json::array({{{"type", "Engine.SphereCollider"}, {"fields", {{"radius", kWristRadius}}}}})}},
                       {{"name", "Interaction"}},
                       {{"name", "LeftHand"}},
                       {{"name", "RightHand"}}})}});
}

// Walls on this layer hold a hand; the tests use layer 0 for walls that must not.
int Environment() { return Engine::LayerMask::NameToLayer("Environment"); }

// The local avatar, and the object the tracking support keeps its controllers under.
struct Hands {
    // Declared first, so it is constructed before the other members and destroyed after them.
    ZorvikTest::RuntimeHarness h;
    LiveAvatarTest::Avatar a;
    AvatarIK* ik = nullptr;
    GameObject* rig = nullptr;

    // The avatar is registered as the local instance before the first frame runs, and that frame
    // passes before a test adds a controller.
    Hands() {
        a = LiveAvatarTest::MakeAvatar(Zorvik::NetOwner::Local);
        Zorvik::NetBehaviourAvatar::SetLocalInstance(a.go->GetComponent<Zorvik::NetBehaviourAvatar>());
        ik = a.root->GetAvatarIK();
        // The rig is not moved afterwards, so tests can compare a pose fed as local with a point
        // in the world.
        rig = GameObject::Create("Rig");
        h.StepFrames(1);
    }

    // Without an owner the controller is bound to the local avatar. The engine object owns the
    // component, so the returned pointer must not be deleted.
    TrackedController* Make(IKNode hand, bool checkForIdle = false, Zorvik::ZorvikAvatar* owner = nullptr) {
        auto* c = Engine::Instantiate(ControllerTemplate(checkForIdle), rig->transform())->GetComponent<TrackedController>();
        c->Init(owner ? owner : a.root, hand);
        return c;
    }

    // Frames with the controller's tracked pose fed before each, as the
    // tracking support feeds it.
    void Track(TrackedController* c, const Vector3& p, int frames, const Quaternion& r = Quaternion::identity) {
        // The pose goes in before the step so that the frame already works with it. Frames last
        // 1/60 s, so 40 of them are about 0.67 s.
        for (int i = 0; i < frames; ++i) {
            c->updateLocalTrackedInfo(p, r);
            h.StepFrames(1);
        }
    }

    // The IK's arms follow these controllers.
    void Drive(TrackedController* left, TrackedController* right) {
        // The IK takes only a controller whose pose is valid, so a test calls Track at least once
        // before this. A hand still at the zero pose would be left out and the arm would not
        // follow it.
        ik->setHands(left, right);
        ik->SetIKHandsActive(true);
    }

    // The box is not rotated, so its near face lies at centre.z - size.z / 2: a centre at face +
    // 0.5 with depth 1 starts exactly at face. Tests keep the returned collider to change its
    // layer, trigger flag or enabled state later.
    Engine::BoxCollider* Wall(const Vector3& centre, const Vector3& size, int layer) {
        auto* box = GameObject::Create("Wall")->AddComponent<Engine::BoxCollider>();
        box->transform()->SetPosition(centre);
        box->size = size;
        box->gameObject()->SetLayer(layer);
        return box;
    }
};

// The distance of p from the line through o and w. The chest still turns a
// little each frame as it aims between the hands, so the origin read after a
// frame is a few millimetres from the one the frame's sweep used.
constexpr float kLineTolerance = 5e-3f;

// Crossing with a unit vector gives the perpendicular distance. With o at the origin, w at (0, 0,
// 2) and p at (0.003, 0, 1) the result is 0.003. The points o and w must differ, or there is no
// direction to measure from.
float OffLine(const Vector3& p, const Vector3& o, const Vector3& w) {
    const Vector3 d = (w - o).normalized();
    return Vector3::Cross(p - o, d).magnitude();
}

// The social fixtures hold the IK still and place a wrist where it left it
// (the sphere goes there at once, as its controller's next update puts it).
void PlaceWrist(AvatarIK* ik, TrackedController* c, const Vector3& p) {
    // Disabled first, since a running IK would write its own wrist position over the one set here
    // on the next frame. Slot 0 is the left wrist, slot 1 the right.
    ik->SetEnabled(false);
    ik->m_wrist_pos[c->TrackedNode == IKNode::Left_Hand ? 0 : 1] = p;
    c->Collider()->SetPosition(p);
}

// Every target shares the shoulder's x and y and differs only in z, so the depth in the wall is
// the one thing that varies. The sweep still runs at a slant, because it starts at the chest and
// not at the shoulder.
TEST(TrackedController, AHandPushedIntoAWallRestsAtItsSurfaceOnTheLineFromTheChestAndPulsesUntilItLeaves) {
    Hands w;
    TrackedController* c = w.Make(IKNode::Right_Hand);
    const Vector3 shoulder = w.ik->m_r_arm_limb->bone1->position();
    // The free target below, 0.2 ahead of the shoulder, stops 0.1 short of this face, which is
    // more than the wrist's radius.
    const float face = shoulder.z + 0.3f;
    w.Wall(Vector3(shoulder.x, shoulder.y, face + 0.5f), Vector3(2, 2, 1), Environment());
    // A wall on another layer, nearer still, does not hold the hand.
    w.Wall(Vector3(shoulder.x, shoulder.y, face - 0.05f + 0.5f), Vector3(2, 2, 1), 0);

    const Vector3 free = shoulder + Vector3(0, 0, 0.2f);
    w.Track(c, free, 1);
    w.Drive(nullptr, c);
    // The same target is held for 40 frames so that the arm settles before the first contact;
    // otherwise a moving wrist could blur the readings.
    w.Track(c, free, 40);
    ASSERT_EQ(c->m_collision_state, State::Default);
    EXPECT_EQ(c->EnvPenetrationAmount(), 0.0f);

    // Starting at zero makes the first depth prove a positive penetration too, through the same
    // comparison as the later ones.
    float previous = 0;
    int pulsesBefore = 0;
    for (float depth : {0.03f, 0.1f, 0.18f}) {
        SCOPED_TRACE(depth);
        // Three depths of 40 frames make 120 frames, so the hand is held at the wall for about 2 s
        // by the end of the loop.
        w.Track(c, Vector3(shoulder.x, shoulder.y, face + depth), 40);
        ASSERT_TRUE(c->Colliding());
        const Vector3 wrist = c->m_wrist_collider->worldCenter();
        EXPECT_GT(wrist.z, face) << "the IK's wrist follows the real hand into the wall";
        // The sweep's origin is a fixed offset in the space of the neck chain's first bone, so it
        // moves and turns with the body and has to be read again for each depth.
        const Vector3 origin = w.ik->m_neck_chain->bones[0]->TransformPoint(TrackedController::c_sweep_origin);
        // The desired position minus the hand's real one is the shift that the collision asks for.
        // Adding that shift to the wrist gives the centre of the sphere at rest, which can then be
        // compared with the wall.
        const Vector3 hand = c->UsedHandOffset()->position();
        // The hand is offered where the wrist sphere would rest.
        const Vector3 rest = c->DesiredHandPosition() - hand + wrist;
        // The face is flat and square to z, so a touching sphere has its centre one radius before
        // it however the sweep slants: with the face at 0.5, rest.z is 0.45.
        EXPECT_NEAR(rest.z, face - kWristRadius, 2e-3f) << "its sphere touches the surface";
        EXPECT_LT(OffLine(rest, origin, wrist), kLineTolerance) << "on the line from the chest";
        // The amount is measured along the sweep line from the wrist back to its resting point, so
        // it includes the radius and is not the plain depth in z.
        EXPECT_NEAR(c->EnvPenetrationAmount(), (wrist - rest).magnitude(), 1e-4f);
        EXPECT_GT(c->EnvPenetrationAmount(), previous) << "deeper, further back";
        previous = c->EnvPenetrationAmount();
        // Only the position is corrected by the wall; the rotation passes through from the tracked
        // hand.
        EXPECT_EQ(c->DesiredHandRotation(), c->UsedHandOffset()->rotation());
        EXPECT_LE(w.ik->m_r_arm_limb->bone3->position().z, face) << "the avatar's hand stays out of the wall";
        // Overwritten at each depth, so after the loop it holds the count at the end of the third
        // one.
        pulsesBefore = static_cast<int>(Engine::XRHaptics::Impulses(Engine::XRNode::RightHand).size());
    }

    // About 2 s of holding in the wall since the first contact: one pulse each 2 s.
    const auto& pulses = Engine::XRHaptics::Impulses(Engine::XRNode::RightHand);
    EXPECT_EQ(pulsesBefore, 1) << "one pulse in the first two seconds";
    // Four more seconds make 6 s in all. With the first contact at t, pulses come at t, t + 2 and
    // t + 4, while t + 6 falls just past the end. The list is held by reference, so it shows the
    // new entries.
    w.Track(c, Vector3(shoulder.x, shoulder.y, face + 0.18f), 4 * 60);
    ASSERT_EQ(pulses.size(), 3u);
    // The tolerance is a little over one frame of 1/60 s, since a pulse can start only on a frame.
    EXPECT_NEAR(pulses[1].time_s - pulses[0].time_s, 2.0, 0.02);
    EXPECT_NEAR(pulses[2].time_s - pulses[1].time_s, 2.0, 0.02);
    EXPECT_FLOAT_EQ(pulses[0].amplitude, 0.1f);
    EXPECT_FLOAT_EQ(pulses[0].duration_s, 0.1f);
    // The pulses are separate impulses; a steady vibration left running would show up here.
    EXPECT_EQ(Engine::XRHaptics::Continuous(Engine::XRNode::RightHand), 0.0f);

    // Out of the wall: the hand is free and the pulses stop.
    w.Track(c, free, 40);
    EXPECT_EQ(c->m_collision_state, State::Default);
    EXPECT_EQ(c->EnvPenetrationAmount(), 0.0f);
    EXPECT_TRUE(c->m_env_collisions.empty());
    // Five seconds span more than two pulse intervals, so a timer still running after the release
    // would add entries.
    w.Track(c, free, 5 * 60);
    EXPECT_EQ(pulses.size(), 3u);
}

// The counterpart of the test above: here the resting point lies in front of the wrist, so the
// hand is moved forward out of the block instead of back towards the chest.
TEST(TrackedController, AWristStartingInsideAThickCollidingBodyRestsAtItsFarSurfaceFoundBySweepingBack) {
    Hands w;
    TrackedController* c = w.Make(IKNode::Right_Hand);
    // The sweep origin sits inside this block, so the forward sweep starts
    // in it and learns nothing of its surface.
    const Vector3 origin = w.ik->m_neck_chain->bones[0]->TransformPoint(TrackedController::c_sweep_origin);
    const Vector3 shoulder = w.ik->m_r_arm_limb->bone1->position();
    const float face = shoulder.z + 0.3f;
    // The block reaches from 1 m behind the sweep origin to the far face. The centre is the mean
    // of both ends and the depth their difference: with ends at -1 and 0.3 it is centred at -0.35
    // and 1.3 deep.
    const float back = origin.z - 1;
    w.Wall(Vector3(shoulder.x, shoulder.y, (back + face) * 0.5f), Vector3(3, 3, face - back), Environment());
    w.Track(c, shoulder + Vector3(0, 0, 0.1f), 1);
    w.Drive(nullptr, c);
    // The target is past the far face by 0.03, less than the radius of 0.05, so a sphere centred
    // there still overlaps the block.
    w.Track(c, Vector3(shoulder.x, shoulder.y, face + 0.03f), 60);
    ASSERT_TRUE(c->Colliding());
    const Vector3 wrist = c->m_wrist_collider->worldCenter();
    const Vector3 rest = c->DesiredHandPosition() - c->UsedHandOffset()->position() + wrist;
    // The radius is added here, where the first test subtracts it, because the sphere touches from
    // the other side.
    EXPECT_NEAR(rest.z, face + kWristRadius, 2e-3f) << "just outside the far face, towards the hand";
    EXPECT_LT(OffLine(rest, origin, wrist), kLineTolerance);
    EXPECT_NEAR(c->EnvPenetrationAmount(), (rest - wrist).magnitude(), 1e-4f);
}

TEST(TrackedController, ADestroyedWallReleasesTheHand) {
    Hands w;
    TrackedController* c = w.Make(IKNode::Right_Hand);
    const Vector3 shoulder = w.ik->m_r_arm_limb->bone1->position();
    // Centred 0.8 ahead and 1 deep, the wall begins 0.3 ahead of the shoulder, so the target at
    // 0.4 lies 0.1 inside it.
    auto* wall = w.Wall(shoulder + Vector3(0, 0, 0.8f), Vector3(2, 2, 1), Environment());
    w.Track(c, shoulder + Vector3(0, 0, 0.1f), 1);
    w.Drive(nullptr, c);
    w.Track(c, shoulder + Vector3(0, 0, 0.4f), 40);
    ASSERT_TRUE(c->Colliding());
    Engine::Object::Destroy(wall->gameObject());
    // The tracked pose stays the same, so the release can come only from the wall's disappearance
    // and not from the hand leaving it.
    w.Track(c, shoulder + Vector3(0, 0, 0.4f), 2);
    EXPECT_EQ(c->m_collision_state, State::Default);
    EXPECT_EQ(c->EnvPenetrationAmount(), 0.0f);
    EXPECT_FALSE(c->HapticsRunning());
}

// No step enters Seeking by itself; a platform that does gets the hand back
// once the way from the frozen point to the wrist is clear.
TEST(TrackedController, AFrozenHandSeeksUntilTheWayToTheWristIsClearThenBlendsBackInAnEighthOfASecond) {
    Hands w;
    TrackedController* c = w.Make(IKNode::Right_Hand);
    // All three points lie on one line along z, which keeps the distances simple: 0.5 from the
    // frozen point to the wrist, 0.6 to the tracked hand.
    const Vector3 frozen(0.3f, 1.2f, 0.3f), wrist(0.3f, 1.2f, 0.8f), tracked(0.3f, 1.2f, 0.9f);
    PlaceWrist(w.ik, c, frozen);
    c->freeze();
    EXPECT_EQ(c->m_collision_state, State::Frozen);
    EXPECT_TRUE(c->Frozen());
    // The held point is where the wrist sphere stood at the freeze. Moving the sphere afterwards
    // does not shift it, as the Seeking checks below show.
    EXPECT_EQ(c->DesiredHandPosition(), frozen);

    PlaceWrist(w.ik, c, wrist);
    // With no local offset the hand sits on the controller itself, so the blend must end exactly
    // at the tracked position.
    c->UsedHandOffset()->SetLocalPosition(Vector3::zero);
    // The wall fills z from 0.5 to 0.6, between the frozen point and the wrist. It has to stand
    // before the state is set, or the first Seeking frame would find the way clear and start the
    // blend.
    auto* wall = w.Wall(Vector3(0.3f, 1.2f, 0.55f), Vector3(1, 1, 0.1f), Environment());
    c->m_collision_state = State::Seeking;
    w.Track(c, tracked, 5);
    EXPECT_EQ(c->m_collision_state, State::Seeking) << "the wall stands between";
    EXPECT_EQ(c->DesiredHandPosition(), frozen);
    // The whole way from 0.3 to 0.8 is tested, not just the 0.2 up to the wall.
    EXPECT_FLOAT_EQ(c->m_ray_distance, 0.5f);

    // The box stays in place and only its layer changes, which is enough to clear the way.
    wall->gameObject()->SetLayer(0);
    w.Track(c, tracked, 1);
    ASSERT_EQ(c->m_collision_state, State::Syncing);
    w.Track(c, tracked, 3);
    EXPECT_EQ(c->m_collision_state, State::Syncing);
    // The expected point uses the eased progress, not the raw one: a raw value of 0.4 gives 0.352.
    const float t = Engine::Mathf::SmoothStep(0, 1, c->m_freeze_resync);
    EXPECT_LT((c->DesiredHandPosition() - Vector3::Lerp(frozen, tracked, t)).magnitude(), 1e-5f);
    EXPECT_GT(t, 0.0f);
    EXPECT_LT(t, 1.0f);
    // These 5 frames follow the 3 above. Seven frames last 0.117 s, short of an eighth of a
    // second, and eight last 0.133 s.
    w.Track(c, tracked, 5);
    EXPECT_EQ(c->m_collision_state, State::Default) << "8 frames of 1/60 s make the blend whole";
    EXPECT_EQ(c->DesiredHandPosition(), tracked);
}

TEST(TrackedController, StillFor2Point5SecondsItIsIdleAndAMoveAwayFromThatPoseWakesIt) {
    Hands w;
    TrackedController* c = w.Make(IKNode::Left_Hand, true);
    const Vector3 p(0.2f, 1.1f, 0.3f);
    w.Track(c, p, 1);
    // Small jitter below both thresholds counts as still.
    for (int i = 0; i < 140; ++i)
        w.Track(c, p + Vector3(i % 2 ? 0.01f : 0, 0, 0), 1, Quaternion::Euler(0, i % 2 ? 1.0f : 0, 0));
    EXPECT_FALSE(c->isIdle) << "2.33 s";
    // Fifteen more frames bring the still time from 140 to 155 frames, or 2.58 s. The jitter
    // before them must not have restarted the timer.
    w.Track(c, p, 15);
    EXPECT_TRUE(c->isIdle) << "past 2.5 s";
    EXPECT_GT(c->idleTimer, TrackedController::IdleTimeThreshold);

    // Creeping away in steps under the threshold keeps it idle: the reference is the idle pose.
    w.Track(c, p + Vector3(0.015f, 0, 0), 1);
    EXPECT_TRUE(c->isIdle);
    // This step is just 0.01 m, the size of the jitter above. Measured from the previous frame it
    // would count as still; measured from the idle pose it is 0.025 m.
    w.Track(c, p + Vector3(0.025f, 0, 0), 1);
    EXPECT_FALSE(c->isIdle) << "0.025 m from where it fell idle";
    EXPECT_EQ(c->idleTimer, 0.0f);

    // A turn alone does not wake it.
    w.Track(c, p, 200);
    // 200 frames are 3.33 s, enough to fall idle again after the move back to p.
    ASSERT_TRUE(c->isIdle);
    w.Track(c, p, 1, Quaternion::Euler(0, 2, 0));
    EXPECT_TRUE(c->isIdle) << "waking needs movement, not only a turn";

    // A controller that does not check for idleness never becomes idle.
    TrackedController* other = w.Make(IKNode::Right_Hand, false);
    w.Track(other, p, 200);
    EXPECT_FALSE(other->isIdle);
}

TEST(TrackedController, AnExactlyZeroPoseIsInvalidAndIdlenessIsTestedOnlyFromTheUpdateAfterItBecomesValid) {
    Hands w;
    TrackedController* c = w.Make(IKNode::Right_Hand, true);
    struct Step {
        Vector3 pose;
        bool valid;
    };
    // The second pose shows that the test is for exact zero: a comparison with a tolerance would
    // reject 1e-7. The third shows that validity is lost again.
    const Step steps[] = {{{0, 0, 0}, false}, {{0, 1e-7f, 0}, true}, {{0, 0, 0}, false}, {{0.3f, 1, 0.2f}, true}};
    for (const Step& s : steps) {
        c->updateLocalTrackedInfo(s.pose, Quaternion::identity);
        EXPECT_EQ(c->position_IsValid(), s.valid) << s.pose.y;
        // Called at each step, so the third one also shows that a hand already taken is dropped
        // once its pose turns invalid.
        w.ik->setHands(nullptr, c);
        EXPECT_EQ(w.ik->m_right_controller.get() == c, s.valid) << "the IK takes only a valid hand";
    }
    EXPECT_EQ(c->idleTimer, 0.0f) << "the update that made it valid tests nothing";
    w.Track(c, Vector3(0.3f, 1, 0.2f), 2);
    EXPECT_GT(c->idleTimer, 0.0f);
}

// The controller is not handed the tracking support; having one in the scene is enough for it to
// react.
TEST(TrackedController, OutOfBoundsTheHandPositionHoldsButItsRotationFollows) {
    Hands w;
    TrackedController* c = w.Make(IKNode::Left_Hand);
    auto* support = GameObject::Create("Tracking")->AddComponent<Zorvik::PositionalTrackingSupport>();
    auto* bounds = GameObject::Create("Bounds")->AddComponent<Zorvik::OutOfBoundsHandler>();
    support->m_outBoundsHandle = Engine::Ref<Zorvik::OutOfBoundsHandler>(bounds);
    // The first pose must arrive while tracking is good, so that there is a known position to hold
    // later.
    bounds->State = Zorvik::OutOfBoundsHandler::TrackingState::Tracked;
    w.Track(c, Vector3(0.1f, 1, 0.2f), 1);
    EXPECT_EQ(c->transform()->localPosition(), Vector3(0.1f, 1, 0.2f));
    bounds->State = Zorvik::OutOfBoundsHandler::TrackingState::OutOfBounds;
    w.Track(c, Vector3(0.4f, 1, 0.2f), 1, Quaternion::Euler(0, 30, 0));
    EXPECT_EQ(c->transform()->localPosition(), Vector3(0.1f, 1, 0.2f));
    EXPECT_EQ(c->transform()->localRotation(), Quaternion::Euler(0, 30, 0));
}


// Two wrists touch when their centres are closer than two radii, 0.1. The hands start 1 m apart
// and meet at 0.08.
TEST(TrackedController, TheUsersTwoHandsTouchingPairBothWaysAndPartingUnpairsThem) {
    Hands w;
    TrackedController* left = w.Make(IKNode::Left_Hand);
    TrackedController* right = w.Make(IKNode::Right_Hand);
    PlaceWrist(w.ik, left, Vector3(-0.5f, 1, 0.5f));
    PlaceWrist(w.ik, right, Vector3(0.5f, 1, 0.5f));
    w.h.StepFrames(2);
    w.h.ExpectNotLogged("Local interaction!");

    PlaceWrist(w.ik, left, Vector3(-0.04f, 1, 0.5f));
    PlaceWrist(w.ik, right, Vector3(0.04f, 1, 0.5f));
    w.h.StepFrames(2);
    EXPECT_EQ(w.h.LogCount("Local interaction!"), 1) << "one touch, handled by one hand";
    EXPECT_EQ(left->m_interactee.get(), right);
    EXPECT_EQ(right->m_interactee.get(), left);
    for (TrackedController* c : {left, right}) {
        EXPECT_TRUE(c->m_socially_interacting);
        EXPECT_EQ(c->m_state, TrackedController::ControllerState::Snapping);
        EXPECT_FLOAT_EQ(c->InteractionCooldown(), TrackedController::c_interaction_cooldown) << "held while touching";
    }

    // Only the right hand moves away, yet both sides must come out unpaired.
    PlaceWrist(w.ik, right, Vector3(0.5f, 1, 0.5f));
    w.h.StepFrames(2);
    EXPECT_EQ(w.h.LogCount("Stop interacting with Interactee!"), 1);
    for (TrackedController* c : {left, right}) {
        EXPECT_FALSE(c->m_socially_interacting);
        EXPECT_FALSE(c->m_interactee);
        EXPECT_FALSE(c->m_last_collided) << "forgotten, so the next touch counts";
        EXPECT_EQ(c->m_state, TrackedController::ControllerState::Freeing);
        EXPECT_LT(c->InteractionCooldown(), TrackedController::c_interaction_cooldown);
    }
    // The cooldown starts to run down when the hands part. One second is enough to bring it to
    // zero, which comes before the next touch is tried.
    w.h.StepFrames(60);
    EXPECT_EQ(left->InteractionCooldown(), 0.0f);

    PlaceWrist(w.ik, right, Vector3(0.04f, 1, 0.5f));
    // Log counts add up over the whole test, so a second touch reads as 2.
    w.h.StepFrames(2);
    EXPECT_EQ(w.h.LogCount("Local interaction!"), 2);
}

TEST(TrackedController, AHandPairedElsewhereUnpairsBothSidesBeforePairingWithTheOtherHand) {
    Hands w;
    TrackedController* left = w.Make(IKNode::Left_Hand);
    TrackedController* right = w.Make(IKNode::Right_Hand);
    // A third hand, unbound so that it stays where it is put, away from the others.
    TrackedController* stranger = w.Make(IKNode::Right_Hand);
    // Once unbound it no longer takes its wrist position from the avatar's IK, which would
    // otherwise pull the sphere to the right wrist.
    stranger->DeInit();
    stranger->Collider()->SetPosition(Vector3(0, 3, 0));
    // The pair is set from both sides, the same state that a touch leaves behind.
    left->setSocialInteractee(stranger);
    stranger->setSocialInteractee(left);
    PlaceWrist(w.ik, left, Vector3(-0.5f, 1, 0.5f));
    PlaceWrist(w.ik, right, Vector3(0.5f, 1, 0.5f));
    w.h.StepFrames(2);
    // The left hand, paired with the stranger, touches the right one (the
    // older wrist handles a contact of two wrists).
    PlaceWrist(w.ik, left, Vector3(0.45f, 1, 0.5f));
    w.h.StepFrames(2);
    w.h.ExpectLogged("Local interaction!");
    w.h.ExpectNoErrors();
    // The stranger is 2 m above the others and touches nothing, so its release must come from the
    // left hand changing partners.
    EXPECT_FALSE(stranger->m_interactee) << "the old partner let go";
    EXPECT_EQ(stranger->m_state, TrackedController::ControllerState::Freeing);
    EXPECT_EQ(left->m_interactee.get(), right);
    EXPECT_EQ(right->m_interactee.get(), left);
}

TEST(TrackedController, AnotherAvatarsHandCountsOnlyWithTheSameTrackedGesture) {
    struct Case {
        int mine, theirs;
        bool touch;
    };
    for (const Case& k : {Case{3, 3, true}, Case{3, 5, false}}) {
        SCOPED_TRACE(k.theirs);
        // Built anew for each case, so the log counts and pairings of one case do not reach the
        // next.
        Hands w;
        LiveAvatarTest::Avatar other = LiveAvatarTest::MakeAvatar(Zorvik::NetOwner::Remote);
        w.h.StepFrames(1);
        TrackedController* mine = w.Make(IKNode::Right_Hand);
        TrackedController* theirs = w.Make(IKNode::Left_Hand, false, other.root);
        auto* myGestures = dynamic_cast<Zorvik::AvatarGestures*>(w.a.root->GetAvatarGestures());
        auto* theirGestures = dynamic_cast<Zorvik::AvatarGestures*>(other.root->GetAvatarGestures());
        ASSERT_TRUE(myGestures && theirGestures);
        // The gesture index is set on the hand each controller stands for: the right one here and
        // the left one on the other avatar.
        myGestures->m_tracked_states[Zorvik::AvatarGestures::c_right_hand].m_current_index = k.mine;
        theirGestures->m_tracked_states[Zorvik::AvatarGestures::c_left_hand].m_current_index = k.theirs;
        PlaceWrist(w.ik, mine, Vector3(0.5f, 1, 0.5f));
        // PlaceWrist would write into the local avatar's IK, so the other avatar's sphere is moved
        // directly. At 0.05 apart the two overlap in both cases, which leaves the gesture to
        // decide.
        theirs->Collider()->SetPosition(Vector3(0.55f, 1, 0.5f));
        theirs->updateLocalTrackedInfo(Vector3(0.6f, 1.1f, 0.5f), Quaternion::Euler(0, 20, 0));
        w.h.StepFrames(2);
        EXPECT_EQ(theirs->transform()->position(), Vector3(0.6f, 1.1f, 0.5f)) << "a remote hand is placed in the world";
        EXPECT_EQ(theirs->transform()->rotation(), Quaternion::Euler(0, 20, 0));
        EXPECT_EQ(w.h.LogCount("Remote interaction!"), k.touch ? 1 : 0);
        EXPECT_EQ(mine->m_socially_interacting, k.touch);
        EXPECT_EQ(mine->m_interactee.get(), k.touch ? theirs : nullptr);
        EXPECT_FALSE(theirs->m_socially_interacting) << "the other side is not changed";
        // Checked in both cases: the contact is remembered even when the gestures differ and no
        // interaction begins.
        EXPECT_EQ(theirs->m_last_collided.get(), mine) << "but remembers the touch";
        w.h.ExpectNotLogged("Local interaction!");
    }
}

// The capsule belongs to the avatar and is only borrowed, so removing the helpers has to undo what
// they added without destroying it.
TEST(TrackedControllerHelper, AnElbowHelperWatchesTheCapsuleAndPutsItsLayerBackKeepingTheCapsule) {
    Hands w;
    TrackedController* c = w.Make(IKNode::Left_Hand);
    ASSERT_TRUE(c->m_my_elbow_collider) << "the capsule under the left arm chain's third bone";
    GameObject* elbow = c->m_my_elbow_collider->gameObject();
    EXPECT_EQ(elbow->name(), "L_ElbowCollider");
    // Read before setHelpers, which moves the object to the controller layer.
    const int layer = elbow->layer();
    c->setHelpers();
    ASSERT_TRUE(c->m_elbow_helper);
    EXPECT_EQ(elbow->layer(), TrackedController::ControllerLayer());
    EXPECT_NE(elbow->GetComponent<Engine::Rigidbody>(), nullptr);
    EXPECT_TRUE(elbow->GetComponent<Engine::Rigidbody>()->isKinematic);

    // The elbow in a trigger on the environment layer counts as an arm contact.
    auto* zone = w.Wall(c->m_my_elbow_collider->bounds().center, Vector3(0.3f, 0.3f, 0.3f), Environment());
    zone->isTrigger = true;
    w.h.StepFrames(2);
    ASSERT_EQ(c->m_env_collisions.size(), 1u);
    EXPECT_EQ(c->m_env_collisions[0].m_sources, Zorvik::TrackedCollisionSource::Elbow);
    // Disabling the collider, without destroying or moving it, must be enough to end the contact.
    zone->enabled = false;
    w.h.StepFrames(2);
    EXPECT_TRUE(c->m_env_collisions.empty());

    c->nukeHelpers();
    w.h.StepFrames(2);
    EXPECT_EQ(elbow->layer(), layer);
    EXPECT_EQ(elbow->GetComponent<Engine::Rigidbody>(), nullptr);
    EXPECT_NE(elbow->GetComponent<Engine::CapsuleCollider>(), nullptr) << "the avatar's capsule stays";
}

TEST(TrackedControllerHelper, MissingCollidersDisableTheirOwnersWithTheirErrors) {
    Hands w;
    // Added without the template, so it has no wrist collider. The error is expected with no frame
    // stepped, so the check runs while the component is being added.
    auto* bare = GameObject::Create("Bare")->AddComponent<TrackedController>();
    w.h.ExpectLogged("Wrist collider missing...", Engine::LogType::Error);
    EXPECT_FALSE(bare->enabled());
    TrackedController* c = w.Make(IKNode::Right_Hand);
    auto* helper = GameObject::Create("NoCapsule")->AddComponent<Zorvik::TrackedControllerHelper>();
    // The helper's object has no capsule, and Init has to stop before it changes the layer.
    helper->Init(c, Zorvik::TrackedCollisionSource::Elbow);
    w.h.ExpectLogged("Can't find collider for helper! stopping...", Engine::LogType::Error);
    EXPECT_FALSE(helper->enabled());
    EXPECT_EQ(helper->gameObject()->layer(), 0) << "a helper that stopped moves nothing";
}

TEST(TrackedController, InitPutsTheWristOnTheAvatarAndDeInitUnbindsIt) {
    Hands w;
    TrackedController* c = w.Make(IKNode::Left_Hand);
    EXPECT_TRUE(c->Initialized());
    EXPECT_EQ(c->Owner(), w.a.root);
    // The wrist becomes a sibling of the controller, so the IK can place it while the controller
    // moves with the tracked pose.
    EXPECT_EQ(c->Collider()->parent(), w.rig->transform()) << "the wrist no longer follows the controller";
    EXPECT_EQ(c->Collider()->gameObject()->name(), "Wrist Left_Hand");
    EXPECT_EQ(c->Collider()->gameObject()->layer(), TrackedController::ControllerLayer());
    EXPECT_TRUE(c->m_wrist_collider->isTrigger);
    EXPECT_TRUE(c->CollisionBody()->isKinematic);
    ASSERT_TRUE(c->m_haptics);
    EXPECT_EQ(c->m_haptics->hand, Zorvik::AvatarHandHaptics::Hand::Left);
    w.ik->m_wrist_pos[0] = Vector3(-0.3f, 1.2f, 0.4f);
    w.ik->SetEnabled(false);
    // One frame is enough for the sphere to take the position from the IK, which is disabled and
    // so leaves the value alone.
    w.h.StepFrames(1);
    EXPECT_EQ(c->m_wrist_collider->worldCenter(), Vector3(-0.3f, 1.2f, 0.4f));

    c->DeInit();
    w.h.ExpectLogged("TrackedController.De-Init() - nulls owner and tracking stops - why would you do that?");
    EXPECT_FALSE(c->Initialized());
    EXPECT_FALSE(c->m_wrist_helper->enabled());
    EXPECT_FALSE(c->m_my_elbow_collider);

    // Fetched before the controller is destroyed, since the way to it goes through the controller.
    GameObject* wrist = c->Collider()->gameObject();
    // A tracking reference turns false when its object is destroyed, whereas the raw pointer would
    // dangle.
    Engine::Ref<GameObject> wristRef(wrist);
    // The wrist is not a child of this object, so it does not go with the hierarchy; the
    // controller has to destroy it itself.
    Engine::Object::Destroy(c->gameObject());
    w.h.StepFrames(2);
    EXPECT_FALSE(wristRef) << "the wrist sphere goes with its controller";
}

}  // namespace
