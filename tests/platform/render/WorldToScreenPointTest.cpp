/*
 * Checks that projecting a world point to the screen and casting a ray back through that pixel
 * agree with each other. One placed and turned camera projects points, builds rays from the
 * results and measures how far each original point lies from its ray. It also pins the meaning of
 * the projected z: distance ahead of the camera.
 */
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::Vector3;

// A screen point maps back onto the ray through it, at its depth.
TEST(CameraWorldToScreen, AScreenPointLiesOnTheRayThroughItAtItsDepth) {
    ZorvikTest::RuntimeHarness h;
    auto* cam = Engine::GameObject::Create("Cam")->AddComponent<Engine::Camera>();
    cam->transform()->SetPositionAndRotation(Vector3(1, 2, -3), Engine::Quaternion::Euler(10, 30, 0));
    const Vector3 ahead = cam->transform()->position() + cam->transform()->forward() * 10;
    const Vector3 centre = cam->WorldToScreenPoint(ahead);
    EXPECT_NEAR(centre.x, Engine::Screen::width() / 2.0f, 0.01f);
    EXPECT_NEAR(centre.y, Engine::Screen::height() / 2.0f, 0.01f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-3f);

    for (const Vector3 w : {Vector3(2, 3, 5), Vector3(-4, 1, 8), Vector3(1, 2.5f, 20)}) {
        const Vector3 s = cam->WorldToScreenPoint(w);
        const Engine::Ray ray = cam->ScreenPointToRay(s);
        const Vector3 toPoint = w - ray.origin();
        // The part of toPoint along the ray, which needs a unit direction; the remainder is the
        // sideways miss, whatever the depth.
        const Vector3 along = ray.direction() * Vector3::Dot(toPoint, ray.direction());
        EXPECT_LT((toPoint - along).magnitude(), 1e-3f) << "on the ray";
    }
    // Behind the camera the depth is negative.
    EXPECT_LT(cam->WorldToScreenPoint(cam->transform()->position() - cam->transform()->forward()).z, 0.0f);
}

}  // namespace
