// The gesture goal's distance band, and the finger points: the wrist search
// and the local avatar's wrists as anchors on the app's avatar template.

#include <gtest/gtest.h>

#include "avatar/live/AvatarIK.h"
#include "avatar/live/DynamicGestureTarget.h"
#include "avatar/live/Fingers.h"
#include "avatar/live/ZorvikAvatar.h"
#include "LiveAvatarFixture.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/GameObject.h"
#include "platform/ik/IKAimSolver.h"
#include "platform/ik/IKChainSolver.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::Vector3;

// The band here runs from 0.35 to 0.66, measured from the right arm chain's transform. The goal
// takes the target's direction and the target's distance clamped to that band.
TEST(DynamicGestureTarget, TheGoalKeepsWithinItsBandOnTheLineToTheTarget) {
    ZorvikTest::RuntimeHarness h;
    LiveAvatarTest::Avatar a = LiveAvatarTest::MakeAvatar(Zorvik::NetOwner::Local);
    h.StepFrames(2);
    Zorvik::AvatarIK* ik = a.root->GetAvatarIK();
    // Asking for the RightArm chain must resolve to this same transform, which is asserted before
    // any distance is measured from it.
    Engine::Transform* origin = ik->m_r_arm_chain->transform();
    Engine::GameObject* target = Engine::GameObject::Create("Target");
    auto* goal = Zorvik::DynamicGestureTarget::createAndInitialize("Dynamic Gesture Goal", ik,
                                                                   Zorvik::AvatarGestures::IKChain::RightArm,
                                                                   target->transform(), nullptr, 0.35f, 0.66f);
    ASSERT_EQ(goal->m_origin.get(), origin);
    struct Case {
        float distance;
        float want;
    };
    // Distance 5 is cut to the maximum 0.66, 0.5 lies inside the band and is kept, and 0.1 is
    // pushed out to the minimum 0.35.
    for (const Case c : {Case{5, 0.66f}, Case{0.5f, 0.5f}, Case{0.1f, 0.35f}}) {
        // The target is moved along world z only, so d.z is the whole distance and any x part
        // means the goal has left the line. The goal follows when a frame is stepped, not when the
        // target moves.
        target->transform()->SetPosition(origin->position() + Vector3(0, 0, c.distance));
        h.StepFrames(1);
        const Vector3 d = goal->transform()->position() - origin->position();
        EXPECT_NEAR(d.z, c.want, 1e-4f) << c.distance;
        EXPECT_NEAR(d.x, 0, 1e-5f);
    }
    // A target at the origin puts the goal there.
    target->transform()->SetPosition(origin->position());
    // At zero distance there is no direction to push the goal along, so the minimum of 0.35 does
    // not apply. A NaN from normalising a zero vector would fail the comparison below as well.
    h.StepFrames(1);
    EXPECT_LT((goal->transform()->position() - origin->position()).magnitude(), 1e-5f);
    // Keeps the defaults for a negative distance; refuses a missing IK.
    auto* kept = Zorvik::DynamicGestureTarget::createAndInitialize("Kept", ik, Zorvik::AvatarGestures::IKChain::None,
                                                                   target->transform(), nullptr, -1, -1);
    // The -1 passed as the minimum is ignored and 1.0 stays. Chain None resolves to no transform,
    // so the origin is null.
    EXPECT_EQ(kept->m_min_distance, 1.0f);
    EXPECT_EQ(kept->m_origin.get(), nullptr);
    auto* refused = Zorvik::DynamicGestureTarget::createAndInitialize("Refused", nullptr,
                                                                      Zorvik::AvatarGestures::IKChain::Spine,
                                                                      target->transform(), nullptr, 1, 1);
    // A missing IK still yields a component, not null: it logs this message and is left disabled,
    // so callers have to look at enabled() and not at the pointer.
    h.ExpectLogged("Can't init DynamicGestureTarget from null IK, disabling!");
    EXPECT_FALSE(refused->enabled());
}

TEST(DynamicGestureTarget, APlacedGoalStaysStillUntilItIsInitialised) {
    ZorvikTest::RuntimeHarness h;
    LiveAvatarTest::Avatar a = LiveAvatarTest::MakeAvatar(Zorvik::NetOwner::Local);
    h.StepFrames(2);
    Zorvik::AvatarIK* ik = a.root->GetAvatarIK();
    Engine::GameObject* target = Engine::GameObject::Create("Target");
    target->transform()->SetPosition(Vector3(0, 1, 3));
    // As a template would place it: origin and target set, never initialised.
    auto* goal = Engine::GameObject::Create("Goal")->AddComponent<Zorvik::DynamicGestureTarget>();
    // Origin and target are all the goal needs to compute a position, yet setting them must not
    // switch it on. It stays at zero through two frames although the target stands at (0, 1, 3).
    goal->m_origin = Engine::Ref<Engine::Transform>(ik->m_spine_chain->transform());
    goal->SetTarget(target->transform());
    h.StepFrames(2);
    EXPECT_FALSE(goal->enabled());
    EXPECT_EQ(goal->transform()->position(), Vector3::zero);
    // Initialising is what enables the component, and it does so at once. The position changes
    // only with the next stepped frame.
    goal->init(ik, Zorvik::AvatarGestures::IKChain::None, target->transform());
    EXPECT_TRUE(goal->enabled());
    h.StepFrames(1);
    EXPECT_NE(goal->transform()->position(), Vector3::zero);
}

