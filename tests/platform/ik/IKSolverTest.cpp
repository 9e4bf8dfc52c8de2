// Properties of the solvers, over seeded random targets.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ik/IKAimSolver.h"
#include "platform/ik/IKChainSolver.h"
#include "platform/ik/IKLimbSolver.h"
#include "platform/ik/RotationLimitAngle.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::GameObject;
using Engine::Quaternion;
using Engine::Transform;
using Engine::Vector3;

// Bones end to end along +y from the origin, each a child of the one before.
std::vector<Transform*> MakeBones(const std::vector<float>& lengths, Vector3 start = Vector3::zero) {
    // n lengths give n + 1 bones, the last being the tip: 0.3, 0.3 and 0.2 place them at y = 0,
    // 0.3, 0.6 and 0.8.
    std::vector<Transform*> bones;
    Transform* parent = nullptr;
    Vector3 at = start;
    for (std::size_t i = 0; i <= lengths.size(); ++i) {
        Transform* t = GameObject::Create("Bone" + std::to_string(i))->transform();
        t->SetParent(parent, false);
        // Set after the parent, so that the bone ends up at this point whatever parenting did to
        // its position.
        t->SetPosition(at);
        bones.push_back(t);
        parent = t;
        if (i < lengths.size()) at = at + Vector3(0, lengths[i], 0);
    }
    return bones;
}

Vector3 RandomDirection(std::mt19937& rng) {
    // Three normal draws of equal spread favour no direction, while a point drawn from a cube
    // would lean towards the corners. A vector no longer than 0.01 is drawn again, so that no tiny
    // length is normalised.
    std::normal_distribution<float> n(0.0f, 1.0f);
    for (;;) {
        // One draw after the other: the order of a call's arguments is the compiler's.
        const float z = n(rng);
        const float y = n(rng);
        const float x = n(rng);
        const Vector3 v(x, y, z);
        if (v.sqrMagnitude() > 1e-4f) return v.normalized();
    }
}

Engine::IKChainSolver* MakeChain(const std::vector<Transform*>& bones) {
    auto* chain = GameObject::Create("Chain")->AddComponent<Engine::IKChainSolver>();
    for (Transform* b : bones) chain->bones.emplace_back(b);
    return chain;
}

TEST(IKChainSolver, ReachesReachableGoalsAndStretchesStraightTowardsUnreachableOnes) {
    ZorvikTest::RuntimeHarness h;
    std::mt19937 rng(481);
    std::uniform_real_distribution<float> share(0.25f, 0.95f);
    // The sum of the bone lengths. Reachable goals lie 0.2 to 0.76 from the root, the others at
    // 1.2.
    const float total = 0.8f;
    for (int i = 0; i < 40; ++i) {
        const auto bones = MakeBones({0.3f, 0.3f, 0.2f});
        auto* chain = MakeChain(bones);
        const bool reachable = i % 2 == 0;
        const float distance = reachable ? share(rng) * total : 1.5f * total;
        const Vector3 goal = RandomDirection(rng) * distance;
        chain->IKPosition = goal;
        chain->Solve();
        if (reachable) {
            EXPECT_LT((bones.back()->position() - goal).magnitude(), chain->tolerance) << "case " << i;
            continue;
        }
        // The root is at the origin, so the goal taken as a vector is also the direction from the
        // root to it. Each bone of a stretched chain must point that way to within 1 degree.
        for (std::size_t b = 0; b + 1 < bones.size(); ++b)
            EXPECT_LT(Vector3::Angle(bones[b + 1]->position() - bones[b]->position(), goal), 1.0f)
                << "case " << i << " bone " << b;
    }
}

