// Sphere casts: where a moving sphere first touches each shape (faces, edges,
// corners, turned boxes, mesh triangles), every hit of a cast nearest first
// on the masked layers, and the (0, 0, 0) marker of a cast that starts inside.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "PhysicsPlacement.h"
#include "support/RuntimeHarness.h"

namespace {

using PhysicsTest::ExpectNear;
using PhysicsTest::Place;

using Engine::Physics;
using Engine::RaycastHit;
using Engine::Ray;
using Engine::Vector3;

// A sphere of radius 0.1 moving along +z from z = -5 towards each shape.
TEST(SphereCast, TheMovingSphereStopsWhereItFirstTouchesEachShape) {
    struct Case {
        const char* what;
        float x;  // the path's x offset
        // How far the sphere's centre travels before contact, not the distance to the touched
        // point. A face at z = -0.5 met from z = -5 by radius 0.1 gives 5 - 0.5 - 0.1 = 4.4.
        float distance;
        // The contact lies on the surface of the shape, so it differs from the sphere's centre by
        // one radius along the normal.
        Vector3 point;
        Vector3 normal;
    };
    // How far short of an edge 0.05 aside of its path the sphere's centre stops.
    const float dz = std::sqrt(0.1f * 0.1f - 0.05f * 0.05f);
    // Row order matters: the switch below picks the shape by index. For the edge rows dz =
    // sqrt(0.01 - 0.0025), about 0.0866, so the centre stops at about 4.413 before the box edge
    // and 4.913 before the quad edge. The normal runs from the edge to the centre, about (-0.5, 0,
    // -0.866) for the box. The turned box shows an edge at half its diagonal, 0.707, which gives
    // about 4.193.
    const Case cases[] = {
        {"sphere r 0.5", 0, 4.4f, {0, 0, -0.5f}, {0, 0, -1}},
        {"capsule r 0.5 along y", 0, 4.4f, {0, 0, -0.5f}, {0, 0, -1}},
        {"box face", 0, 4.4f, {0, 0, -0.5f}, {0, 0, -1}},
        {"box edge 0.05 aside", -0.55f, 4.5f - dz, {-0.5f, 0, -0.5f}, Vector3(-0.05f, 0, -dz).normalized()},
        {"box turned 45 degrees: its vertical edge", 0, 5 - std::sqrt(0.5f) - 0.1f, {0, 0, -std::sqrt(0.5f)}, {0, 0, -1}},
        {"mesh quad face", 0, 4.9f, {0, 0, 0}, {0, 0, -1}},
        {"mesh quad edge 0.05 aside", 0.55f, 5 - dz, {0.5f, 0, 0}, Vector3(0.05f, 0, -dz).normalized()},
    };
    // Loops by index rather than by element because the switch needs the row number. A row added
    // or moved here needs its switch label changed with it.
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // Each row gets its own harness, as the hit is expected to be the one shape placed for
        // that row.
        ZorvikTest::RuntimeHarness h;
        Engine::Collider* target = nullptr;
        switch (i) {
            case 0: target = Place<Engine::SphereCollider>("S", Vector3::zero); break;
            case 1: {
                auto* capsule = Place<Engine::CapsuleCollider>("C", Vector3::zero);
                // Matches the 0.5 in the row's name: the side facing the path then lies at z =
                // -0.5, as for the sphere.
                capsule->radius = 0.5f;
                target = capsule;
                break;
            }
            // Both rows use the same unturned box; only the x offset of the path decides whether a
            // face or an edge is met.
            case 2:
            case 3: target = Place<Engine::BoxCollider>("B", Vector3::zero); break;
            case 4: {
                auto* box = Place<Engine::BoxCollider>("B", Vector3::zero);
                // Turning about y keeps the edge vertical and brings it onto the path at x = 0, so
                // the cast meets an edge head on and the normal is still straight back.
                box->transform()->SetRotation(Engine::Quaternion::Euler(0, 45, 0));
                target = box;
                break;
            }
            // Takes both mesh rows, 5 and 6. Any row appended to the table would also land here
            // and be tested against the quad.
            default: {
                auto* quad = Place<Engine::MeshCollider>("Q", Vector3::zero);
                quad->sharedMesh = Engine::Mesh::Builtin("Quad");
                target = quad;
                break;
            }
        }
        RaycastHit hit;
        // An assertion that stops the test, since the fields of the hit are only worth reading
        // after a cast that found something.
        ASSERT_TRUE(Physics::SphereCast(Vector3(c.x, 0, -5), 0.1f, Vector3::forward, hit, Physics::Infinity, Physics::AllLayers));
        EXPECT_EQ(hit.collider, target);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        ExpectNear(hit.point, c.point);
        ExpectNear(hit.normal, c.normal);
        // Just short of the contact, nothing.
        EXPECT_FALSE(Physics::SphereCast(Vector3(c.x, 0, -5), 0.1f, Vector3::forward, hit, c.distance - 0.01f,
                                         Physics::AllLayers));
        // A path that passes by.
        EXPECT_FALSE(Physics::SphereCast(Vector3(c.x + 2, 0, -5), 0.1f, Vector3::forward, hit, Physics::Infinity,
                                         Physics::AllLayers));
    }
}

