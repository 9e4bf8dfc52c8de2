/*
 * Casts rays at boxes, spheres and capsules placed at known spots and compares the hits with
 * distances worked out by hand. The tests cover the choice of collider (nearest, layer mask,
 * length, enabled state, trigger setting) and the shapes under rotation, scale and parenting.
 * Colliders come from Place and stay in the scene for the rest of their test, so later rays are
 * aimed to avoid earlier shapes.
 */
#include "platform/physics/Physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "PhysicsPlacement.h"
#include "support/RuntimeHarness.h"

namespace {

using PhysicsTest::ExpectNear;
using PhysicsTest::Place;

using Engine::Physics;
using Engine::RaycastHit;
using Engine::Vector3;

TEST(Raycast, AnUnboundedCastFindsTheNearestColliderOnTheMaskedLayers) {
    ZorvikTest::RuntimeHarness h;
    Place<Engine::BoxCollider>("FarFloor", Vector3(0, 0, 1000));
    auto* mid = Place<Engine::SphereCollider>("Mid", Vector3(0, 0, 10), 9);
    // Nearer than Mid, but the cast below names no mask and the default one leaves this layer out.
    Place<Engine::BoxCollider>("Near", Vector3(0, 0, 5), 2);  // "Ignore Raycast"
    // The closest along z, yet 3 to the side, so it guards against choosing by depth without
    // testing the shape.
    Place<Engine::BoxCollider>("Aside", Vector3(3, 0, 2));

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3(0, 0, 1), hit, Physics::Infinity));
    EXPECT_EQ(hit.collider, mid);
    // The sphere's centre is at 10 and its radius 0.5, so its front is at 9.5.
    ExpectNear(hit.point, Vector3(0, 0, 9.5f));
    ExpectNear(hit.normal, Vector3(0, 0, -1));
    EXPECT_FLOAT_EQ(hit.distance, 9.5f);

    struct Case {
        int mask;
        float maxDistance;
        const char* expected;  // null: no hit
    };
    // The mask has one bit per layer. The surface of Mid is at 9.5: a length of 9.4 falls short,
    // while exactly 9.5 still hits. An empty mask or a negative length finds nothing.
    const Case cases[] = {
        {Physics::AllLayers, Physics::Infinity, "Near"},
        {1 << 0, Physics::Infinity, "FarFloor"},
        {1 << 9, 9.4f, nullptr},
        {1 << 9, 9.5f, "Mid"},
        {0, Physics::Infinity, nullptr},
        {Physics::AllLayers, -1, nullptr},
    };
    for (const auto& c : cases) {
        RaycastHit got;
        const bool any = Physics::Raycast(Vector3::zero, Vector3(0, 0, 1), got, c.maxDistance, c.mask);
        EXPECT_EQ(any, c.expected != nullptr) << c.mask << " " << c.maxDistance;
        if (any && c.expected) {
            EXPECT_EQ(got.collider->name(), c.expected) << c.mask;
        }
    }

    // Disabled, inactive or destroyed colliders are not hit.
    mid->enabled = false;
    EXPECT_TRUE(Physics::Raycast(Vector3::zero, Vector3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider->name(), "FarFloor");
    // Each state is undone before the next is tried, so every miss of Mid has a single cause.
    mid->enabled = true;
    mid->gameObject()->SetActive(false);
    // The comma runs the cast first, drops its result and then reads the collider that the cast
    // put in hit.
    EXPECT_EQ((Physics::Raycast(Vector3::zero, Vector3(0, 0, 1), hit), hit.collider->name()), "FarFloor");
    mid->gameObject()->SetActive(true);
    Engine::Object::DestroyImmediate(mid->gameObject());
    EXPECT_EQ((Physics::Raycast(Vector3::zero, Vector3(0, 0, 1), hit), hit.collider->name()), "FarFloor");
    // Near and FarFloor are left on the ray: Mid is destroyed and Aside lies beside it.
    EXPECT_EQ(Physics::RaycastAll(Engine::Ray(Vector3::zero, Vector3(0, 0, 1)), Physics::Infinity, Physics::AllLayers).size(),
              2u);
}