TEST(IKChainSolver, WeightMovesTheTipThatShareOfTheWay) {
    ZorvikTest::RuntimeHarness h;
    struct Case {
        float weight;
        float share;  // of the way from the rest tip to the goal
    };
    const Vector3 goal(0.45f, 0.4f, 0.1f);
    // A weight over 1 acts as 1. At 0.5 the tip belongs halfway between its rest at (0, 0.8, 0)
    // and the goal, at (0.225, 0.6, 0.05).
    for (const Case c : {Case{0.0f, 0.0f}, Case{0.5f, 0.5f}, Case{1.0f, 1.0f}, Case{1.5f, 1.0f}}) {
        const auto bones = MakeBones({0.3f, 0.3f, 0.2f});
        const std::vector<Quaternion> rest = {bones[0]->rotation(), bones[1]->rotation(), bones[2]->rotation()};
        const Vector3 tip0 = bones.back()->position();
        auto* chain = MakeChain(bones);
        chain->IKPosition = goal;
        chain->IKPositionWeight = c.weight;
        chain->Solve();
        EXPECT_LT((bones.back()->position() - Vector3::Lerp(tip0, goal, c.share)).magnitude(), 0.002f) << c.weight;
        // The tip could be in place with its joints turned, so weight 0 is also held to the rest
        // rotations.
        if (c.weight == 0.0f) {
            for (std::size_t b = 0; b < rest.size(); ++b) EXPECT_EQ(bones[b]->rotation(), rest[b]);
        }
    }
}

TEST(IKChainSolver, KeepsEnabledBoneLimitsAndIgnoresDisabledOnes) {
    ZorvikTest::RuntimeHarness h;
    for (const bool limitsOn : {true, false}) {
        const auto bones = MakeBones({0.3f, 0.3f, 0.2f});
        std::vector<Engine::RotationLimitAngle*> limits;
        for (std::size_t b = 0; b + 1 < bones.size(); ++b) {
            auto* limit = bones[b]->gameObject()->AddComponent<Engine::RotationLimitAngle>();
            limit->axis = Vector3::up;
            limit->limit = 10.0f;
            limit->SetEnabled(limitsOn);
            limits.push_back(limit);
        }
        auto* chain = MakeChain(bones);
        // The goal lies 71.6 degrees off the chain's rest direction. Three joints of 10 degrees
        // can't get there, so with limits on only the limits are checked. Without them some bone
        // has to point at least that far off, and as the turns of at most three joints add up to
        // it, one must be about 23.9 degrees or more. That is why 20 tells the two cases apart.
        chain->IKPosition = Vector3(0.6f, 0.2f, 0.0f);
        chain->Solve();
        float largest = 0.0f;
        for (auto* limit : limits)
            largest = std::max(largest, Quaternion::Angle(limit->defaultLocalRotation(), limit->transform()->localRotation()));
        if (limitsOn) {
            EXPECT_LE(largest, 10.01f);
        } else {
            EXPECT_GT(largest, 20.0f);
        }
    }
}

struct Arm {
    Transform* clavicle;
    std::vector<Transform*> bones;
    Engine::IKLimbSolver* limb;
};

// A right arm along +x with the elbow bent back (-z), so that the bend it
// finds puts the elbow behind.
Arm MakeArm() {
    Arm arm;
    arm.clavicle = GameObject::Create("Clavicle")->transform();
    arm.bones = MakeBones({0.3f, 0.28f});
    arm.bones[0]->SetParent(arm.clavicle, true);
    // Set from the root outwards, since moving a bone carries its children along. These positions
    // replace the lengths given above: the upper bone becomes 0.284 long and the lower 0.275.
    arm.bones[0]->SetPosition(Vector3(0.1f, 0, 0));
    arm.bones[1]->SetPosition(Vector3(0.38f, 0, -0.05f));
    arm.bones[2]->SetPosition(Vector3(0.65f, 0, 0.0f));
    arm.limb = arm.clavicle->gameObject()->AddComponent<Engine::IKLimbSolver>();
    arm.limb->bone1 = Engine::Ref<Transform>(arm.bones[0]);
    arm.limb->bone2 = Engine::Ref<Transform>(arm.bones[1]);
    arm.limb->bone3 = Engine::Ref<Transform>(arm.bones[2]);
    // Comes last because the bend is taken from the pose at this moment. As MakeBones left them,
    // the bones lay on a straight line, which has no bend side.
    arm.limb->Initiate(arm.clavicle);
    return arm;
}