// The root has Wrist_L and Wrist_R as children, and the first Wrist_L holds another Wrist_L. The
// outer one is matched first and then overwritten by the inner one, so a rig with repeated names
// resolves to the last one visited.
TEST(Fingers, TheWristSearchVisitsDepthFirstAndTheLastMatchWins) {
    ZorvikTest::RuntimeHarness h;
    Engine::GameObject* root = Engine::GameObject::Create("Root");
    Engine::GameObject* first = Engine::GameObject::Create("Wrist_L", root->transform());
    Engine::GameObject* deep = Engine::GameObject::Create("Wrist_L", first->transform());
    Engine::GameObject* right = Engine::GameObject::Create("Wrist_R", root->transform());
    // The search takes pointers to these entries and writes each result in place, so they must
    // outlive the call. A name that is not found leaves its transform null.
    Zorvik::Fingers::TransformBone l{"Wrist_L", {}}, r{"Wrist_R", {}}, none{"Wrist_X", {}};
    Zorvik::Fingers::SearchTransformRecursive(root->transform(), {&l, &r, &none});
    EXPECT_EQ(l.transform.get(), deep->transform());
    EXPECT_EQ(r.transform.get(), right->transform());
    EXPECT_EQ(none.transform.get(), nullptr);
}

// Two conditions put the finger points on the wrists: usefingers must be set and onboarding must
// be done. If either is missing, and with no controllers present, the position is zero and the
// rotation is identity.
TEST(Fingers, TheLocalAvatarsWristsAnchorTheFingerPointsOnlyWhenAskedAndOnboarded) {
    struct Case {
        const char* name;
        bool usefingers, onboarded, editing, atWrists;
    };
    const Case cases[] = {
        {"asked and onboarded", true, true, false, true},
        // Without controllers the editor's editing does not matter.
        {"while editing", true, true, true, true},
        {"before onboarding", true, false, false, false},
        {"not asked", false, true, false, false},
    };
    for (const Case& c : cases) {
        ZorvikTest::RuntimeHarness h;
        LiveAvatarTest::Avatar a = LiveAvatarTest::MakeAvatar(Zorvik::NetOwner::Local);
        Zorvik::NetBehaviourAvatar::SetLocalInstance(a.go->GetComponent<Zorvik::NetBehaviourAvatar>());
        h.StepFrames(1);
        a.root->_internal_init();  // as its network start makes it the local avatar
        ASSERT_EQ(Zorvik::ZorvikAvatar::LocalInstance(), a.root);
        // The first gate answers whether the editor is editing, the second whether onboarding is
        // done. The gates are shared by all Fingers components, and the lambdas copy their flags
        // so that they do not depend on the loop's variable.
        Zorvik::Fingers::SetGates({[e = c.editing] { return e; }, [o = c.onboarded] { return o; }});
        auto* f = Engine::GameObject::Create("Tracking")->AddComponent<Zorvik::Fingers>();
        f->usefingers = c.usefingers;
        // Moving the avatar off the world origin keeps a wrist anchor from being mistaken for the
        // zero position of the fallback.
        a.go->transform()->SetPosition(Vector3(1, 0, 2));
        Engine::Transform* wrist = a.root->GetAvatarIK()->m_l_wrist_aim->transform();
        Engine::Transform* right = a.root->GetAvatarIK()->m_r_wrist_aim->transform();

        // No frame is stepped between adding the component and asking for a point, so the wrists
        // have to be found without waiting for an update.
        const Vector3 p = f->LeftFingerPos();
        const Engine::Quaternion q = f->RightFingerRotation();
        // The wrists count as found in every case, even where they are not used as anchors.
        // Finding them and being allowed to use them are separate conditions.
        EXPECT_TRUE(f->FoundAvatarWrists) << c.name;
        EXPECT_FALSE(f->FoundControllers) << c.name;
        if (c.atWrists) {
            EXPECT_EQ(f->LeftWrist.transform.get(), wrist) << c.name;
            // The offset is in the wrist's local space, so it turns and scales with the wrist.
            EXPECT_LT((p - wrist->TransformPoint(f->LeftFingerPosOffset)).magnitude(), 1e-5f) << c.name;
            // Quaternion products do not commute: the wrist's rotation comes first, then the
            // configurable Euler offset, then the fixed (-15, 90, 0) turn. Swapping them gives a
            // different rotation.
            const Engine::Quaternion want =
                right->rotation() * Engine::Quaternion::Euler(f->RightFingerEuler) * Engine::Quaternion::Euler(-15, 90, 0);
            // Comparing by angle accepts q and -q, which are the same rotation with different
            // components.
            EXPECT_LT(Engine::Quaternion::Angle(q, want), 0.01f) << c.name;
        } else {
            EXPECT_EQ(p, Vector3::zero) << c.name;
            EXPECT_EQ(q, Engine::Quaternion::identity) << c.name;
        }
        // The local avatar goes: the anchors fall back to the (missing)
        // controllers, and the wrists are forgotten, which is said once they were known.
        a.root->_internal_shutdown();
        EXPECT_EQ(f->LeftFingerPos(), Vector3::zero) << c.name;
        EXPECT_FALSE(f->FoundAvatarWrists) << c.name;
        h.ExpectLogged("ZorvikAvatar.LocalInstance is null, setting FoundAvatarWrists to false");
        // The gates are static and would otherwise carry this case's answers into whatever runs
        // next.
        Zorvik::Fingers::SetGates({});
    }
}

}  // namespace
