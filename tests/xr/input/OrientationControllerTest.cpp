// Where the controller's reticule lies on the screen, as the grid's arrows read it.

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "support/RuntimeHarness.h"
#include "xr/XRSystemControl.h"
#include "xr/head/Head.h"
#include "xr/input/OrientationController.h"
#include "support/XRScript.h"

TEST(OrientationController, TheReticuleProjectsThroughTheActiveCamera) {
    ZorvikTest::RuntimeHarness h;
    // Set before the template is built, so the head starts with its single, non-stereo view.
    ZorvikTest::SetStereo(false);
    h.Build([] { Engine::Instantiate(Engine::Resources::Load<Engine::Template>("ZorvikGoogleVR")); });
    h.StepFrames(2);
    ASSERT_TRUE(Zorvik::Head::exists());
    Engine::Transform* eye = Zorvik::Head::instance()->ActiveCameraTransform();
    ASSERT_NE(eye, nullptr);
    // Added directly rather than through Create, so it has no reticule yet and the fallback to the
    // screen centre can be checked first.
    auto* controller = Engine::GameObject::Create("Controller")->AddComponent<Zorvik::OrientationController>();
    const float cx = Engine::Screen::width() * 0.5f;
    const float cy = Engine::Screen::height() * 0.5f;
    EXPECT_EQ(controller->GetReticuleScreenPosition(), Engine::Vector3(cx, cy, 0)) << "no reticule: the centre";

    auto* reticule = Engine::GameObject::Create("Reticule");
    controller->reticule = Engine::Ref<Engine::Transform>(reticule->transform());
    // A point straight ahead lands in the centre at whatever distance and field of view.
    reticule->transform()->SetPosition(eye->position() + eye->forward() * 2.0f);
    Engine::Vector3 at = controller->GetReticuleScreenPosition();
    EXPECT_NEAR(at.x, cx, 0.5f);
    EXPECT_NEAR(at.y, cy, 0.5f);
    // At 2 m ahead, 0.5 m right and 0.2 m up are slopes of 0.25 and 0.1. The pixel distance
    // depends on the camera and screen size, so only the direction and a 10-pixel margin are
    // checked.
    reticule->transform()->SetPosition(eye->position() + eye->forward() * 2.0f + eye->right() * 0.5f +
                                       eye->up() * 0.2f);
    at = controller->GetReticuleScreenPosition();
    EXPECT_GT(at.x, cx + 10) << "right of the view is right on the screen";
    EXPECT_GT(at.y, cy + 10) << "up is up (pixels from the bottom)";
}
