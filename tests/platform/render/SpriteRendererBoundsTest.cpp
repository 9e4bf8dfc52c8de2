// A sprite renderer's world box: the sprite's rectangle in units about its
// pivot, through the object's transform.

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture2D.h"
#include "support/RuntimeHarness.h"

namespace {

TEST(SpriteRendererBounds, TheRectangleAboutItsPivotThroughTheTransform) {
    ZorvikTest::RuntimeHarness h;
    auto* obj = Engine::GameObject::Create("S");
    auto* r = obj->AddComponent<Engine::SpriteRenderer>();
    // No sprite: the position, no size.
    obj->transform()->SetPosition({1, 2, 3});
    EXPECT_EQ(r->bounds().size(), Engine::Vector3());
    EXPECT_EQ(r->bounds().center, Engine::Vector3(1, 2, 3));

    auto texture = std::make_shared<Engine::Texture2D>(200, 100);
    // Pivot at the lower-left corner, 50 px a unit: 4 by 2 units up and right of the origin.
    r->sprite = Engine::Sprite::Create(texture, Engine::Rect(0, 0, 200, 100), Engine::Vector2(0, 0), 50);
    Engine::Bounds b = r->bounds();
    EXPECT_EQ(b.size(), Engine::Vector3(4, 2, 0));
    EXPECT_EQ(b.center, Engine::Vector3(3, 3, 3));

    // A quarter turn about the view axis swaps width and height; scale multiplies.
    obj->transform()->SetRotation(Engine::Quaternion::Euler(0, 0, 90));
    obj->transform()->SetLocalScale({2, 1, 1});
    b = r->bounds();
    EXPECT_NEAR(b.size().x, 2, 1e-4);
    EXPECT_NEAR(b.size().y, 8, 1e-4);
}

}  // namespace