TEST(IKLimbSolver, ReachesGoalsWithTheElbowOnItsBendSideAndStraightensBeyondReach) {
    ZorvikTest::RuntimeHarness h;
    std::mt19937 rng(1260);
    std::uniform_real_distribution<float> share(0.2f, 0.97f);
    for (int i = 0; i < 40; ++i) {
        Arm arm = MakeArm();
        const Quaternion hand = arm.bones[2]->rotation();
        const Vector3 shoulder = arm.bones[0]->position();
        // Measured from the pose, since MakeArm's positions decide the lengths. The reach comes to
        // about 0.559, so reachable goals lie 0.11 to 0.54 from the shoulder.
        const float upper = (arm.bones[1]->position() - shoulder).magnitude();
        const float reach = upper + (arm.bones[2]->position() - arm.bones[1]->position()).magnitude();
        const bool reachable = i % 2 == 0;
        const Vector3 dir = RandomDirection(rng);
        const Vector3 goal = shoulder + dir * (reachable ? share(rng) * reach : 2.0f * reach);
        arm.limb->IKPosition = goal;
        arm.limb->Solve();
        const Vector3 elbow = arm.bones[1]->position() - shoulder;
        const Vector3 wrist = arm.bones[2]->position();
        if (reachable) {
            EXPECT_LT((wrist - goal).magnitude(), 1e-3f) << "case " << i;
            // For a given goal the elbow could lie anywhere on a circle around the line from
            // shoulder to wrist. The positive product shows that it is on the bend side.
            EXPECT_GT(Vector3::Dot(elbow, arm.limb->BendDirection(dir)), 0.0f) << "case " << i;
        } else {
            EXPECT_LT(Vector3::Angle(elbow, dir), 0.5f) << "case " << i;
            EXPECT_LT(Vector3::Angle(wrist - shoulder, dir), 0.5f) << "case " << i;
        }
        // The wrist is a child of both bones that turned, so its world rotation holds only if the
        // solver makes up for their turns.
        EXPECT_LT(Quaternion::Angle(arm.bones[2]->rotation(), hand), 0.01f) << "hand keeps its rotation, case " << i;
        EXPECT_NEAR((arm.bones[1]->position() - shoulder).magnitude(), upper, 1e-4f) << "bones keep their lengths";
    }
}

TEST(IKLimbSolver, WeightZeroLeavesTheLimbAndHalfGoesHalfWay) {
    ZorvikTest::RuntimeHarness h;
    for (const float weight : {0.0f, 0.5f}) {
        Arm arm = MakeArm();
        const Vector3 start = arm.bones[2]->position();
        const Vector3 elbow = arm.bones[1]->position();
        // The goal is 0.41 from the shoulder and the halfway point 0.42, both within the reach of
        // 0.559, so the weight alone decides where the wrist ends.
        const Vector3 goal(0.3f, -0.3f, 0.2f);
        arm.limb->IKPosition = goal;
        arm.limb->IKPositionWeight = weight;
        arm.limb->Solve();
        EXPECT_LT((arm.bones[2]->position() - Vector3::Lerp(start, goal, weight)).magnitude(), 1e-3f) << weight;
        if (weight == 0.0f) {
            EXPECT_EQ(arm.bones[1]->position(), elbow);
        }
    }
}

