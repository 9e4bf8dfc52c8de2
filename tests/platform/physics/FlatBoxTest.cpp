// A box scaled to zero along one axis (as a plane surface scaled (x, 0, z))
// is the rectangle it leaves: hit from above and below within its edges,
// missed outside them; scaled to zero along two axes it is hit nowhere.

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::Physics;
using Engine::RaycastHit;
using Engine::Vector3;

TEST(FlatBox, AFlatBoxIsHitWithinItsRectangleFromEitherSide) {
    ZorvikTest::RuntimeHarness h;
    auto* surface = Engine::GameObject::Create("Surface");
    surface->transform()->SetPosition(Vector3(0, -1, 4));
    surface->transform()->SetLocalScale(Vector3(0.2f, 0, 0.1f));
    auto* box = surface->AddComponent<Engine::BoxCollider>();
    box->size = Vector3(10, 0, 10);  // 2 by 1 once scaled

    const struct {
        Vector3 origin, direction;
        bool hits;
        float distance;
        Vector3 normal;
    } cases[] = {
        {Vector3(0, 0, 4), Vector3(0, -1, 0), true, 1, Vector3(0, 1, 0)},
        {Vector3(0.9f, -3, 4.4f), Vector3(0, 1, 0), true, 2, Vector3(0, -1, 0)},
        {Vector3(1.1f, 0, 4), Vector3(0, -1, 0), false, 0, {}},
        {Vector3(0, 0, 4.6f), Vector3(0, -1, 0), false, 0, {}},
        {Vector3(0, 0, 4), Vector3(0, 1, 0), false, 0, {}},
        {Vector3(0, -1, 0), Vector3(0, 0, 1), false, 0, {}},
    };
    for (const auto& c : cases) {
        RaycastHit hit;
        const bool hits = Physics::Raycast(c.origin, c.direction, hit, Physics::Infinity);
        EXPECT_EQ(hits, c.hits) << c.origin.x << " " << c.origin.y << " " << c.origin.z;
        if (hits && c.hits) {
            EXPECT_EQ(hit.collider, box);
            EXPECT_NEAR(hit.distance, c.distance, 1e-5f);
            EXPECT_LT((hit.normal - c.normal).sqrMagnitude(), 1e-8f);
        }
    }
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 4), Vector3(0, -1, 0), hit, 0.5f)) << "beyond the distance";

    surface->transform()->SetLocalScale(Vector3(0, 0, 0.1f));
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 4), Vector3(0, -1, 0), hit, Physics::Infinity));
}

}  // namespace
