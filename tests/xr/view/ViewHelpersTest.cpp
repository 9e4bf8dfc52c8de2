/*
 * Checks view components that react to the camera and the device compass, with a simulated compass
 * and a head rig loaded from resources. A test that needs the camera places the rig first, sets
 * the camera's yaw and the headings, then steps frames and compares angles. The compass is
 * switched on and off through a counter shared by instances, so it must be back at zero when they
 * are gone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/input/Input.h"
#include "platform/input/InputDevice.h"
#include "platform/render/TextMesh.h"
#include "support/RuntimeHarness.h"
#include "xr/head/CameraRig.h"
#include "xr/head/Head.h"
#include "xr/view/CullForCardboard.h"
#include "xr/view/MagneticCompass.h"
#include "xr/view/WorldAlignedTransform.h"

namespace {

using Zorvik::WorldAlignedTransform;
using Direction = WorldAlignedTransform::AlignDirection;

// fmod keeps the sign, so 360 is added before the second pass: -10 becomes 350, and 360 becomes 0.
float Wrap(float degrees) { return std::fmod(std::fmod(degrees, 360.0f) + 360.0f, 360.0f); }

// Must run before Head::instance() is used, since it creates the rig that provides the head.
void PlaceHead(ZorvikTest::RuntimeHarness& h) {
    Engine::Instantiate(Engine::Resources::Load<Engine::Template>("ZorvikGoogleVR"));
    h.StepFrames(1);
}

TEST(WorldAlignedTransform, FacesTheCompassDirectionFromTheCameraAndTurnsBackOff) {
    ZorvikTest::RuntimeHarness h;
    PlaceHead(h);
    Zorvik::Head::instance()->MonoCamera()->transform()->SetRotation(Engine::Quaternion::Euler(0, 10, 0));
    // The two headings differ so that a mix-up shows: using 35 would give 65 instead of 60.
    Engine::InputDevice::Instance().SetCompass(35, 40);

    auto* go = Engine::GameObject::Create("Marker");
    go->transform()->SetPositionAndRotation(Engine::Vector3(1, 2, 3), Engine::Quaternion::Euler(20, 5, 0));
    go->transform()->SetLocalScale(Engine::Vector3(2, 2, 2));
    auto* aligned = go->AddComponent<WorldAlignedTransform>();
    EXPECT_TRUE(Engine::Input::compass().enabled());
    aligned->SetDirection(Direction::East);
    h.StepFrames(2);
    const Engine::Vector3 e = go->transform()->eulerAngles();
    EXPECT_NEAR(Wrap(e.y), 60, 1e-3f) << "10 - 40 + 90";
    EXPECT_NEAR(Wrap(e.x), 20, 1e-3f) << "pitch kept";

    // Changed while the component is active, so the scale expected after TurnOff must come from a
    // value saved earlier.
    go->transform()->SetLocalScale(Engine::Vector3(5, 5, 5));
    aligned->TurnOff();
    h.StepFrames(2);
    EXPECT_FALSE(aligned->enabled());
    EXPECT_EQ(go->transform()->position(), Engine::Vector3(1, 2, 3));
    EXPECT_NEAR(Engine::Quaternion::Angle(go->transform()->rotation(), Engine::Quaternion::Euler(20, 5, 0)), 0, 1e-3f);
    EXPECT_EQ(go->transform()->localScale(), Engine::Vector3(2, 2, 2));
}

TEST(WorldAlignedTransform, TheSharedCompassStaysOnWhileAnyInstanceLives) {
    ZorvikTest::RuntimeHarness h;
    auto* a = Engine::GameObject::Create("A");
    auto* b = Engine::GameObject::Create("B");
    a->AddComponent<WorldAlignedTransform>();
    b->AddComponent<WorldAlignedTransform>();
    EXPECT_EQ(WorldAlignedTransform::s_counter(), 2u);
    // Destroyed at once, so the counter can be checked without stepping a frame.
    Engine::Object::DestroyImmediate(a);
    EXPECT_TRUE(Engine::Input::compass().enabled());
    Engine::Object::DestroyImmediate(b);
    EXPECT_FALSE(Engine::Input::compass().enabled());
    EXPECT_EQ(WorldAlignedTransform::s_counter(), 0u);
}

TEST(CullForCardboard, ItsObjectIsInactiveFromTheMomentItWakes) {
    ZorvikTest::RuntimeHarness h;
    auto* go = Engine::GameObject::Create("Heavy");
    go->AddComponent<Zorvik::CullForCardboard>();
    // No frame has run, so the object was switched off while the component was being added.
    EXPECT_FALSE(go->activeSelf());
}

TEST(MagneticCompass, PointsItsRootAtMagneticNorthAndShowsTheHeading) {
    ZorvikTest::RuntimeHarness h;
    PlaceHead(h);
    Zorvik::Head::instance()->MonoCamera()->transform()->SetRotation(Engine::Quaternion::Euler(0, 30, 0));
    Engine::InputDevice::Instance().SetCompass(12.34f, 15, 0, Engine::Vector3(1, 2, 3));
    auto* go = Engine::GameObject::Create("Compass");
    // The component is given no references, so its children are created before it is added.
    auto* rot = Engine::GameObject::Create("RotRoot", go->transform());
    auto* text = Engine::GameObject::Create("DbgText", go->transform())->AddComponent<Engine::TextMesh>();
    go->AddComponent<Zorvik::MagneticCompass>();
    h.StepFrames(2);
    // The heading is shown with one decimal, so 12.34 reads 12.3. The root's yaw comes to 17.66,
    // which is 12.34 to the left of the camera.
    EXPECT_EQ(text->text, "12.3 : (1.0, 2.0, 3.0)");
    // The main camera looks 30 degrees right of forward: the root turns by -(12.34 - 30).
    EXPECT_NEAR(Wrap(rot->transform()->eulerAngles().y), Wrap(-(12.34f - 30)), 1e-2f);
}

}  // namespace
