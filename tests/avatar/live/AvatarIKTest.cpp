// The avatar template's IK on one runtime with the real camera rig, stepped on
// the simulated clock.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "avatar/live/AvatarAnimation.h"
#include "avatar/live/AvatarGestures.h"
#include "avatar/live/AvatarIK.h"
#include "avatar/live/LiveAvatarFixture.h"
#include "avatar/live/LocalPositionLimit.h"
#include "avatar/live/LocalPositionLimitSphere.h"
#include "avatar/live/ZorvikAvatar.h"
#include "foundation/TransformExt.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/objects/avatar/NetTransform.h"
#include "platform/animation/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/LayerMask.h"
#include "platform/ik/IKAimSolver.h"
#include "platform/ik/IKChainSolver.h"
#include "platform/ik/IKLimbSolver.h"
#include "platform/ik/RotationLimitAngle.h"
#include "platform/math/Mathf.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/Camera.h"
#include "storage/SQLite.h"
#include "support/RuntimeHarness.h"
#include "xr/XRSystemControl.h"
#include "support/RealityScript.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/head/Head.h"
#include "xr/tracking/TrackedController.h"
#include "support/XRScript.h"

namespace {

using Engine::Quaternion;
using Engine::Transform;
using Engine::Vector3;
using Reality = Zorvik::ZorvikDynamicReality::Reality;
using Zorvik::AvatarIK;
using Zorvik::NetOwner;

// Sets the current and the target reality to the same value, so the two agree when a test begins.
// Stereo goes with Virtual, mono with MagicWindow.
void SetStereo(bool stereo) {
    const Reality r = stereo ? Reality::Virtual : Reality::MagicWindow;
    ZorvikTest::SetCurrentReality(r);
    ZorvikTest::SetTargetReality(r);
    ZorvikTest::SetStereo(stereo);
}

// The camera rig and one avatar from the app's templates.
struct World {
    // Declared first, so the runtime is built before the other members and outlives them. The
    // plain pointers below are filled in the constructor body and own nothing.
    ZorvikTest::RuntimeHarness h;
    Zorvik::Head* head = nullptr;
    LiveAvatarTest::Avatar a;
    AvatarIK* ik = nullptr;

    // Remote makes the avatar with a remote owner and leaves it unregistered as the local
    // instance. NonLive starts out as a registered local avatar and is then switched by
    // SpawnNonLive.
    enum class Kind { Local, Remote, NonLive };
    // The order matters: the reality is set before the rig is made, and Head::instance() is read
    // after the rig exists. The local instance is registered before SpawnNonLive runs and before
    // the first frame.
    explicit World(Kind kind = Kind::Local, bool stereo = true) {
        SetStereo(stereo);
        Engine::Instantiate(LiveAvatarTest::Tmpl("ZorvikGoogleVR"));
        head = Zorvik::Head::instance();
        a = LiveAvatarTest::MakeAvatar(kind == Kind::Remote ? NetOwner::Remote : NetOwner::Local);
        if (kind != Kind::Remote)
            Zorvik::NetBehaviourAvatar::SetLocalInstance(a.go->GetComponent<Zorvik::NetBehaviourAvatar>());
        if (kind == Kind::NonLive) a.root->SpawnNonLive();
        ik = a.root->GetAvatarIK();
        // Two frames pass here, so a test starts from a pose that has already been solved, and
        // rest values read at its top are solved ones.
        h.StepFrames(2);
    }