TEST(Raycast, ShapesFollowTheirTransformsAndARayFromInsideHitsNothing) {
    ZorvikTest::RuntimeHarness h;
    // A 2 x 2 x 2 box turned 45 degrees about y and scaled 2 along its own x.
    auto* box = Place<Engine::BoxCollider>("Box", Vector3(0, 0, 10));
    box->size = Vector3(2, 2, 2);
    box->transform()->SetRotation(Engine::Quaternion::Euler(0, 45, 0));
    box->transform()->SetLocalScale(Vector3(2, 1, 1));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3(0, 0, 1), hit));
    // Along the ray its own x is (10 - z) / sqrt2 (within 2 from z = 10 - 2 sqrt2)
    // and its own z is (z - 10) / sqrt2 (within 1 from z = 10 - sqrt2): it
    // enters through the face z = -1, later of the two.
    ExpectNear(hit.point, Vector3(0, 0, 10 - std::sqrt(2.0f)));
    // The normal of this face turns with the box; the scale along x does not tilt it.
    ExpectNear(hit.normal, Engine::Quaternion::Euler(0, 45, 0) * Vector3(0, 0, -1));

    // From inside the box: no hit; looking away: no hit.
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 10), Vector3(0, 0, 1), hit));
    EXPECT_FALSE(Physics::Raycast(Vector3::zero, Vector3(0, 0, -1), hit));

    // A sphere scaled 3: radius 1.5 in the world, centre moved with the parent.
    auto* parent = Engine::GameObject::Create("Parent");
    parent->transform()->SetPosition(Vector3(0, 10, 0));
    auto* sphere = Place<Engine::SphereCollider>("Sphere", Vector3::zero);
    // With false the local position stays zero, so the sphere moves to the parent's (0, 10, 0) and
    // does not keep its place in the world.
    sphere->transform()->SetParent(parent->transform(), false);
    // The scale is uneven, but the shape stays a sphere and takes the largest factor: 0.5 x 3 =
    // 1.5. With its centre at y = 10, the ray meets it at 8.5.
    sphere->transform()->SetLocalScale(Vector3(1, 3, 1));
    sphere->center = Vector3(0, 0, 1);
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 1), Vector3(0, 1, 0), hit));
    EXPECT_EQ(hit.collider, sphere);
    EXPECT_FLOAT_EQ(hit.distance, 8.5f);

    // A capsule lying along x: the body and the rounded end both count.
    auto* capsule = Place<Engine::CapsuleCollider>("Capsule", Vector3(0, -10, 0));
    capsule->direction = 0;
    // The height includes both rounded ends: with radius 1 the capsule runs from x = -2 to 2, and
    // its straight part from -1 to 1.
    capsule->height = 4;
    capsule->radius = 1;
    ASSERT_TRUE(Physics::Raycast(Vector3(0.5f, 0, 0), Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider, capsule);
    ExpectNear(hit.point, Vector3(0.5f, -9, 0));
    ASSERT_TRUE(Physics::Raycast(Vector3(-10, -10, 0), Vector3(1, 0, 0), hit));
    ExpectNear(hit.point, Vector3(-2, -10, 0));
    ExpectNear(hit.normal, Vector3(-1, 0, 0));
    // Past the rounded end, and through the gap beside it, nothing.
    EXPECT_FALSE(Physics::Raycast(Vector3(-2.1f, -8.9f, 0), Vector3(0, -1, 0), hit));
    // This ray is inside the capsule's bounding box but misses the end: it passes 0.9 from the
    // end's centre in both x and z, about 1.27 in all, more than the radius of 1.
    EXPECT_FALSE(Physics::Raycast(Vector3(-1.9f, -8.0f, 0.9f), Vector3(0, -1, 0), hit));
    ASSERT_TRUE(Physics::Raycast(Vector3(-1.5f, -8.0f, 0), Vector3(0, -1, 0), hit));
    // The ray is 0.5 from the centre of the rounded end, where the surface is sqrt(1 - 0.25),
    // about 0.87, above the axis. It starts 2 above the axis, so it travels about 1.13.
    EXPECT_FLOAT_EQ(hit.distance, 2 - std::sqrt(1 - 0.25f));
}

TEST(Raycast, TriggersCountUnlessTheQueryIgnoresThem) {
    ZorvikTest::RuntimeHarness h;
    auto* trigger = Place<Engine::SphereCollider>("Trigger", Vector3(0, 0, 3));
    trigger->isTrigger = true;
    auto* wall = Place<Engine::BoxCollider>("Wall", Vector3(0, 0, 6));
    RaycastHit hit;
    using Q = Engine::QueryTriggerInteraction;
    EXPECT_EQ((Physics::Raycast(Vector3::zero, Vector3(0, 0, 1), hit), hit.collider), trigger);
    EXPECT_TRUE(Physics::Raycast(Vector3::zero, Vector3(0, 0, 1), hit, Physics::Infinity, Physics::AllLayers, Q::Ignore));
    EXPECT_EQ(hit.collider, wall);
    // The global setting decides for casts that name no trigger mode; an explicit Collide, as in
    // the last cast, still overrides it.
    Physics::SetQueriesHitTriggers(false);
    EXPECT_EQ((Physics::Raycast(Vector3::zero, Vector3(0, 0, 1), hit), hit.collider), wall);
    EXPECT_TRUE(Physics::Raycast(Vector3::zero, Vector3(0, 0, 1), hit, Physics::Infinity, Physics::AllLayers, Q::Collide));
    EXPECT_EQ(hit.collider, trigger);
}

}  // namespace
