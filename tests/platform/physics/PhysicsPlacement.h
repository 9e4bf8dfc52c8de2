#pragma once
// Colliders placed for the physics tests, and a point comparison that
// says which points differed.

#include <string>

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/math/Vector3.h"

namespace PhysicsTest {

// A new object at `at` on `layer` carrying a fresh C.
template <class C>
C* Place(const std::string& name, const Engine::Vector3& at, int layer = 0) {
    auto* go = Engine::GameObject::Create(name);
    go->transform()->SetPosition(at);
    go->SetLayer(layer);
    return go->AddComponent<C>();
}

inline void ExpectNear(const Engine::Vector3& a, const Engine::Vector3& b, float tolerance = 1e-4f) {
    EXPECT_LT((a - b).magnitude(), tolerance) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                              << b.y << ", " << b.z << ")";
}

}  // namespace PhysicsTest
