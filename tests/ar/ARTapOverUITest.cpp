// A finger lifted over the UI does not cast at the planes behind it: the
// system menu's gaze module sees the UI element under the finger.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ar/ARRaycaster.h"
#include "ar/ARWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/input/GazeInputModule.h"

namespace {

using Engine::Vector2;
using Engine::Vector3;

// Lifts the same finger twice at one screen point, first with a panel in the way and then with the
// panel destroyed. The second lift is the control: it shows that the point does lie on the plane,
// so the zero before it is the panel's doing.
TEST(ARPlanes, AFingerLiftedOverTheUIDoesNotCast) {
    ARTest::ARWorld w(true);
    w.camera()->gameObject()->SetTag("MainCamera");
    w.EnterAR();
    w.ar->showARPlanes(true);
    Zorvik::ARRaycaster* caster = w.ar->ARRaycaster();
    caster->m_mode = Zorvik::ARRaycaster::Mode::Auto;
    int hits = 0;
    caster->NewARPlaneHitCallback.Add(Zorvik::Handler<void(std::shared_ptr<Zorvik::ARPlane>)>(
        Zorvik::HandlerKey{&hits, 1}, [&hits](std::shared_ptr<Zorvik::ARPlane>) { ++hits; }));
    w.AddSurface(1, Vector3(0, -1, 4), 2, 2);
    // The surface is reported only in a following frame, so HandlerOf("1"), which takes the handle
    // 1 as text, has to come after this step.
    w.h.StepSeconds(1);
    const Vector3 screen = w.camera()->WorldToScreenPoint(w.planes().HandlerOf("1")->ARPlane->position());
    const Vector2 at(screen.x, screen.y);

    // A panel between the camera and the plane, under the finger.
    Engine::GameObject* canvas = Engine::GameObject::Create("Panel");
    canvas->SetActive(false);
    canvas->AddComponent<Engine::RectTransform>()->SetSizeDelta(Vector2(400, 400));
    canvas->AddComponent<Engine::Canvas>()->renderMode = Engine::RenderMode::WorldSpace;
    canvas->AddComponent<Engine::GraphicRaycaster>();
    canvas->SetActive(true);
    Engine::Transform* eye = w.camera()->transform();
    const Vector3 towards = (w.planes().HandlerOf("1")->ARPlane->position() - eye->position()).normalized();
    canvas->transform()->SetPosition(eye->position() + towards * 1.0f);
    canvas->transform()->SetRotation(eye->rotation());
    // The 400-unit panel becomes 400 * 0.002 = 0.8 units wide and the button 300 * 0.002 = 0.6,
    // centred one unit from the eye on the line to the plane.
    canvas->transform()->SetLocalScale(Vector3(0.002f, 0.002f, 0.002f));
    Engine::GameObject* button = Engine::GameObject::Create("Button");
    button->AddComponent<Engine::RectTransform>()->SetSizeDelta(Vector2(300, 300));
    button->transform()->SetParent(canvas->transform(), false);
    // The canvas carries no graphic itself; this image is what the raycaster can find under the
    // finger.
    button->AddComponent<Engine::Image>();

    auto lift = [&] {
        Engine::InputDevice& device = Engine::InputDevice::Instance();
        device.SetMousePosition(Vector3(at.x, at.y, 0));
        device.TouchDown(0, at);
        w.h.StepFrames(3);
        device.TouchUp(0);
        w.h.StepFrames(2);
    };
    lift();
    // Without a gaze module, zero hits would say nothing about the UI.
    ASSERT_TRUE(Zorvik::GazeInputModule::exists());
    EXPECT_EQ(hits, 0) << "lifted over the panel";

    Engine::Object::DestroyImmediate(canvas);
    lift();
    EXPECT_EQ(hits, 1) << "the same lift without the panel hits the plane";
}

}  // namespace
