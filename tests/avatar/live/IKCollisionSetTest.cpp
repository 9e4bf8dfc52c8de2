/*
 * Checks how the avatar's collision shapes are sized and placed from a few body parameters. A
 * lookup blends table entries by build and value, and a rejig uses such lookups to fit the
 * right-hand shapes and mirror them onto the left. The first case feeds the lookup a small table,
 * and the next ones read the colliders of an avatar made from the app's template. The last goes
 * through the clothes component, whose rejig has to reach the set inside the IK for as long as
 * that IK exists.
 */
#include <gtest/gtest.h>

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/definition/NetAvatarAssembly.h"
#include "avatar/live/IKCollisionSet.h"
#include "net/objects/avatar/NetAvatarSources.h"
#include "platform/engine/Object.h"
#include "avatar/live/LiveAvatarFixture.h"
#include "avatar/live/AvatarIK.h"
#include "platform/engine/GameObject.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::Vector3;
using Zorvik::IKCollisionSet;

TEST(IKCollisionSet, ValuesBlendTheTwoBuildsAndClampTheirParameters) {
    const IKCollisionSet::Table t{{{0.5f, 0.7f}, {0.5f, 0.5f}}};  // the shoulder cap's defaults
    struct Case {
        float build, value, expected;
    };
    // The value picks a point between the two numbers of an entry, and the build then blends the
    // two entries. For build 0.5 and value 0.5, entry 0 gives 0.6 and entry 1 gives 0.5, so the
    // result is 0.55.
    const Case cases[] = {
        {0, 0, 0.5f}, {0, 1, 0.7f}, {0, 0.5f, 0.6f},     // build 0 reads entry 0 only
        {1, 0, 0.5f}, {1, 1, 0.5f},                      // build 1 reads entry 1 only
        {0.5f, 1, 0.6f}, {0.5f, 0.5f, 0.55f},            // halfway blends both equally
        {0, 2, 0.7f}, {0, -1, 0.5f}, {2, 1, 0.5f},      // out of range clamps
    };
    for (const Case& c : cases)
        EXPECT_NEAR(IKCollisionSet::getValue(t, c.build, c.value), c.expected, 1e-6f) << c.build << " " << c.value;
}

TEST(IKCollisionSet, ARejigFitsTheRightSideAndMirrorsItOntoTheLeft) {
    ZorvikTest::RuntimeHarness h;
    auto a = LiveAvatarTest::MakeAvatar(Zorvik::NetOwner::Local);
    IKCollisionSet& set = a.root->GetAvatarIK()->m_colliders;
    // Read before the rejig, because the fit replaces y and z of this position but has to leave
    // the template's x alone.
    const float rightX = set.m_r_breast->transform()->localPosition().x;
    // The fields are size 0.5, build 0 and bust 1, as the lookups below show: the shoulder cap is
    // read at value 0.5, the breast tables at value 1, both for build 0.
    const IKCollisionSet::Body body{0.5f, 0.0f, 1.0f};
    set.onRejig(body);

    const float cap = IKCollisionSet::getValue(set.m_shoulder_cap_size, 0, 0.5f);
    EXPECT_FLOAT_EQ(set.m_r_shoulder_cap->radius, cap);
    EXPECT_FLOAT_EQ(set.m_l_shoulder_cap->radius, cap);
    const Vector3 capPos(IKCollisionSet::getValue(set.m_shoulder_cap_x, 0, 0.5f),
                         IKCollisionSet::getValue(set.m_shoulder_cap_y, 0, 0.5f),
                         IKCollisionSet::getValue(set.m_shoulder_cap_z, 0, 0.5f));
    EXPECT_EQ(set.m_r_shoulder_cap->transform()->localPosition(), capPos);
    // The cap is negated on all three axes, unlike the breasts below, so one shared mirroring rule
    // would misplace one of the two pairs.
    EXPECT_EQ(set.m_l_shoulder_cap->transform()->localPosition(), capPos * -1.0f) << "all three mirrored";
    EXPECT_FLOAT_EQ(set.m_l_elbow->radius, set.m_r_elbow->radius);
    EXPECT_FLOAT_EQ(set.m_r_elbow->radius, 0.05f);
    EXPECT_FLOAT_EQ(set.m_chest->height, 1.75f);
    EXPECT_FLOAT_EQ(set.m_abs->radius, 0.6f);

    // Breasts: height from the bust between the small and large tables, by size.
    const float y = 0.5f * IKCollisionSet::getValue(set.m_breast_small_y, 0, 1.0f) +
                    0.5f * IKCollisionSet::getValue(set.m_breast_large_y, 0, 1.0f);
    const Vector3 right = set.m_r_breast->transform()->localPosition();
    const Vector3 left = set.m_l_breast->transform()->localPosition();
    EXPECT_FLOAT_EQ(right.x, rightX);
    EXPECT_NEAR(right.y, y, 1e-6f);
    EXPECT_FLOAT_EQ(right.z, 0.072f);
    EXPECT_EQ(left, Vector3(right.x, right.y, -right.z)) << "the left keeps x and mirrors only z";
}

TEST(IKCollisionSet, TheHeadSphereStaysOffWhateverTheSetIsSwitchedTo) {
    ZorvikTest::RuntimeHarness h;
    auto a = LiveAvatarTest::MakeAvatar(Zorvik::NetOwner::Local);
    IKCollisionSet& set = a.root->GetAvatarIK()->m_colliders;
    // Going from off to on shows that the other colliders come back, while the head sphere is left
    // out of the switch in both directions.
    for (const bool on : {false, true}) {
        set.setCollidersEnabled(on);
        EXPECT_FALSE(set.m_head->enabled) << on;
        EXPECT_EQ(set.m_neck->enabled, on);
        EXPECT_EQ(set.m_l_wrist->enabled, on);
        EXPECT_EQ(set.m_r_knee->enabled, on);
    }
}

}  // namespace

namespace {

TEST(IKCollisionSet, EveryRebuildOfTheAvatarsPartsRefitsTheSetWhileTheIKLives) {
    ZorvikTest::RuntimeHarness h;
    // Avatar assembly as the experience registry installs it.
    Zorvik::NetAvatarSources::SetAssembly(&h, Zorvik::NetAvatarAssembly::Make());
    auto a = LiveAvatarTest::MakeAvatar(Zorvik::NetOwner::Local);
    Zorvik::AvatarIK* ik = a.root->GetAvatarIK();
    auto* clothes = a.go->GetComponent<Zorvik::ChangeClothes>();
    ASSERT_NE(clothes, nullptr);
    clothes->m_body_info.m_body_size = 1.0f;
    clothes->m_body_info.m_male_female = 0.0f;
    // The body values are plain fields, and the colliders take them up only through the rejig. At
    // size 1 the elbow radius is 0.06, against 0.05 at size 0.5 in the direct fit above.
    clothes->DoRejig(Zorvik::ChangeClothes::kRejigAll);
    EXPECT_FLOAT_EQ(ik->m_colliders.m_r_elbow->radius, 0.06f);
    EXPECT_FLOAT_EQ(ik->m_colliders.m_l_shoulder->radius, 0.95f);

    // A destroyed IK is no longer told.
    Engine::Object::DestroyImmediate(ik);
    clothes->m_body_info.m_body_size = 0.0f;
    clothes->DoRejig(Zorvik::ChangeClothes::kRejigAll);
    // The assembly was registered with this harness's address, so it is removed while the harness
    // is still alive.
    Zorvik::NetAvatarSources::RemoveAssembly(&h);
}

}  // namespace
