/*
 * Builds small scenes of an anchor, a source and a limiter, and compares where the limiter puts a
 * point with positions worked out by hand. Three shapes are covered: a box in the anchor's space,
 * a band of distances around the anchor, and a ray cast that stops at colliders. The table tests
 * call GetLimitedPosition directly, which takes and returns world positions. Others go through
 * Apply, which moves the limited transform, or through StepFrames, where start-up and the
 * limiter's own update run unprompted. A harness is declared first in each test, ahead of the
 * objects made in it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "avatar/live/LocalPositionLimit.h"
#include "avatar/live/LocalPositionLimitRaycast.h"
#include "avatar/live/LocalPositionLimitSphere.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LayerMask.h"
#include "platform/physics/BoxCollider.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::GameObject;
using Engine::Transform;
using Engine::Vector3;
using Zorvik::LocalPositionLimit;
using Zorvik::LocalPositionLimitRaycast;
using Zorvik::LocalPositionLimitSphere;

// Guards the ray cast results: a point on the anchor gives no direction, and dividing by its zero
// length would show up here as NaN.
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST(LocalPositionLimit, ClampsToTheBoxInTheAnchorsScaledSpaceAndPinsAxesOfZero) {
    ZorvikTest::RuntimeHarness h;
    Transform* chest = GameObject::Create("Chest")->transform();
    chest->SetPosition(Vector3(0, 1.2f, 0));
    // At half scale one anchor unit is 0.5 m, so box limits of 0 and 1 in y lie at world heights
    // 1.2 and 1.7.
    chest->SetLocalScale(Vector3(0.5f, 0.5f, 0.5f));
    auto* box = GameObject::Create("Limit")->AddComponent<LocalPositionLimit>();
    box->m_anchor_transform = Engine::Ref<Transform>(chest);
    box->m_limited_transform = Engine::Ref<Transform>(box->transform());
    struct Case {
        const char* name;
        Vector3 axis, min, max, point, expected;  // expected in world space
    };
    // The limits are in anchor units while points are in metres. "Below the plane": 0.7 is 0.5 m
    // under the chest, -1 in its space, clamped to 0 and so back at 1.2. With inverted corners the
    // minimum is tested first: x of 0 is under 0.4 and becomes 0.4, or 0.2 m, while x of 0.5 is 1
    // unit, not under 0.4 but over 0.2, and becomes 0.2, or 0.1 m.
    const Case cases[] = {
        {"inside", {1, 1, 1}, {-1, 0, -1}, {1, 1, 1}, {0.2f, 1.4f, 0.1f}, {0.2f, 1.4f, 0.1f}},
        {"below the chest's plane is lifted to it", {1, 1, 1}, {-1, 0, -1}, {1, 1, 1}, {0.1f, 0.7f, 0}, {0.1f, 1.2f, 0}},
        // 2 m to the side is 4 in the anchor's half scale, clamped to 1, which is 0.5 m.
        {"far to the side is pulled in", {1, 1, 1}, {-1, 0, -1}, {1, 1, 1}, {2, 1.3f, 0}, {0.5f, 1.3f, 0}},
        {"an axis of 0 pins it", {1, 0, 1}, {-1, -1, -1}, {1, 1, 1}, {0.2f, 1.4f, 0.1f}, {0.2f, 1.2f, 0.1f}},
        {"inverted corners: the minimum wins below", {1, 1, 1}, {0.4f, 0, -1}, {0.2f, 1, 1}, {0, 1.3f, 0}, {0.2f, 1.3f, 0}},
        {"inverted corners: the maximum wins above", {1, 1, 1}, {0.4f, 0, -1}, {0.2f, 1, 1}, {0.5f, 1.3f, 0}, {0.1f, 1.3f, 0}},
    };
    for (const Case& c : cases) {
        box->m_axis = c.axis;
        box->m_min = c.min;
        box->m_max = c.max;
        EXPECT_LT((box->GetLimitedPosition(c.point) - c.expected).magnitude(), 1e-5f) << c.name;
    }

    // GetLocalPosition and Apply work in the limited transform's parent space.
    Transform* parent = GameObject::Create("Parent")->transform();
    // The shifted parent makes local and world results differ by 1 in x, so a mix-up of the two
    // spaces would fail.
    parent->SetPosition(Vector3(1, 0, 0));
    Transform* source = GameObject::Create("Hand")->transform();
    source->SetPosition(Vector3(0.1f, 0.7f, 0));
    box->transform()->SetParent(parent, false);
    box->m_source_transform = Engine::Ref<Transform>(source);
    box->m_axis = Vector3(1, 1, 1);
    box->m_min = Vector3(-1, 0, -1);
    box->m_max = Vector3(1, 1, 1);
    // The source at (0.1, 0.7, 0) is lifted to a world height of 1.2, and taking off the parent's
    // 1 leaves x at -0.9.
    EXPECT_LT((box->GetLocalPosition() - Vector3(-0.9f, 1.2f, 0)).magnitude(), 1e-5f);
    // This value is in the anchor's space, not the parent's: 0.1 m is 0.2 units, and y of -1 has
    // been clamped to 0.
    EXPECT_LT((box->difference() - Vector3(0.2f, 0, 0)).magnitude(), 1e-5f) << "the clamped local point";
    box->Apply();
    EXPECT_LT((box->transform()->position() - Vector3(0.1f, 1.2f, 0)).magnitude(), 1e-5f);
}

TEST(LocalPositionLimit, StartsWithItsParentAsAnchorAndWithoutOneDisablesItself) {
    ZorvikTest::RuntimeHarness h;
    Transform* chest = GameObject::Create("Chest")->transform();
    auto* child = GameObject::Create("Target", chest)->AddComponent<LocalPositionLimit>();
    auto* orphan = GameObject::Create("Orphan")->AddComponent<LocalPositionLimit>();
    // The default references are read only after a frame, because they are filled in at start.
    h.StepFrames(1);
    EXPECT_EQ(child->m_anchor_transform.get(), chest);
    EXPECT_EQ(child->m_limited_transform.get(), child->transform());
    EXPECT_TRUE(child->enabled());
    EXPECT_FALSE(orphan->enabled());
    h.ExpectLogged("Disabling LocalPositionLimit, no anchor transform");
}

TEST(LocalPositionLimitSphere, KeepsThePointWithinItsBandAroundTheAnchor) {
    ZorvikTest::RuntimeHarness h;
    Transform* upperArm = GameObject::Create("UpperArm")->transform();
    upperArm->SetPosition(Vector3(0.2f, 1.4f, 0));
    // The third argument is the anchor, and the last two are the nearest and farthest distance
    // allowed from it.
    auto* sphere =
        LocalPositionLimitSphere::createAndInitialize("Reach", nullptr, upperArm, nullptr, nullptr, 0.1f, 0.57f);
    // A slanted unit vector keeps the distances in metres and would expose a limiter that clamped
    // each axis by itself.
    const Vector3 dir = Vector3(1, -1, 2).normalized();
    struct Case {
        const char* name;
        float distance, expected;
    };
    // Distance 0 is exempt from the minimum: with no direction to push along, the point stays on
    // the anchor instead of moving out to 0.1.
    for (const Case c : {Case{"1 m lands at 0.57", 1.0f, 0.57f}, Case{"0.05 is pushed out to 0.1", 0.05f, 0.1f},
                         Case{"within the band stays", 0.3f, 0.3f}, Case{"on the anchor stays there", 0.0f, 0.0f}}) {
        const Vector3 got = sphere->GetLimitedPosition(upperArm->position() + dir * c.distance);
        EXPECT_LT((got - (upperArm->position() + dir * c.expected)).magnitude(), 1e-5f) << c.name;
    }
    // Applied, it also takes the source's rotation onto its own transform.
    Transform* hand = GameObject::Create("Hand")->transform();
    // The hand is 1 m from the anchor, beyond the band, so Apply has to shorten the position to
    // 0.57 while taking the rotation unchanged.
    hand->SetPositionAndRotation(upperArm->position() + dir, Engine::Quaternion::Euler(0, 45, 0));
    sphere->m_source_transform = Engine::Ref<Transform>(hand);
    sphere->Apply();
    EXPECT_LT((sphere->transform()->position() - (upperArm->position() + dir * 0.57f)).magnitude(), 1e-5f);
    EXPECT_LT(Engine::Quaternion::Angle(sphere->transform()->rotation(), hand->rotation()), 0.01f);
}

TEST(LocalPositionLimitRaycast, StopsAtTheFirstHitAndKeepsItsBandOtherwise) {
    ZorvikTest::RuntimeHarness h;
    const int environment = Engine::LayerMask::NameToLayer("Environment");
    // A negative layer would make the shift below undefined, so the test stops here if the name is
    // not known.
    ASSERT_GE(environment, 0);
    auto* wall = GameObject::Create("Wall")->AddComponent<Engine::BoxCollider>();
    wall->gameObject()->SetLayer(environment);
    wall->transform()->SetPosition(Vector3(0, 0, 2.5f));
    // The centre is at z 2.5 and the depth is 1, so the near face is at 2.5 - 0.5 = 2.
    wall->size = Vector3(4, 4, 1);  // its near face 2 m from the anchor
    Transform* anchor = GameObject::Create("Arm")->transform();
    auto* ray = LocalPositionLimitRaycast::createAndInitialize("Point", nullptr, anchor, nullptr, nullptr, 0.1f, 5.0f,
                                                               1 << environment);
    using Mode = LocalPositionLimitRaycast::Mode;
    struct Case {
        const char* name;
        Mode mode;
        int mask;
        Vector3 point, expected;
    };
    const int mask = 1 << environment;
    // A hit decides the distance whatever the mode; the modes differ on a miss. OnHitOnly keeps 3
    // as it is, DefaultToMinDistance cuts 9 to the maximum of 5, and DefaultToMaxDistance
    // stretches 1 to 5. A zero mask is not treated as a miss: it gives the minimum of 0.1. A point
    // on the anchor comes before all of these and is returned as the anchor itself.
    const Case cases[] = {
        {"a wall 2 m away stops it", Mode::OnHitOnly, mask, {0, 0, 4}, {0, 0, 2}},
        {"a miss keeps its own distance", Mode::OnHitOnly, mask, {0, 3, 0}, {0, 3, 0}},
        {"a miss keeps it within the band", Mode::DefaultToMinDistance, mask, {0, 9, 0}, {0, 5, 0}},
        {"a miss goes to the maximum", Mode::DefaultToMaxDistance, mask, {0, 1, 0}, {0, 5, 0}},
        {"a zero mask casts nothing and sits at the minimum", Mode::OnHitOnly, 0, {0, 0, 4}, {0, 0, 0.1f}},
        {"another layer's collider is not hit", Mode::OnHitOnly, 1 << 0, {0, 0, 4}, {0, 0, 4}},
        {"a point on the anchor gives the anchor", Mode::OnHitOnly, mask, {0, 0, 0}, {0, 0, 0}},
        {"a point on the anchor, zero mask", Mode::DefaultToMaxDistance, 0, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        ray->m_mode = c.mode;
        // Mode and mask are taken up on the next call, so one limiter serves every case without
        // being initialised again.
        ray->m_physics_mask = c.mask;
        const Vector3 got = ray->GetLimitedPosition(c.point);
        ASSERT_TRUE(Finite(got)) << c.name;
        EXPECT_LT((got - c.expected).magnitude(), 1e-4f) << c.name;
    }
}

TEST(PositionLimiters, InitWithoutAnAnchorLogsAndDisablesWithATargetItsOwnTransform) {
    ZorvikTest::RuntimeHarness h;
    Transform* anchor = GameObject::Create("Anchor")->transform();
    auto* sphere = GameObject::Create("S")->AddComponent<LocalPositionLimitSphere>();
    sphere->init(nullptr, nullptr, nullptr);
    EXPECT_FALSE(sphere->enabled());
    h.ExpectLogged("Can't init LocalPositionLimitSphere from null anchor, disabling!", Engine::LogType::Error);
    auto* ray = GameObject::Create("R")->AddComponent<LocalPositionLimitRaycast>();
    ray->init(nullptr, nullptr, nullptr);
    EXPECT_FALSE(ray->enabled());
    h.ExpectLogged("Can't init LocalPositionLimitRaycast from null anchor, disabling!", Engine::LogType::Error);

    // The second argument is the anchor. A later init with a valid one turns the component back
    // on, so the failed init above is not final.
    sphere->init(nullptr, anchor, nullptr);
    EXPECT_TRUE(sphere->enabled());
    EXPECT_EQ(sphere->m_limited_transform.get(), sphere->transform());
    EXPECT_EQ(sphere->m_source_transform.get(), sphere->transform()) << "the source defaults to the target";

    // Enabled, each applies itself in its own phase of the frame.
    Transform* source = GameObject::Create("Source")->transform();
    source->SetPosition(Vector3(0, 0, 3));
    sphere->m_source_transform = Engine::Ref<Transform>(source);
    sphere->setDistanceLimits(0.5f, 1.0f);
    // No Apply is called from here on; stepping the frame has to move the sphere from the source's
    // 3 m to the maximum of 1 m.
    sphere->m_update_mode = Zorvik::PositionLimiterBase::UpdateMode::AfterAnimation;
    h.StepFrames(1);
    EXPECT_LT((sphere->transform()->position() - Vector3(0, 0, 1)).magnitude(), 1e-5f);

    // Without an anchor, the ray cast and the sphere disable themselves at start, quietly.
    auto* bare = GameObject::Create("Bare")->AddComponent<LocalPositionLimitRaycast>();
    h.StepFrames(1);
    EXPECT_FALSE(bare->enabled());
}

}  // namespace