    // Searches by name from the avatar's root on each call. The names are those of the template's
    // skeleton, so renaming a bone there breaks the tests that look it up.
    Transform* Bone(const char* name) const {
        return Zorvik::TransformExt::FindRecursive(a.go->transform(), name);
    }
    // The left eye stands for the camera in these tests: head rotations are compared with its
    // world rotation, not with the rig's root that the tests turn.
    Transform* Eye() const { return head->LeftEye()->transform(); }
};

// The angle between two rotations in degrees, so the tolerances passed to the checks below are
// degrees too. Comparing this way avoids trouble with q and -q, which are the same rotation with
// different components.
float Angle(const Quaternion& a, const Quaternion& b) { return Quaternion::Angle(a, b); }

TEST(AvatarIK, TheTemplateWakesWithEverySolverAndRestsWithAnUnturnedCamera) {
    World w;
    w.h.ExpectNoErrors();
    ASSERT_TRUE(w.ik->enabled());
    EXPECT_EQ(w.ik->m_head.get(), w.Bone("Head"));
    EXPECT_EQ(w.ik->m_talk_layer_index, 1);
    EXPECT_FALSE(w.ik->m_spine_chain->enabled()) << "solvers run only by the IK's calls";
    EXPECT_FALSE(w.ik->m_head_limiter->enabled());
    EXPECT_FLOAT_EQ(w.ik->m_neck_chain->IKPositionWeight, 0.33f);
    // With the hands inactive both chains reach for the same NeckReach transform. Turning the
    // hands on moves the spine chain to the local head target, which a later test checks.
    EXPECT_EQ(w.ik->m_neck_chain->target.get(), w.Bone("NeckReach"));
    EXPECT_EQ(w.ik->m_spine_chain->target.get(), w.Bone("NeckReach"));
    // An unturned eye leaves the spine where the template put it.
    EXPECT_LT(Angle(w.Eye()->rotation(), Quaternion::identity), 0.01f);
    // The head bone should be at eye * c_head_to_skeleton. With the eye at identity the product is
    // the mapping alone, so this pins the constant to the template's rest pose.
    EXPECT_LT(Angle(w.Bone("Head")->rotation(), AvatarIK::c_head_to_skeleton), 0.05f);
    EXPECT_LT((w.Bone("Neck")->position() - Vector3(0, 1.5f, 0)).magnitude(), 0.002f);
}

TEST(AvatarIK, TurningTheCameraTurnsTheHeadThroughTheSkeletonMappingAndTheSpineFollows) {
    World w;
    // Taken before the camera turns, as the reference for the forward bend measured further down.
    const Vector3 neckRest = w.Bone("Neck")->position();
    w.head->transform()->SetRotation(Quaternion::Euler(25, 30, 0));
    w.h.StepFrames(2);
    const Quaternion eye = w.Eye()->rotation();
    // Guards the checks after it: if the turn never reached the eye, the head would match an
    // unturned eye and the test would pass without showing anything.
    ASSERT_GT(Angle(eye, Quaternion::identity), 20.0f);
    // The mapping is on the right of the product, so it is applied in the eye's own frame.
    // Swapping the factors gives another rotation as soon as the eye is turned.
    EXPECT_LT(Angle(w.Bone("Head")->rotation(), eye * AvatarIK::c_head_to_skeleton), 0.05f);
    EXPECT_LT(Angle(w.ik->m_head_target->rotation(), eye * AvatarIK::c_head_to_skeleton), 0.05f);
    // Looking down bends the spine forward.
    EXPECT_GT(w.Bone("Neck")->position().z - neckRest.z, 0.03f);
    // Unlike m_head_target, the local head target holds the eye's own rotation without the
    // skeleton mapping, and its position as well.
    EXPECT_LT(Angle(w.ik->m_local_head_target->rotation(), eye), 0.01f);
    EXPECT_LT((w.ik->m_local_head_target->position() - w.Eye()->position()).magnitude(), 1e-4f);
    EXPECT_LT(Angle(w.ik->m_head_IK_targets->rotation(), w.Bone("Head")->rotation()), 0.05f);
}

TEST(AvatarIK, TheSolveRunsAfterEveryBehavioursLateUpdate) {
    // An animation step that poses the head bone late in the frame.
    struct Animate : Zorvik::BaseComponent {
        Transform* bone = nullptr;
        // Writes a 45 degree roll over the head in each frame. Had the solve run before this
        // LateUpdate, the roll would be what is left at the end of the frame and the check would
        // fail.
        void LateUpdate() override { bone->SetRotation(Quaternion::Euler(0, 0, 45)); }
    };
    World w;
    auto* anim = w.a.go->AddComponent<Animate>();
    anim->bone = w.Bone("Head");
    w.h.StepFrames(1);
    EXPECT_LT(Angle(w.Bone("Head")->rotation(), w.Eye()->rotation() * AvatarIK::c_head_to_skeleton), 0.05f);
}

TEST(AvatarIK, CallbacksRunAroundTheSolveInOrderAndNothingRunsWhileShuttingDown) {
    World w;
    std::vector<std::string> journal;
    // Its address identifies the callbacks when they are removed; the value is never read. Both
    // lists can use the same key because each has its own remove call.
    int key = 0;
    w.ik->AddPreSolve({&key, [&](AvatarIK&) { journal.push_back("pre"); }});
    w.ik->AddPostSolve({&key, [&](AvatarIK& ik) {
                            journal.push_back("post");
                            ik.RemovePostSolve(&key);  // a callback may take itself out
                        }});
    w.h.StepFrames(2);
    // The first frame adds "pre" and "post". The post callback removes itself while it runs, so
    // the second frame adds only "pre", which makes three entries.
    EXPECT_EQ(journal, (std::vector<std::string>{"pre", "post", "pre"}));
    w.ik->RemovePreSolve(&key);
    w.h.StepFrames(1);
    EXPECT_EQ(journal.size(), 3u);

    // The flag is set before the camera turns by 50 degrees. The head must then keep exactly its
    // old rotation, so the comparison has no tolerance.
    Zorvik::SQLite::SetShuttingDown();
    const Quaternion before = w.Bone("Head")->rotation();
    w.head->transform()->SetRotation(Quaternion::Euler(0, 50, 0));
    w.h.StepFrames(1);
    EXPECT_EQ(w.Bone("Head")->rotation(), before);
}

TEST(AvatarIK, ANonLiveAvatarMirrorsTheViewersYawAndRollAndCopiesThemWithoutMirroring) {
    World w(World::Kind::NonLive, false);
    ASSERT_TRUE(w.ik->NonLive());
    // The viewer's pose is written straight to the local head target: a yaw of 30 and a roll of 10
    // degrees. No camera is turned in this test.
    w.ik->m_local_head_target->SetLocalRotation(Quaternion::Euler(0, 30, 10));
    struct Case {
        bool mirror;
        Vector3 expected;  // Euler angles under the head's parent
    };
    // Yaw shows up on the head bone's x axis and roll on its y axis. Mirrored, 30 and 10 become 30
    // and -10; without mirroring both signs flip, to -30 and 10.
    for (const Case c : {Case{true, Vector3(30, -10, 0)}, Case{false, Vector3(-30, 10, 0)}}) {
        w.ik->SetMirroring(c.mirror);
        const Transform* head = w.Bone("Head");
        // The neck target is set before the chains move the neck.
        const Quaternion neckBefore = head->parent()->rotation();
        w.h.StepFrames(1);
        // The parent is read after the frame, so this holds for the neck where the chains left it,
        // while the target below is checked against the neck's rotation from before the frame.
        EXPECT_LT(Angle(head->rotation(), head->parent()->rotation() * Quaternion::Euler(c.expected)), 0.05f) << c.mirror;
        EXPECT_LT(Angle(w.ik->m_head_target->rotation(), neckBefore * Quaternion::Euler(c.expected)), 0.05f) << c.mirror;
    }
}

// What the owner's packets leave on the template's head-sync object: the head
// turned to `rot`, where it stands.
void ReplicateHead(AvatarIK& ik, const Quaternion& rot) {
    Transform* source = ik.m_remote_head_source.get();
    auto* sync = source->gameObject()->GetComponent<Zorvik::NetTransform>();
    // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore wrap
    // the call in ASSERT_NO_FATAL_FAILURE to stop there.
    ASSERT_TRUE(sync) << "the head source carries no transform sync";
    // The synced position is the source's present one, so the packet changes the rotation alone
    // and a later difference in the head comes from the turn.
    sync->m_synced_pos = source->position();
    sync->m_synced_rot = rot;
}

TEST(AvatarIK, ARemoteAvatarFollowsItsReplicatedHeadAndTheLocalOneItsCamera) {
    World w(World::Kind::Remote);
    ASSERT_TRUE(w.ik->Remote());
    ASSERT_NO_FATAL_FAILURE(ReplicateHead(*w.ik, Quaternion::Euler(0, -40, 0)));
    // The camera turns to 60 while the replicated head is at -40. A head following the wrong
    // source would be 100 degrees off, far beyond the tolerance.
    w.head->transform()->SetRotation(Quaternion::Euler(0, 60, 0));
    w.h.StepFrames(1);
    EXPECT_LT(Angle(w.Bone("Head")->rotation(), Quaternion::Euler(0, -40, 0) * AvatarIK::c_head_to_skeleton), 0.05f);
    const int environment = Engine::LayerMask::NameToLayer("Environment");
    EXPECT_EQ(w.ik->m_colliders.m_l_elbow->gameObject()->layer(), environment);
    EXPECT_EQ(w.ik->m_colliders.m_r_shoulder->gameObject()->layer(), environment);

    // The same avatar reused for the local member: the IK follows the camera.
    Zorvik::NetBehaviourAvatar::SetLocalInstance(w.a.go->GetComponent<Zorvik::NetBehaviourAvatar>());
    // Running the init again makes the IK look anew at whose avatar this is. It switches Remote()
    // and the colliders' layer at once, before a frame is stepped.
    w.a.root->_internal_init();
    EXPECT_FALSE(w.ik->Remote());
    EXPECT_EQ(w.ik->m_colliders.m_l_shoulder->gameObject()->layer(), Engine::LayerMask::NameToLayer("AvatarSpec"));
    w.h.StepFrames(1);
    // The camera still has its 60 degree yaw from above, so the head has to leave the replicated
    // -40 within this one frame.
    EXPECT_LT(Angle(w.Bone("Head")->rotation(), w.Eye()->rotation() * AvatarIK::c_head_to_skeleton), 0.05f);
}

TEST(AvatarIK, TheLocalAvatarReusedForAnotherMemberFollowsTheirHead) {
    World w;
    ASSERT_FALSE(w.ik->Remote());
    w.a.ident->m_owner = NetOwner::Remote;
    // The opposite change to the test before: the owner field is set first, then NetworkInit takes
    // it up. Remote() and the collider layer are checked before any frame runs.
    w.a.ident->NetworkInit();
    EXPECT_TRUE(w.ik->Remote());
    EXPECT_EQ(w.ik->m_colliders.m_r_elbow->gameObject()->layer(), Engine::LayerMask::NameToLayer("Environment"));
    ASSERT_NO_FATAL_FAILURE(ReplicateHead(*w.ik, Quaternion::Euler(0, 35, 0)));
    w.h.StepFrames(1);
    EXPECT_LT(Angle(w.Bone("Head")->rotation(), Quaternion::Euler(0, 35, 0) * AvatarIK::c_head_to_skeleton), 0.05f);
}

TEST(AvatarIK, ASlaveSolvesNothingAndGivesAnEmptyBoneList) {
    World w;
    // Set after World has stepped its frames, so the head already has a solved pose, and the test
    // shows that this pose stays when the camera turns.
    w.ik->networkMode = AvatarIK::NetworkMode::Slave;
    const Quaternion before = w.Bone("Head")->rotation();
    w.head->transform()->SetRotation(Quaternion::Euler(0, 50, 0));
    w.h.StepFrames(2);
    EXPECT_EQ(w.Bone("Head")->rotation(), before);
    // Starts with four entries, so that an empty list afterwards shows the call cleared it and did
    // not just leave it alone.
    std::vector<Engine::Ref<Transform>> list(4);
    w.ik->GetNetworkSyncList(list);
    EXPECT_TRUE(list.empty());
    w.h.ExpectLogged("Trying to read IK solution but not NetworkMode.Master", Engine::LogType::Error);
}

TEST(AvatarIK, TheReplicatedBoneListGrowsWithArmsAndFingersAndKeepsItsStorageWhileItsSizeHolds) {
    World w;
    auto* gestures = dynamic_cast<Zorvik::AvatarGestures*>(w.a.root->GetAvatarGestures());
    ASSERT_NE(gestures, nullptr);
    // Finger bones as finger discovery would fill them.
    std::vector<Transform*> fingers;
    // Fills the bones hand by hand, thumb to pinky, and records them in the same order. That order
    // is what the replicated list is compared with at the end, so changing either one breaks the
    // match.
    for (auto& hand : gestures->m_hands)
        for (auto* finger : {&hand.m_thumb, &hand.m_index, &hand.m_middle, &hand.m_ring, &hand.m_pinky})
            for (auto& bone : *finger) {
                fingers.push_back(Engine::GameObject::Create("Finger" + std::to_string(fingers.size()))->transform());
                bone = Engine::Ref<Transform>(fingers.back());
            }
    struct Case {
        const char* name;
        AvatarIK::HandMode mode;
        bool dynamicGesture;
        Zorvik::AvatarGestures::Mode gestures;
        std::size_t count;
    };
    using GM = Zorvik::AvatarGestures::Mode;
    // The counts build on each other: 4 for spine, chest, neck and head; 4 more for each arm makes
    // 12; 30 finger bones on top make 42.
    const Case cases[] = {
        {"idle", AvatarIK::HandMode::Animated, false, GM::Animated, 4},
        {"dynamic gesture", AvatarIK::HandMode::Animated, true, GM::Animated, 12},
        {"tracked hands", AvatarIK::HandMode::Tracked, false, GM::Tracked, 12},
        {"tracked fingers", AvatarIK::HandMode::Animated, false, GM::TrackedFingers, 42},
    };
    std::vector<Engine::Ref<Transform>> list;
    for (const Case& c : cases) {
        // The modes are written to the fields directly, so the side effects of SetMode and
        // SetIKHandsActive stay out of this test and the list depends on the stored state alone.
        w.ik->_m_mode = c.mode;
        gestures->_m_gestures_mode = c.gestures;
        gestures->m_current_dynamic_gesture =
            c.dynamicGesture ? std::make_shared<Zorvik::AvatarGestures::DynamicGesture>() : nullptr;
        w.ik->GetNetworkSyncList(list);
        ASSERT_EQ(list.size(), c.count) << c.name;
        // The size may change between cases, so the address is taken after the first call of each
        // one. The second call with the same size must then reuse that storage.
        const auto* storage = list.data();
        w.ik->GetNetworkSyncList(list);
        EXPECT_EQ(list.data(), storage) << c.name;
        EXPECT_EQ(list[0].get(), w.Bone("Spine")) << c.name;
        EXPECT_EQ(list[1].get(), w.Bone("Chest")) << c.name;
        EXPECT_EQ(list[2].get(), w.Bone("Neck")) << c.name;
        EXPECT_EQ(list[3].get(), w.Bone("Head")) << c.name;
        if (c.count >= 12) {
            // Entries 4 to 7 are the left arm from clavicle to wrist, and 8 to 11 the right arm.
            // The first and last of each are checked.
            EXPECT_EQ(list[4].get(), w.Bone("L_Clavicle")) << c.name;
            EXPECT_EQ(list[7].get(), w.Bone("Wrist_L")) << c.name;
            EXPECT_EQ(list[8].get(), w.Bone("R_Clavicle")) << c.name;
            EXPECT_EQ(list[11].get(), w.Bone("Wrist_R")) << c.name;
        }
        if (c.count == 42) {
            // Finger bones start right after the arms: fingers[0] is at index 12 and fingers[29]
            // at index 41.
            for (std::size_t i = 0; i < 30; ++i) EXPECT_EQ(list[12 + i].get(), fingers[i]) << i;
        }
    }
}

TEST(AvatarIK, MissingSolverReferencesAreLoggedAndDisableTheComponent) {
    ZorvikTest::RuntimeHarness h;
    // The component is added to a bare object instead of coming from the template, so none of its
    // solver references are set when it wakes.
    auto* ik = Engine::GameObject::Create("Body")->AddComponent<AvatarIK>();
    EXPECT_FALSE(ik->enabled());
    h.ExpectLogged("AvatarIK: solver references are missing, AvatarIK disables itself on /Body", Engine::LogType::Error);
    h.StepFrames(2);  // nothing runs
}

TEST(AvatarIK, TheChestWeightRampsAtThreePerSecondToTheTrackedWeightAndNoFurther) {
    World w;
    auto* controller = Engine::GameObject::Create("Controller")->AddComponent<Zorvik::TrackedController>();
    controller->TrackedNode = Zorvik::IKNode::Left_Hand;
    controller->m_tracked_position_IsValid = true;
    w.ik->m_chest_hint->IKPositionWeight = 0;
    // Only the left controller is given, with a valid tracked position. That is enough for the
    // target weight to be 0.66, set at once, while the solver's own weight has yet to climb.
    w.ik->setHands(controller, nullptr);
    EXPECT_FLOAT_EQ(w.ik->m_target_chest_weight, 0.66f);
    float highest = 0;
    int frames = 0;
    // The limit of 100 frames ends the loop if the weight never rises; the frame count below then
    // fails instead of the test hanging.
    while (w.ik->m_chest_hint->IKPositionWeight < 0.66f && frames < 100) {
        w.h.StepFrames(1);
        ++frames;
        highest = std::max(highest, w.ik->m_chest_hint->IKPositionWeight);
    }
    // A frame is 1/60 s, so the weight gains 0.05 each time. After 13 frames it is 0.65, and the
    // 14th would reach 0.70 but stops at 0.66.
    EXPECT_EQ(frames, 14) << "0.66 at 3 per second takes 0.22 s";
    w.h.StepFrames(5);
    EXPECT_FLOAT_EQ(std::max(highest, w.ik->m_chest_hint->IKPositionWeight), 0.66f);
}

TEST(AvatarIK, TheChestAimsAtTheMeanOfItsPointsCountingMissingOnes) {
    World w;
    Transform* a = Engine::GameObject::Create("A")->transform();
    Transform* b = Engine::GameObject::Create("B")->transform();
    a->SetPosition(Vector3(0.3f, 1.0f, 0.9f));
    b->SetPosition(Vector3(-0.3f, 2.0f, 0.6f));
    Transform* target = w.ik->m_chest_hint->target.get();
    const Vector3 p = w.ik->m_chest_hint->transform()->position();
    struct Case {
        const char* name;
        std::vector<Transform*> list;
        Vector3 mean;
    };
    // The two points add up to (0, 3, 1.5). Divided by two that gives (0, 1.5, 0.75); with a null
    // entry the divisor is three and the mean is (0, 1, 0.5).
    const Case cases[] = {
        {"two points", {a, b}, (a->position() + b->position()) / 2.0f},
        {"a missing one still counts", {a, b, nullptr}, (a->position() + b->position()) / 3.0f},
    };
    for (const Case& c : cases) {
        w.ik->m_chest_pos_list.clear();
        for (Transform* t : c.list) w.ik->m_chest_pos_list.emplace_back(t);
        w.ik->updateChestAimPosition();
        // Only x and z come from the mean. The height is a fixed -0.06 below the solver, and the
        // target sits 0.5 along the normalized direction, however far away the points are.
        const Vector3 d(c.mean.x - p.x, -0.06f, c.mean.z - p.z);
        EXPECT_LT((target->position() - (p + d.normalized() * 0.5f)).magnitude(), 1e-4f) << c.name;
    }
    w.ik->m_chest_pos_list.clear();
    const Vector3 kept = target->position();
    w.ik->updateChestAimPosition();
    EXPECT_EQ(target->position(), kept) << "an empty list leaves the target";
}

TEST(AvatarIK, TheSpineLimitEasesFivePercentAFrameToTheHandsGoalAndBack) {
    World w;
    auto* limit = dynamic_cast<Engine::RotationLimitAngle*>(w.ik->m_spine_limits[0].get());
    ASSERT_NE(limit, nullptr);
    ASSERT_FLOAT_EQ(limit->limit, 2.5f);
    struct Leg {
        bool handsActive;
        float swing, twist, tolerance;
    };
    // The second leg starts where the first one ended, so it tests the way back. The swing's first
    // step is 2.5 to 3.625 going up, and 25 to 23.875 coming down.
    for (const Leg leg : {Leg{true, 25, 25, 0.01f}, Leg{false, 2.5f, 10, 0.001f}}) {
        const float s0 = limit->limit, w0 = limit->twistLimit;
        w.ik->SetIKHandsActive(leg.handsActive);
        w.h.StepFrames(1);
        EXPECT_NEAR(limit->limit, s0 + (leg.swing - s0) * 0.05f, 1e-4f);
        EXPECT_NEAR(limit->twistLimit, w0 + (leg.twist - w0) * 0.05f, 1e-4f);
        float before = limit->limit;
        int frames = 1;
        // Exact comparison works because the limit snaps to its goal in the end; easing alone
        // would only get nearer. Both legs need fewer than 200 frames, well within the bound.
        while (limit->limit != leg.swing && frames < 400) {
            before = limit->limit;
            w.h.StepFrames(1);
            ++frames;
        }
        EXPECT_FLOAT_EQ(limit->limit, leg.swing);
        EXPECT_FLOAT_EQ(limit->twistLimit, leg.twist);
        // The value before the snap was one step past a distance still outside the tolerance, and
        // a step leaves 95 percent of the distance. For a tolerance of 0.01 it must thus be at
        // least 0.0095 away; less would mean a late snap, while a much larger distance is not
        // caught here.
        EXPECT_GE(std::abs(before - leg.swing), leg.tolerance * 0.95f) << "snaps only once within the tolerance";
    }
}

TEST(AvatarIK, ATalkingAvatarsDefaultArmsFadeOutWithinHalfASecondAndComeBack) {
    World w;
    w.a.root->GetAvatarAnimation()->_talkLayerOverride(1.0f);
    // Half a second is 30 frames at 60 per second. The weight is still above zero after 29 and
    // must be exactly zero after one more.
    w.h.StepFrames(29);
    EXPECT_GT(w.ik->m_l_arm_default_weight, 0.0f);
    w.h.StepFrames(1);
    EXPECT_FLOAT_EQ(w.ik->m_l_arm_default_weight, 0.0f);
    EXPECT_FLOAT_EQ(w.ik->m_r_arm_default_weight, 0.0f);
    EXPECT_FLOAT_EQ(w.ik->m_l_arm_chain->IKPositionWeight, 0.0f);

    // While a gesture plays the weights hold.
    auto* gestures = dynamic_cast<Zorvik::AvatarGestures*>(w.a.root->GetAvatarGestures());
    w.a.root->GetAvatarAnimation()->_talkLayerOverride(0.0f);
    // The talk override has just been released, so the weights would begin to rise again. The
    // playing gesture keeps them at zero through these five frames.
    gestures->m_state = Zorvik::AvatarGestures::State::Playing;
    w.h.StepFrames(5);
    EXPECT_FLOAT_EQ(w.ik->m_l_arm_default_weight, 0.0f);
    gestures->m_state = Zorvik::AvatarGestures::State::Default;
    // The fade back takes the same 30 frames, counted from the moment the gesture ends and not
    // from the release of the override.
    w.h.StepFrames(30);
    EXPECT_FLOAT_EQ(w.ik->m_l_arm_default_weight, 1.0f);
    EXPECT_FLOAT_EQ(w.ik->m_r_arm_chain->IKPositionWeight, 1.0f);
}

TEST(AvatarIK, AGestureTargetAtHalfWeightPutsTheHandTargetHalfWay) {
    World w;
    Transform* t = Engine::GameObject::Create("Point")->transform();
    t->SetPositionAndRotation(Vector3(0.4f, 1.3f, 0.5f), Quaternion::Euler(0, 90, 0));
    // The offset is in the target's own space. The target's 90 degree yaw turns 0.1 along z into
    // 0.1 along world x, so the full-weight point is (0.5, 1.3, 0.5).
    const Vector3 offset(0, 0, 0.1f);
    w.ik->setRightTarget(t, 0.5f, offset, Quaternion::identity, false);
    EXPECT_EQ(w.ik->m_right_rotation_source.get(), w.ik->m_default_right_arm.get());
    w.h.StepFrames(1);
    // The default arm's position is read after the frame, so the halfway point is measured from
    // where the default target is now. Both the chain and the limb solver must receive that same
    // goal.
    const Vector3 expected = Vector3::Lerp(w.ik->m_default_right_arm->position(), t->TransformPoint(offset), 0.5f);
    EXPECT_LT((w.ik->m_r_arm_chain->IKPosition - expected).magnitude(), 1e-5f);
    EXPECT_LT((w.ik->m_r_arm_limb->IKPosition - expected).magnitude(), 1e-5f);
}

TEST(AvatarIK, AHandResyncRaisesTheDefaultTargetsByBodySize) {
    World w;
    struct Case {
        float size;
        float left, right;
    };
    // Heights run linearly with body size, from 0.59 to 0.66 on the left and 0.6 to 0.66 on the
    // right. Size 0.5 gives the midpoints, 0.625 and 0.63.
    for (const Case c : {Case{0, 0.59f, 0.6f}, Case{1, 0.66f, 0.66f}, Case{0.5f, 0.625f, 0.63f}}) {
        w.ik->queueHandResync(c.size);
        w.h.StepFrames(1);
        // The queued request is used up by a single frame, so a resync does not repeat until it is
        // queued again.
        EXPECT_FALSE(w.ik->m_resync_to_wrists);
        EXPECT_NEAR(w.ik->m_default_left_arm->localPosition().y, c.left, 1e-5f) << c.size;
        EXPECT_NEAR(w.ik->m_default_right_arm->localPosition().y, c.right, 1e-5f) << c.size;
    }
}

TEST(AvatarIK, TheTwistBoneTakesHalfTheHandsRollWithAnglesAbove270CountingNegative) {
    World w;
    Transform* hand = w.Bone("Wrist_L");
    Transform* twist = w.Bone("L_ForearmTwist");
    struct Case {
        float hand, twist;
    };
    // 300 counts as -60 and gives -30, and 280 counts as -80 and gives -40. Plain halving would
    // give 150 and 140, turning the forearm the wrong way. 40 is below the threshold and gives 20.
    for (const Case c : {Case{300, -30}, Case{40, 20}, Case{0, 0}, Case{280, -40}}) {
        hand->SetLocalRotation(Quaternion::Euler(c.hand, 0, 0));
        w.h.StepFrames(1);
        // Euler angles may read back as 330 where -30 is expected. DeltaAngle takes the shortest
        // difference, so the two count as equal.
        EXPECT_NEAR(Engine::Mathf::DeltaAngle(twist->localEulerAngles().x, c.twist), 0.0f, 0.05f) << c.hand;
    }
}

TEST(AvatarIK, WithHeadMappingWeightZeroTheHeadKeepsItsAnimatedRotation) {
    World w;
    w.ik->SetHeadMappingWeight(0);
    EXPECT_FLOAT_EQ(w.ik->m_head_limiter->weight, 0.0f);
    Transform* head = w.Bone("Head");
    head->SetLocalRotation(Quaternion::Euler(0, 0, 20));  // as animation left it
    const Quaternion animated = head->localRotation();
    w.head->transform()->SetRotation(Quaternion::Euler(10, 50, 0));
    w.h.StepFrames(1);
    // Compared in local space, because the neck still moves with the camera and carries the head's
    // world rotation along.
    EXPECT_LT(Angle(head->localRotation(), animated), 0.05f) << "the head rides on the neck, unturned";
    w.ik->SetHeadMappingWeight(0.5f);
    w.h.StepFrames(1);
    EXPECT_GT(Angle(head->localRotation(), animated), 5.0f);
}

TEST(AvatarIK, SettingTheHandModeOrHandsActiveToTheirValueChangesNothing) {
    World w;
    // A marker: switching the hands on clears this flag, as seen below. If it survives the two
    // repeated calls, they returned without applying their settings again.
    w.ik->m_l_arm_chain->useRotationLimits = true;
    w.ik->SetMode(AvatarIK::HandMode::Animated);  // already
    w.ik->SetIKHandsActive(false);                // already
    EXPECT_TRUE(w.ik->m_l_arm_chain->useRotationLimits);
    w.ik->SetIKHandsActive(true);
    EXPECT_EQ(w.ik->Mode(), AvatarIK::HandMode::Tracked);
    EXPECT_FALSE(w.ik->m_l_arm_chain->useRotationLimits);
    EXPECT_TRUE(w.ik->m_limit_left_wrist);
    // The spine chain now reaches for the local head target, where it had NeckReach while the
    // hands were inactive.
    EXPECT_EQ(w.ik->m_spine_chain->target.get(), w.ik->m_local_head_target.get());
    // Switching to Dumb leaves the wrist limit from the tracked mode in place, so code that enters
    // this mode must not count on the limits being reset.
    w.ik->SetMode(AvatarIK::HandMode::Dumb);
    EXPECT_TRUE(w.ik->m_limit_right_wrist) << "Dumb only stores";
    w.ik->toggleHandRotationLimits();
    EXPECT_TRUE(AvatarIK::s_limit_tracked_ik());
    EXPECT_TRUE(w.ik->m_r_arm_chain->useRotationLimits);
}

TEST(AvatarIK, TheLastWristPoseIsReadByHand) {
    World w;
    w.h.StepFrames(1);
    // None is neither hand and yields neutral values: the zero vector and the identity rotation.
    EXPECT_EQ(w.ik->getLastWristPos(Zorvik::IKNode::None), Vector3::zero);
    EXPECT_EQ(w.ik->getLastWristRot(Zorvik::IKNode::None), Quaternion::identity);
    // Exact equality holds because the stored pose is the wrist's own at the end of the frame.
    // Moving a wrist after the solve would leave the two apart.
    EXPECT_EQ(w.ik->getLastWristPos(Zorvik::IKNode::Left_Hand), w.Bone("Wrist_L")->position());
    EXPECT_EQ(w.ik->getLastWristPos(Zorvik::IKNode::Right_Hand), w.Bone("Wrist_R")->position());
    // A value that is neither None nor Left_Hand is answered with the right wrist, so the right
    // hand acts as the fallback.
    EXPECT_EQ(w.ik->getLastWristPos(static_cast<Zorvik::IKNode>(7)), w.Bone("Wrist_R")->position());
    EXPECT_EQ(w.ik->getLastWristRot(Zorvik::IKNode::Left_Hand), w.Bone("Wrist_L")->rotation());
}

}  // namespace
