/*
 * Checks that a finger drag turns the view, by playing scripted touches frame by frame and reading
 * back the resulting rotation. Touches go into the shared InputDevice, each stepped frame lets the
 * drag component read them, and the angle is then read from its own transform in the magic window
 * or from the local avatar's head target in AR. Most tests share a small fixture with a fixed
 * screen height and field of view, so exact angles can be expected. The last one loads the app's
 * own template and checks only that its camera turns.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "avatar/live/AvatarIK.h"
#include "avatar/live/LiveAvatarFixture.h"
#include "experiences/ExperienceWorld.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/objects/NetObjects.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/input/InputDevice.h"
#include "platform/render/Camera.h"
#include "support/RuntimeHarness.h"
#include "ui/input/InputHandler.h"
#include "support/RealityScript.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/head/CameraRig.h"
#include "xr/head/Head.h"
#include "xr/input/DragToLook.h"

namespace {

using Zorvik::DragToLook;
using Reality = Zorvik::ZorvikDynamicReality::Reality;

// The magic window on a 1000-pixel-high screen: a head whose rig's mono
// camera sees 60 degrees, the touch handler, and drag-to-look on the head.
struct Drag {
    // Declared first, so the runtime exists before the input device is fetched below and is torn
    // down after the session list.
    ZorvikTest::RuntimeHarness h;
    DragToLook* drag = nullptr;
    Engine::InputDevice& device = Engine::InputDevice::Instance();
    explicit Drag(bool spectator = false) {
        Engine::Runtime::Get().Service<Engine::DeviceDescription>().Set("screen.height", 1000);
        ZorvikTest::SetCurrentReality(Reality::MagicWindow);
        ZorvikTest::SetTargetReality(Reality::MagicWindow);
        Zorvik::NetObjects* layer = nullptr;
        h.Build([&] {
            layer = Engine::GameObject::Create("NetObjects")->AddComponent<Zorvik::NetObjects>();
            Engine::GameObject::Create("Input")->AddComponent<Zorvik::InputHandler>();
        });
        // The session is joined before the head is built, so drag-to-look starts up with the
        // player already a spectator.
        if (spectator) {
            auto session = ZorvikTest::RemoteSession("Lounge", false);
            sessions.push_back(session);
            EXPECT_TRUE(layer->JoinSession(session.get(), Zorvik::NetObjects::JoinMode::Spectator));
        }
        h.Build([&] {
            auto* head = Engine::GameObject::Create("Head");
            auto* camera = Engine::GameObject::Create("Mono", head->transform())->AddComponent<Engine::Camera>();
            camera->fieldOfView = 60;
            auto* rig = Engine::GameObject::Create("Rig", head->transform())->AddComponent<Zorvik::CameraRig>();
            rig->MonoCamera = camera;
            drag = Engine::GameObject::Create("DragLook", head->transform())->AddComponent<DragToLook>();
            auto* h2 = head->AddComponent<Zorvik::Head>();
            h2->CameraRig = rig;
            h2->DragLook = drag;
        });
        h.StepFrames(2);
    }
    // A finger dragged by `dy` pixels (upwards positive) in steps of 25,
    // or sideways by `dx` (rightwards positive).
    void Swipe(float dy, float dx = 0) {
        Engine::Vector2 at{500, 300};
        device.TouchDown(0, at);
        h.StepFrames(1);
        const float length = std::fabs(dy) + std::fabs(dx);
        // A length that is no multiple of 25 is rounded up: 100 makes four moves, 30 makes two and
        // so travels 50 pixels. The finger may leave the screen, as nothing here clamps it. With
        // both distances given, it moves only vertically, by their sum.
        for (float done = 0; done < length; done += 25) {
            if (dy != 0) at.y += dy > 0 ? 25 : -25;
            else at.x += dx > 0 ? 25 : -25;
            device.TouchMove(0, at);
            h.StepFrames(1);
        }
        h.StepFrames(1);
        device.TouchUp(0);
        h.StepFrames(2);  // the lift, then no finger
    }
    // Euler angles are read as 0 to 360, so 300 becomes -60 and can be compared with a signed
    // limit.
    float Pitch() const {
        const float x = drag->transform()->localEulerAngles().x;
        return x > 180 ? x - 360 : x;
    }
    // JoinSession gets a bare pointer; this list keeps the session alive as long as the fixture.
    std::vector<std::shared_ptr<Zorvik::NetSession>> sessions;
};

TEST(DragToLookTest, AHundredPixelsUpPitchesTwelveDegreesUpToSixtyWithoutRoll) {
    Drag d;
    d.Swipe(100);
    // 100 of 1000 pixels is a tenth of the 60-degree view, 6 degrees, and the drag turns by twice
    // that.
    EXPECT_NEAR(d.Pitch(), 12.0f, 0.01f);
    EXPECT_NEAR(d.drag->transform()->localEulerAngles().z, 0.0f, 0.01f);
    // Pitch carries over between swipes: 12 plus 120 would be 132, so this one must stop at 60.
    // The next, 240 degrees the other way, must stop at -60.
    d.Swipe(1000);
    EXPECT_NEAR(d.Pitch(), 60.0f, 0.01f);
    d.Swipe(-2000);
    EXPECT_NEAR(d.Pitch(), -60.0f, 0.01f);
    EXPECT_NEAR(d.drag->transform()->localEulerAngles().z, 0.0f, 0.01f);
    d.drag->Recenter();
    EXPECT_EQ(d.drag->transform()->localRotation(), Engine::Quaternion::identity);
}

TEST(DragToLookTest, ASpectatorRestartsOnceAndThenDrags) {
    Drag d(true);
    ASSERT_TRUE(Zorvik::NetObjects::instance()->IsSpectator());
    d.h.StepFrames(5);
    EXPECT_TRUE(d.drag->isActiveAndEnabled()) << "it does not switch itself off and on every frame";
    d.Swipe(100);
    EXPECT_NEAR(d.Pitch(), 12.0f, 0.01f);
}

TEST(DragToLookTest, InARTheDragTurnsTheHeadTargetWithinThirtyAndEightyDegrees) {
    Drag d;
    // Only the target reality changes; the current one stays the magic window set by the fixture.
    ZorvikTest::SetTargetReality(Reality::Augmented);
    LiveAvatarTest::Avatar a;
    d.h.Build([&] {
        a = LiveAvatarTest::MakeAvatar(Zorvik::NetOwner::Local);
        Zorvik::NetBehaviourAvatar::SetLocalInstance(a.go->GetComponent<Zorvik::NetBehaviourAvatar>());
        a.root->_internal_init();
    });
    d.h.StepFrames(2);
    Zorvik::AvatarIK* ik = a.root->GetAvatarIK();
    ASSERT_TRUE(ik && ik->m_local_head_target);
    // Reads the target afresh at each call and folds pitch and yaw to -180 to 180, so 347.5 reads
    // as -12.5.
    auto head = [&] {
        Engine::Vector3 e = ik->m_local_head_target->localEulerAngles();
        if (e.x > 180) e.x -= 360;
        if (e.y > 180) e.y -= 360;
        return e;
    };
    // 100 pixels at half speed and a quarter degree each give 100 * 0.5 * 0.25 = 12.5. The sign is
    // the reverse of the magic window's, where the same swipe gives +12.
    d.Swipe(100);
    EXPECT_NEAR(head().x, -12.5f, 0.01f) << "a quarter of the half-speed swipe, looking up";
    d.Swipe(1000);
    EXPECT_NEAR(head().x, -30.0f, 0.01f);
    d.Swipe(0, 2000);
    EXPECT_NEAR(head().y, 80.0f, 0.01f);
    // Twice the previous distance, so that the yaw crosses from one limit to the other.
    d.Swipe(0, -4000);
    EXPECT_NEAR(head().y, -80.0f, 0.01f);
    EXPECT_NEAR(head().z, 0.0f, 0.01f);
    EXPECT_EQ(d.drag->transform()->localRotation(), Engine::Quaternion::identity) << "the view never turns in AR";
}

// The app's head rig carries it on the camera rig, so a drag in the magic
// window turns what the mono camera sees.
TEST(DragToLookTest, TheShippedHeadRigTurnsItsCamerasByADrag) {
    ZorvikTest::RuntimeHarness h;
    ZorvikTest::SetCurrentReality(Reality::MagicWindow);
    ZorvikTest::SetTargetReality(Reality::MagicWindow);
    h.Build([] { Engine::Instantiate(Engine::Resources::Load<Engine::Template>("ZorvikGoogleVR")); });
    h.StepFrames(2);
    ASSERT_TRUE(Zorvik::Head::exists());
    Zorvik::Head* head = Zorvik::Head::instance();
    auto* drag = dynamic_cast<DragToLook*>(head->DragLook.get());
    ASSERT_TRUE(drag);
    // Sharing the camera rig's object is what makes the drag's rotation reach the cameras below
    // it.
    EXPECT_EQ(drag->gameObject(), head->CameraRig->gameObject());
    DragToLook::SetActive(true);
    Engine::InputDevice& device = Engine::InputDevice::Instance();
    Engine::Vector2 at{500, 300};
    device.TouchDown(0, at);
    h.StepFrames(1);
    // Four moves of 25 pixels, the same drag as Swipe(100). Screen height and field of view are
    // not fixed in this test, so only a turn of more than one degree is expected, not an exact
    // angle.
    for (int i = 0; i < 4; ++i) {
        at.y += 25;
        device.TouchMove(0, at);
        h.StepFrames(1);
    }
    device.TouchUp(0);
    h.StepFrames(2);
    const Engine::Transform* mono = head->CameraRig->MonoCamera->transform();
    const float pitch = mono->eulerAngles().x > 180 ? mono->eulerAngles().x - 360 : mono->eulerAngles().x;
    EXPECT_GT(std::fabs(pitch), 1.0f) << "the mono camera turned with the drag";
}

}  // namespace