TEST(RotationLimitAngle, KeepsSwingAndTwistWithinItsDegrees) {
    ZorvikTest::RuntimeHarness h;
    std::mt19937 rng(1200);
    std::uniform_real_distribution<float> angle(-180.0f, 180.0f);
    struct Case {
        float swing, twist;
    };
    for (const Case c : {Case{25.0f, 25.0f}, Case{2.5f, 10.0f}, Case{60.0f, 0.0f}}) {
        auto* bone = GameObject::Create("Bone")->AddComponent<Engine::RotationLimitAngle>();
        const Quaternion rest = Quaternion::Euler(10, 20, 30);
        bone->transform()->SetLocalRotation(rest);
        // Makes the rotation just set the reference for the limits. Called before
        // SetLocalRotation, it would take another pose as rest.
        bone->SetDefaultLocalRotation();
        bone->axis = Vector3(0, 1, 0);
        bone->limit = c.swing;
        bone->twistLimit = c.twist;
        for (int i = 0; i < 50; ++i) {
            bone->transform()->SetLocalRotation(rest * Quaternion::AngleAxis(angle(rng), RandomDirection(rng)));
            bone->Apply();
            // Takes the rest rotation out, so that rel is the turn away from rest. Twist leaves
            // the axis where it is, so the angle between the axis and its turned self is the swing
            // alone.
            const Quaternion rel = Quaternion::Inverse(rest) * bone->transform()->localRotation();
            Quaternion swing, twist;
            Engine::RotationLimit::SwingTwist(rel, bone->axis, swing, twist);
            EXPECT_LE(Vector3::Angle(bone->axis, rel * bone->axis), c.swing + 0.05f) << c.swing << " case " << i;
            EXPECT_LE(std::abs(Engine::RotationLimit::TwistAngle(twist, bone->axis)), c.twist + 0.05f)
                << c.twist << " case " << i;
        }
        // Within the limits nothing moves; weight 0 limits nothing.
        const Quaternion inside = rest * Quaternion::AngleAxis(c.swing * 0.5f, Vector3::right);
        // A turn about x is pure swing for an axis along y. Half the limit, 12.5 degrees in the
        // first case, must stay as it is, and Apply returns false when it changed nothing.
        bone->transform()->SetLocalRotation(inside);
        EXPECT_FALSE(bone->Apply());
        // 30 degrees over the limit, 55 in the first case. At full weight this would be turned
        // back, so an unchanged rotation shows the weight at work.
        const Quaternion outside = rest * Quaternion::AngleAxis(c.swing + 30.0f, Vector3::right);
        bone->transform()->SetLocalRotation(outside);
        bone->weight = 0.0f;
        EXPECT_FALSE(bone->Apply());
        EXPECT_EQ(bone->transform()->localRotation(), outside);
    }
}

TEST(IKAimSolver, PointsItsAxisAtTheTargetByItsWeight) {
    ZorvikTest::RuntimeHarness h;
    std::mt19937 rng(77);
    for (int i = 0; i < 30; ++i) {
        auto* aim = GameObject::Create("Chest")->AddComponent<Engine::IKAimSolver>();
        aim->transform()->SetPosition(Vector3(0.1f, 1.2f, 0));
        aim->transform()->SetRotation(Quaternion::Euler(0, 40, 0));
        // The axis goes by i % 3 and the weight by i % 2, so six rounds bring both axes together
        // with both weights.
        aim->axis = i % 3 == 0 ? Vector3::forward : Vector3(1, 1, 0).normalized();
        Transform* target = GameObject::Create("Target")->transform();
        target->SetPosition(aim->transform()->position() + RandomDirection(rng) * 0.7f);
        aim->target = Engine::Ref<Transform>(target);
        const Vector3 toTarget = target->position() - aim->transform()->position();
        // Taken before Solve turns the object. At weight 0.5 an angle of 80 degrees must shrink to
        // 40, and at weight 1 to nearly 0.
        const float before = Vector3::Angle(aim->transform()->rotation() * aim->axis, toTarget);
        aim->IKPositionWeight = i % 2 == 0 ? 1.0f : 0.5f;
        aim->Solve();
        const float after = Vector3::Angle(aim->transform()->rotation() * aim->axis, toTarget);
        if (i % 2 == 0) {
            EXPECT_LT(after, 0.05f) << "case " << i;
        } else {
            EXPECT_NEAR(after, before * 0.5f, 0.05f) << "case " << i;
        }
    }
}

}  // namespace