// A start overlap has no first touch to compute, so the cast reports fixed values instead:
// distance 0, point (0, 0, 0) and a normal opposite to the direction of the cast.
TEST(SphereCast, ASphereThatStartsOverlappingHitsAtZeroWithThePointZero) {
    ZorvikTest::RuntimeHarness h;
    // Kept away from the world origin so that a zero point cannot be a real contact on the wall.
    // Its face towards -z lies at z = 0.5.
    Place<Engine::BoxCollider>("Wall", Vector3(3, 2, 1));
    struct Case {
        const char* what;
        Vector3 origin;
    };
    // In the second row the centre is 0.05 in front of the face at z = 0.5, less than the radius
    // of 0.1, so the sphere overlaps although its centre does not.
    const Case cases[] = {
        {"centre inside", {3, 2, 1}},
        {"centre outside, sphere reaching in", {3, 2, 0.45f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cast moves away from that face, so in the second row the hit can come only from the
        // overlap at the start.
        const auto hits = Physics::SphereCastAll(Ray(c.origin, Vector3::back), 0.1f, 5, Physics::AllLayers);
        ASSERT_EQ(hits.size(), 1u);
        // Compared exactly, without a tolerance, because the zero is a marker and not a rounded
        // result.
        EXPECT_EQ(hits[0].point.x, 0.0f);
        EXPECT_EQ(hits[0].point.y, 0.0f);
        EXPECT_EQ(hits[0].point.z, 0.0f);
        EXPECT_EQ(hits[0].distance, 0.0f);
        // The cast goes back, so the reported normal is forward.
        ExpectNear(hits[0].normal, Vector3::forward);
    }
    // Clear of it by a hair more than the radius, the cast away from it hits nothing.
    EXPECT_TRUE(Physics::SphereCastAll(Ray(Vector3(3, 2, 0.39f), Vector3::back), 0.1f, 5, Physics::AllLayers).empty());
}

TEST(SphereCast, AllHitsComeNearestFirstFromTheLayersOfTheNamedMask) {
    ZorvikTest::RuntimeHarness h;
    const int environment = Engine::LayerMask::NameToLayer("Environment");
    const int avatar = Engine::LayerMask::NameToLayer("AvatarSpec");
    // NameToLayer must have found both names before they are used as shift counts below; shifting
    // by a negative number is undefined.
    ASSERT_GE(environment, 0);
    ASSERT_GE(avatar, 0);
    // Placed before the nearer sphere, so returning hits in the order of creation would fail the
    // test.
    auto* far = Place<Engine::BoxCollider>("Far", Vector3(0, 0, 4), environment);
    auto* near = Place<Engine::SphereCollider>("Near", Vector3(0, 0, 2), environment);
    // Lies on the path between the two expected hits, so only the layer mask can keep it out of
    // the result.
    Place<Engine::BoxCollider>("Body", Vector3(0, 0, 3), avatar);
    auto* zone = Place<Engine::BoxCollider>("Zone", Vector3(0, 0, 1), environment);
    // The nearest shape of all, on a masked layer: whether it is returned depends on the trigger
    // argument alone.
    zone->isTrigger = true;
    // Its front face is at z = 8.5, so the sphere would need to travel 8.3, beyond the limit of 5.
    Place<Engine::BoxCollider>("Beyond", Vector3(0, 0, 9), environment);

    // A name without a layer adds no bit and does not spoil the bits of the other names.
    const int mask = Engine::LayerMask::GetMask({"Environment", "NoSuchLayer"});
    EXPECT_EQ(mask, 1 << environment);
    EXPECT_EQ(Engine::LayerMask::GetMask({"Environment", "AvatarSpec"}), (1 << environment) | (1 << avatar));

    const auto hits =
        Physics::SphereCastAll(Ray(Vector3::zero, Vector3::forward), 0.2f, 5, mask, Engine::QueryTriggerInteraction::Ignore);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider, near);
    // The ball's surface starts at z = 1.5, and the moving sphere touches it 0.2 earlier, at 1.3.
    EXPECT_NEAR(hits[0].distance, 2 - 0.5f - 0.2f, 1e-4f);
    EXPECT_EQ(hits[1].collider, far);
    EXPECT_NEAR(hits[1].distance, 3.5f - 0.2f, 1e-4f);

    // Leaving out the trigger argument includes triggers here. The zone's face at z = 0.5 is
    // touched after 0.3, ahead of the other two.
    const auto withTriggers = Physics::SphereCastAll(Ray(Vector3::zero, Vector3::forward), 0.2f, 5, mask);
    ASSERT_EQ(withTriggers.size(), 3u);
    EXPECT_EQ(withTriggers[0].collider, zone);

    // A disabled collider is not hit.
    near->enabled = false;
    RaycastHit first;
    // No frame is stepped after the sphere is disabled, so the query has to see the change at
    // once.
    ASSERT_TRUE(Physics::SphereCast(Ray(Vector3::zero, Vector3::forward), 0.2f, first, 5, mask,
                                    Engine::QueryTriggerInteraction::Ignore));
    EXPECT_EQ(first.collider, far);
}

TEST(OverlapSphere, FindsTheShapesTheSphereTouchesButNotThoseOnlyItsBoxWould) {
    ZorvikTest::RuntimeHarness h;
    auto* box = Place<Engine::BoxCollider>("Box", Vector3::zero);
    // Its surface begins at x = 2.5, well out of reach of both queries, so it must not appear in
    // either result.
    Place<Engine::SphereCollider>("Ball", Vector3(3, 0, 0));
    // 0.6 from each face of the corner (0.5, 0.5, 0.5): about 0.17 from the corner along the diagonal.
    const Vector3 nearCorner(0.6f, 0.6f, 0.6f);
    EXPECT_TRUE(Physics::OverlapSphere(nearCorner, 0.1f).empty()) << "the sphere's box reaches the corner, the sphere not";
    const auto touched = Physics::OverlapSphere(nearCorner, 0.2f);
    ASSERT_EQ(touched.size(), 1u);
    EXPECT_EQ(touched[0], box);
}

}  // namespace
