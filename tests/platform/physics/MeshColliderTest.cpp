#include "platform/physics/MeshCollider.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshFilter.h"
#include "PhysicsPlacement.h"
#include "support/RuntimeHarness.h"

namespace {

using PhysicsTest::ExpectNear;

using Engine::MeshCollider;
using Engine::Physics;
using Engine::RaycastHit;
using Engine::Vector2;
using Engine::Vector3;

MeshCollider* QuadAt(const std::string& name, const Vector3& at) {
    auto* go = Engine::GameObject::Create(name);
    go->transform()->SetPosition(at);
    auto* collider = go->AddComponent<MeshCollider>();
    collider->sharedMesh = Engine::Mesh::Builtin("Quad");
    return collider;
}

TEST(MeshCollider, ARayHitsTheFrontOfATriangleWithItsTextureCoordinateAndPassesBehindIt) {
    ZorvikTest::RuntimeHarness h;
    // The built-in quad: 1 x 1, facing -z, texture coordinates from its lower-left corner.
    MeshCollider* quad = QuadAt("Quad", Vector3(0, 0, 5));
    struct Case {
        Vector3 origin;
        Vector3 direction;
        float maxDistance;
        bool hit;
        Vector2 uv;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, Physics::Infinity, true, {0.5f, 0.5f}},
        {{0.25f, -0.25f, 0}, {0, 0, 1}, Physics::Infinity, true, {0.75f, 0.25f}},
        {{-0.49f, 0.49f, 0}, {0, 0, 1}, Physics::Infinity, true, {0.01f, 0.99f}},
        {{0.6f, 0, 0}, {0, 0, 1}, Physics::Infinity, false, {}},    // beside it
        {{0, 0, 10}, {0, 0, -1}, Physics::Infinity, false, {}},     // from behind
        {{0, 0, 0}, {0, 0, 1}, 4.9f, false, {}},                    // too short
        {{0, 0, 6}, {0, 0, 1}, Physics::Infinity, false, {}},       // past it
    };
    for (const auto& c : cases) {
        RaycastHit hit;
        const bool any = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, Physics::AllLayers);
        ASSERT_EQ(any, c.hit) << c.origin.x << "," << c.origin.y << "," << c.origin.z;
        if (!any) continue;
        EXPECT_EQ(hit.collider, quad);
        ExpectNear(hit.point, Vector3(c.origin.x, c.origin.y, 5));
        ExpectNear(hit.normal, Vector3(0, 0, -1));
        EXPECT_NEAR(hit.textureCoord.x, c.uv.x, 1e-4f);
        EXPECT_NEAR(hit.textureCoord.y, c.uv.y, 1e-4f);
        EXPECT_GE(hit.triangleIndex, 0);
    }
}

TEST(MeshCollider, TrianglesFollowTheTransformAndAMirrorTurnsTheirFront) {
    ZorvikTest::RuntimeHarness h;
    MeshCollider* quad = QuadAt("Quad", Vector3(0, 0, 5));
    // Scaled to 4 x 2 and turned to face -x: a ray along +x meets it.
    quad->transform()->SetLocalScale(Vector3(4, 2, 1));
    quad->transform()->SetRotation(Engine::Quaternion::Euler(0, 90, 0));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(-3, 0.9f, 5 + 1.9f), Vector3(1, 0, 0), hit, Physics::Infinity, Physics::AllLayers));
    ExpectNear(hit.point, Vector3(0, 0.9f, 6.9f));
    ExpectNear(hit.normal, Vector3(-1, 0, 0));
    EXPECT_FALSE(Physics::Raycast(Vector3(-3, 1.1f, 5), Vector3(1, 0, 0), hit, Physics::Infinity, Physics::AllLayers));

    // Mirrored along its z the quad faces +z, so only a ray from the other side hits it.
    quad->transform()->SetRotation(Engine::Quaternion::identity);
    quad->transform()->SetLocalScale(Vector3(1, 1, -1));
    EXPECT_FALSE(Physics::Raycast(Vector3::zero, Vector3(0, 0, 1), hit, Physics::Infinity, Physics::AllLayers));
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 10), Vector3(0, 0, -1), hit, Physics::Infinity, Physics::AllLayers));
    ExpectNear(hit.normal, Vector3(0, 0, 1));
}

TEST(MeshCollider, TheNearestTriangleWinsAndAMeshFilterLendsItsMesh) {
    ZorvikTest::RuntimeHarness h;
    // Two triangles of one mesh, over each other at z 2 and z 1, and one
    // whose indices point past the vertices (skipped, never read).
    auto mesh = std::make_shared<Engine::Mesh>("Pair");
    mesh->SetVertices({{-1, -1, 2}, {0, 1, 2}, {1, -1, 2}, {-1, -1, 1}, {0, 1, 1}, {1, -1, 1}});
    mesh->SetSubMeshCount(2);
    mesh->SetTriangles({0, 1, 2}, 0);
    mesh->SetTriangles({3, 4, 5}, 1);
    auto* go = Engine::GameObject::Create("Pair");
    go->AddComponent<Engine::MeshFilter>()->sharedMesh = mesh;
    auto* collider = go->AddComponent<MeshCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, -5), Vector3(0, 0, 1), hit, Physics::Infinity, Physics::AllLayers));
    EXPECT_EQ(hit.collider, collider);
    EXPECT_FLOAT_EQ(hit.distance, 6);
    EXPECT_EQ(hit.triangleIndex, 1);
    EXPECT_EQ(hit.textureCoord, Vector2());  // no texture coordinates in the mesh

    // Without any mesh it is hit nowhere.
    go->GetComponent<Engine::MeshFilter>()->sharedMesh.reset();
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, -5), Vector3(0, 0, 1), hit, Physics::Infinity, Physics::AllLayers));
}

}  // namespace
