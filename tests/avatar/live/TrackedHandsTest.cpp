// The tracked-hand paths of the avatar IK, dormant in this edition: their
// bookkeeping and arithmetic on the avatar template.

#include <gtest/gtest.h>

#include "avatar/live/AvatarIK.h"
#include "avatar/live/LiveAvatarFixture.h"
#include "avatar/live/LocalPositionLimit.h"
#include "avatar/live/LocalPositionLimitSphere.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/GameObject.h"
#include "platform/ik/IKAimSolver.h"
#include "platform/ik/IKChainSolver.h"
#include "platform/ik/IKLimbSolver.h"
#include "platform/math/Mathf.h"
#include "platform/physics/SphereCollider.h"
#include "support/RuntimeHarness.h"
#include "xr/tracking/TrackedController.h"

namespace {

using Engine::GameObject;
using Engine::Transform;
using Engine::Vector3;
using Zorvik::AvatarIK;
using Zorvik::TrackedController;

// Makes a controller with the child transforms and the wrist collider that the avatar IK uses.
// Passing false for valid gives one whose position is not tracked.
TrackedController* MakeController(Zorvik::IKNode hand, bool valid = true) {
    auto* c = GameObject::Create("Controller")->AddComponent<TrackedController>();
    c->TrackedNode = hand;
    c->m_tracked_position_IsValid = valid;
    auto child = [c](const char* name) { return GameObject::Create(name, c->transform())->transform(); };
    c->_m_interaction_transform = Engine::Ref<Transform>(child("Interaction"));
    c->_m_l_hand_offset = Engine::Ref<Transform>(child("LeftHand"));
    c->_m_r_hand_offset = Engine::Ref<Transform>(child("RightHand"));
    c->m_wrist_collider = Engine::Ref<Engine::SphereCollider>(child("Wrist")->gameObject()->AddComponent<Engine::SphereCollider>());
    return c;
}

// A local avatar that has run one frame. The harness is declared first, so it is there before the
// avatar is made.
struct Avatar {
    ZorvikTest::RuntimeHarness h;
    LiveAvatarTest::Avatar a;
    AvatarIK* ik = nullptr;
    Avatar() {
        a = LiveAvatarTest::MakeAvatar(Zorvik::NetOwner::Local);
        // Registered as the local instance before the first frame runs, so that anything looking
        // it up during that frame finds this avatar.
        Zorvik::NetBehaviourAvatar::SetLocalInstance(a.go->GetComponent<Zorvik::NetBehaviourAvatar>());
        ik = a.root->GetAvatarIK();
        h.StepFrames(1);
    }
};

TEST(AvatarIKTrackedHands, ControllersGetLimitersOnceAndLoseThemWhenReplaced) {
    Avatar w;
    TrackedController* invalid = MakeController(Zorvik::IKNode::Left_Hand, false);
    w.ik->setHands(invalid, nullptr);
    EXPECT_FALSE(w.ik->m_left_controller) << "no valid position: no controller";

    TrackedController* left = MakeController(Zorvik::IKNode::Left_Hand);
    w.ik->setHands(left, nullptr);
    ASSERT_TRUE(w.ik->m_left_reach_limiter);
    ASSERT_TRUE(w.ik->m_left_arm_limiter);
    // The weight starts just above 0 rather than at 0, and the fade takes it up from there.
    EXPECT_FLOAT_EQ(w.ik->m_left_tracked_weight, 0.0001f);
    {
        const Zorvik::LocalPositionLimitSphere* reach = w.ik->m_left_reach_limiter.get();
        // Left disabled, the limiter does not apply itself each frame, as an enabled one would.
        EXPECT_FALSE(reach->enabled());
        EXPECT_FLOAT_EQ(reach->m_min_distance, 0.1f);
        EXPECT_FLOAT_EQ(reach->m_max_distance, 0.57f);
        EXPECT_EQ(reach->m_anchor_transform.get(), w.ik->m_l_arm_limb->bone1.get());
        // The limiter lives on the controller's own interaction object, not on the avatar, which
        // is why a new controller needs new limiters.
        EXPECT_EQ(reach->gameObject(), left->InteractionOffset()->gameObject());
        const Zorvik::LocalPositionLimit* box = w.ik->m_left_arm_limiter.get();
        EXPECT_EQ(box->m_anchor_transform.get(), w.ik->m_chest_hint->transform());
        // The bounds are in the space of the chest hint, so the minimum of 0 in y keeps the hand
        // from going below it.
        EXPECT_EQ(box->m_min, Vector3(-1, 0, -1));
        EXPECT_EQ(box->m_max, Vector3(1, 1, 1));
    }
    ASSERT_EQ(w.ik->m_chest_pos_list.size(), 2u);
    EXPECT_EQ(w.ik->m_chest_pos_list[1].get(), left->Collider());

    auto* firstReach = w.ik->m_left_reach_limiter.get();
    w.ik->setLeftHand(left);
    EXPECT_EQ(w.ik->m_left_reach_limiter.get(), firstReach) << "the same controller keeps its limiters";

    // Held as a Ref, which turns false once its object is destroyed; a raw pointer could not be
    // tested after that.
    const Engine::Ref<Zorvik::LocalPositionLimitSphere> old = w.ik->m_left_reach_limiter;
    w.ik->setLeftHand(MakeController(Zorvik::IKNode::Left_Hand));
    // The old limiters are checked only after a frame, which gives their destruction time to take
    // effect.
    w.h.StepFrames(1);
    EXPECT_FALSE(old) << "the replaced controller's limiters are destroyed";
    EXPECT_TRUE(w.ik->m_left_reach_limiter);
}

TEST(AvatarIKTrackedHands, TrackedWeightsFadeInAndOutInHalfASecond) {
    Avatar w;
    TrackedController* right = MakeController(Zorvik::IKNode::Right_Hand);
    right->RightHandOffset()->SetPosition(Vector3(0.3f, 1.2f, 0.4f));
    w.ik->setHands(nullptr, right);
    // Thirty frames are half a second, the whole length of the fade.
    w.h.StepFrames(30);
    EXPECT_FLOAT_EQ(w.ik->m_right_tracked_weight, 1.0f);
    EXPECT_EQ(w.ik->m_right_tracked_pos, Vector3(0.3f, 1.2f, 0.4f));
    EXPECT_EQ(w.ik->m_r_arm_chain->IKPosition, Vector3(0.3f, 1.2f, 0.4f)) << "fully tracked, the target is the hand";
    w.ik->setHands(nullptr, nullptr);
    // One frame short of the fade the weight must still be above 0, and the next frame has to
    // bring it to exactly 0, so the length is pinned from both sides.
    w.h.StepFrames(29);
    EXPECT_GT(w.ik->m_right_tracked_weight, 0.0f);
    w.h.StepFrames(1);
    EXPECT_FLOAT_EQ(w.ik->m_right_tracked_weight, 0.0f);
}

TEST(AvatarIKTrackedHands, ScapulaHintsAndBendNormalsFollowTheirRanges) {
    Avatar w;
    TrackedController* left = MakeController(Zorvik::IKNode::Left_Hand);
    TrackedController* right = MakeController(Zorvik::IKNode::Right_Hand);
    w.ik->setHands(left, right);
    // Both hands are 0.25 m forward and mirrored in x, so any difference between the sides below
    // comes from the IK's own signs.
    left->transform()->SetLocalPosition(Vector3(-0.2f, 1.0f, 0.25f));
    right->transform()->SetLocalPosition(Vector3(0.2f, 1.0f, 0.25f));

    // Forward hint only: a quarter of the way through 0..1 m gives a quarter of 8 degrees.
    w.ik->m_scapula_fwd_dist = {0, 1};
    w.ik->m_scapula_fwd_amount = {0, 8};
    w.ik->m_scapula_offset_amount = {0, 0};
    w.ik->m_scapula_y_amount = {0, 0};
    w.ik->m_scapula_offset_dist = {0, 1};
    w.ik->m_scapula_y_dist = {0, 1};
    // A factor of 1 lets the full hint through. The offset and height amounts above are 0, so
    // those two add nothing.
    w.ik->m_scapula_hint_amount = 1;
    Transform* lClavicle = w.ik->m_l_arm_limb->transform();
    Transform* rClavicle = w.ik->m_r_arm_limb->transform();
    // The angles are read beforehand because the hint is checked as a change. DeltaAngle then
    // copes with an Euler angle that passes 0 and comes back near 360.
    const float lx = lClavicle->localEulerAngles().x, rx = rClavicle->localEulerAngles().x;
    w.ik->updateScapulaHinting();
    EXPECT_NEAR(Engine::Mathf::DeltaAngle(lx, lClavicle->localEulerAngles().x), 2.0f, 0.01f);
    // The right clavicle turns the opposite way for the same forward reach.
    EXPECT_NEAR(Engine::Mathf::DeltaAngle(rx, rClavicle->localEulerAngles().x), -2.0f, 0.01f);

    // Bend normals: only the distance to the lap counts here.
    w.ik->m_distance_influence = {0, 1};
    w.ik->m_twist_influence = {0, 0};
    w.ik->m_shoulder_z_influence = {0, 0};
    w.ik->m_shoulder_influence = {0, 0};
    w.ik->m_y_normal_range = {0, 0};
    w.ik->m_shoulder_z_minmax_dist = {0, 1};
    w.ik->m_shoulder_distances = {0, 1};
    w.ik->m_twist_range = {0, 1};
    w.ik->m_min_dist_lap = 0.1f;
    w.ik->m_dist_lerp_multiplier = 0.5f;
    w.ik->_m_mode = AvatarIK::HandMode::Tracked;
    w.ik->updateBendNormals();
    const float d = Vector3::Distance(left->transform()->localPosition(), AvatarIK::c_l_lap_pos);
    // Distance counts from 0.1 m at half rate: 0.9 m from the lap would give (0.9 - 0.1) * 0.5 =
    // 0.4, and from 2.1 m on the value stays at 1.
    const float z = Engine::Mathf::Clamp01((d - 0.1f) * 0.5f);
    EXPECT_NEAR(w.ik->m_l_arm_limb->bendNormal.z, z, 1e-5f);
    EXPECT_EQ(w.ik->m_l_arm_limb->bendNormal.x, 0.0f);
    // Unlike the clavicle turn, the right side's z has the same sign as the left's.
    EXPECT_NEAR(w.ik->m_r_arm_limb->bendNormal.z,
                Engine::Mathf::Clamp01((Vector3::Distance(right->transform()->localPosition(), AvatarIK::c_r_lap_pos) - 0.1f) * 0.5f),
                1e-5f);

    // A colliding hand keeps its bend normal.
    right->m_collision_state = TrackedController::CollisionState::Colliding;
    // A value the update could not produce itself, since z is clamped to 1, so finding it
    // unchanged proves that the colliding hand was skipped.
    w.ik->m_r_arm_limb->bendNormal = Vector3(9, 9, 9);
    w.ik->updateBendNormals();
    EXPECT_EQ(w.ik->m_r_arm_limb->bendNormal, Vector3(9, 9, 9));
}

}  // namespace
