// The gesture goal's distance band and the wrist search of the finger points.

#include <gtest/gtest.h>

#include "avatar/live/AvatarIK.h"
#include "avatar/live/DynamicGestureTarget.h"
#include "avatar/live/Fingers.h"
#include "LiveAvatarFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/ik/IKChainSolver.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::Vector3;

TEST(DynamicGestureTarget, TheGoalKeepsWithinItsBandOnTheLineToTheTarget) {
    ZorvikTest::RuntimeHarness h;
    LiveAvatarTest::Avatar a = LiveAvatarTest::MakeAvatar(Zorvik::NetOwner::Local);
    h.StepFrames(2);
    Zorvik::AvatarIK* ik = a.root->GetAvatarIK();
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
    for (const Case c : {Case{5, 0.66f}, Case{0.5f, 0.5f}, Case{0.1f, 0.35f}}) {
        target->transform()->SetPosition(origin->position() + Vector3(0, 0, c.distance));
        h.StepFrames(1);
        const Vector3 d = goal->transform()->position() - origin->position();
        EXPECT_NEAR(d.z, c.want, 1e-4f) << c.distance;
        EXPECT_NEAR(d.x, 0, 1e-5f);
    }
    // Keeps the defaults for a negative distance; refuses a missing IK.
    auto* kept = Zorvik::DynamicGestureTarget::createAndInitialize("Kept", ik, Zorvik::AvatarGestures::IKChain::None,
                                                                   target->transform(), nullptr, -1, -1);
    EXPECT_EQ(kept->m_min_distance, 1.0f);
    EXPECT_EQ(kept->m_origin.get(), nullptr);
    auto* refused = Zorvik::DynamicGestureTarget::createAndInitialize("Refused", nullptr,
                                                                      Zorvik::AvatarGestures::IKChain::Spine,
                                                                      target->transform(), nullptr, 1, 1);
    h.ExpectLogged("Can't init DynamicGestureTarget from null IK, disabling!");
    EXPECT_FALSE(refused->enabled());
}

TEST(Fingers, TheWristSearchVisitsDepthFirstAndTheLastMatchWins) {
    ZorvikTest::RuntimeHarness h;
    Engine::GameObject* root = Engine::GameObject::Create("Root");
    Engine::GameObject* first = Engine::GameObject::Create("Wrist_L", root->transform());
    Engine::GameObject* deep = Engine::GameObject::Create("Wrist_L", first->transform());
    Engine::GameObject* right = Engine::GameObject::Create("Wrist_R", root->transform());
    Zorvik::Fingers::TransformBone l{"Wrist_L", {}}, r{"Wrist_R", {}}, none{"Wrist_X", {}};
    Zorvik::Fingers::SearchTransformRecursive(root->transform(), {&l, &r, &none});
    EXPECT_EQ(l.transform.get(), deep->transform());
    EXPECT_EQ(r.transform.get(), right->transform());
    EXPECT_EQ(none.transform.get(), nullptr);
}

}  // namespace
