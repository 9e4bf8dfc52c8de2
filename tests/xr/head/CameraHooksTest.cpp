/*
 * Exercises the small helpers around the head's cameras: a view cut to a rectangle, settings
 * copied between cameras, a value picked by display mode, a double-tap teleport, alternating eye
 * skies and the input accessors. The tests build their objects under a fresh harness, step frames
 * so that the components run, then read the results from cameras, materials or shader globals.
 * Display mode and device input are global state, set before the call or the step that is meant to
 * see them. Components that need references when they wake are filled in on an inactive object,
 * which is switched on last.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/XRScript.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/input/Input.h"
#include "platform/input/InputDevice.h"
#include "platform/math/Matrix4x4.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Shader.h"
#include "platform/render/Skybox.h"
#include "platform/render/Texture2D.h"
#include "platform/render/TextMesh.h"
#include "support/RuntimeHarness.h"
#include "xr/XRSystemControl.h"
#include "support/RealityScript.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/head/CameraParameters.h"
#include "xr/head/CameraRig.h"
#include "xr/head/CameraStereoSkybox.h"
#include "xr/head/CameraTeleport.h"
#include "xr/head/Head.h"
#include "xr/head/MonoStereoCardboardSet.h"
#include "xr/head/Scissor.h"
#include "xr/input/ZorvikInput.h"

namespace {

using Engine::Camera;
using Reality = Zorvik::ZorvikDynamicReality::Reality;

TEST(Scissor, ARectangleLeftOfTheViewIsClippedAndKeepsTheFullViewsProjection) {
    ZorvikTest::RuntimeHarness h;
    auto* go = Engine::GameObject::Create("Cam");
    auto* camera = go->AddComponent<Camera>();
    auto* scissor = go->AddComponent<Zorvik::Scissor>();
    // Spans x from -0.2 to 0.3. The part left of 0 is cut off, which leaves x 0 and width 0.3.
    scissor->scissorRect = Engine::Rect(-0.2f, 0, 0.5f, 1);
    // Taken before the frame runs, as the uncut reference for the checks below.
    const Engine::Matrix4x4 full = camera->projectionMatrix();
    h.StepFrames(1);
    // Fatal, since the lines below index the first pass.
    ASSERT_EQ(camera->renderedPasses().size(), 1u);
    const Engine::Rect r = camera->renderedPasses()[0].rect;
    EXPECT_FLOAT_EQ(r.x, 0);
    EXPECT_FLOAT_EQ(r.y, 0);
    EXPECT_FLOAT_EQ(r.width, 0.3f);
    EXPECT_FLOAT_EQ(r.height, 1);
    // The full view's x is stretched by 1/0.3 and moved so its left third fills the viewport.
    const Engine::Matrix4x4 p = camera->renderedPasses()[0].projectionMatrix;
    EXPECT_NEAR(p.m00, full.m00 / 0.3f, 1e-4f);
    // The rectangle keeps the full height, so the y scale stays as it was.
    EXPECT_NEAR(p.m11, full.m11, 1e-5f);
    // The centre of the strip from 0 to 0.3 lies at 2 * 0.15 - 1 = -0.7 in clip space. Moving it
    // to 0 after the stretch adds 0.7 / 0.3 = 2.33, which equals 1 / 0.3 - 1. The shift must
    // survive the division by w, and w is m32 times z, so it goes into the z column multiplied by
    // m32.
    EXPECT_NEAR(p.m02, full.m02 / 0.3f + (1 / 0.3f - 1) * full.m32, 1e-4f);
}

TEST(CameraParameters, TheFieldOfViewGoesBackOnlyOutsideStereo) {
    ZorvikTest::RuntimeHarness h;
    auto* source = Engine::GameObject::Create("Source")->AddComponent<Camera>();
    source->fieldOfView = 40;
    source->depth = 3;
    const Zorvik::CameraParameters params(source);
    for (bool stereo : {false, true}) {
        // The reality is the same in both rounds, so the stereo flag alone makes the difference.
        ZorvikTest::SetCurrentReality(Reality::Virtual);
        ZorvikTest::SetStereo(stereo);
        auto* target = Engine::GameObject::Create("Target")->AddComponent<Camera>();
        params.CopyTo(target);
        EXPECT_EQ(target->depth, 3);
        // The source has 40, so 60 in stereo shows that its field of view did not reach the
        // target, while the depth did in both rounds.
        EXPECT_EQ(target->fieldOfView, stereo ? 60 : 40) << (stereo ? "stereo" : "magic window");
    }
}

TEST(MonoStereoCardboardSet, PicksTheCardboardValueInTheMagicWindowAndStereoOtherwise) {
    ZorvikTest::RuntimeHarness h;
    // Three different values, so the result tells which slot was picked: the second outside
    // stereo, the third in it.
    Zorvik::Vector2Set set{Engine::Vector2(1, 1), Engine::Vector2(2, 2), Engine::Vector2(3, 3)};
    EXPECT_EQ(set.Get(), Engine::Vector2(2, 2)) << "this build is the Cardboard profile";
    ZorvikTest::SetCurrentReality(Reality::Virtual);
    ZorvikTest::SetStereo(true);
    EXPECT_EQ(set.Get(), Engine::Vector2(3, 3));
}

// The app's head with a wall 5 m in front of the mono camera.
struct TeleportScene {
    Zorvik::CameraTeleport* teleport = nullptr;
    Engine::GameObject* sphere = nullptr;
    Engine::Transform* cameraParent = nullptr;

    // Order matters here. The sphere starts hidden so that the tool can be seen to show it, and
    // the tool stays inactive until debugSphere is set, because showing the sphere happens as it
    // wakes. The last frame lets the sphere be placed before a test reads it.
    explicit TeleportScene(ZorvikTest::RuntimeHarness& h) {
        Engine::Instantiate(Engine::Resources::Load<Engine::Template>("ZorvikGoogleVR"));
        auto* wall = Engine::GameObject::Create("Wall");
        wall->transform()->SetPosition(Engine::Vector3(0, 1.23f, 5));
        // One unit deep around z = 5, so the near face is at 5 - 0.5 = 4.5.
        wall->AddComponent<Engine::BoxCollider>()->size = Engine::Vector3(10, 10, 1);
        sphere = Engine::GameObject::Create("Sphere");
        sphere->AddComponent<Engine::MeshFilter>()->sharedMesh = Engine::Mesh::Builtin("Sphere");
        sphere->SetActive(false);
        auto* tool = Engine::GameObject::Create("Teleport");
        tool->SetActive(false);
        teleport = tool->AddComponent<Zorvik::CameraTeleport>();
        teleport->debugSphere = Engine::Ref<Engine::GameObject>(sphere);
        tool->SetActive(true);
        cameraParent = Zorvik::Head::instance()->ActiveCameraTransform()->parent();
        h.StepFrames(1);
    }
};

// Holds the button for one frame. The release is set after the step, so a caller has to step again
// before the next tap for it to be noticed.
void Tap(ZorvikTest::RuntimeHarness& h) {
    Engine::InputDevice::Instance().SetButton("Tap", true);
    h.StepFrames(1);
    Engine::InputDevice::Instance().SetButton("Tap", false);
}

TEST(CameraTeleport, TwoTapsWithinAQuarterSecondMoveTheCameraWhereItLooks) {
    ZorvikTest::RuntimeHarness h;
    TeleportScene s(h);
    EXPECT_TRUE(s.sphere->activeSelf()) << "shown when the tool wakes";
    EXPECT_NEAR(s.sphere->transform()->position().z, 4.5f, 1e-4f) << "on the wall's near face";
    // The point looked at is at height 1.23; the sphere's centre sits its radius of 0.5 above it.
    EXPECT_NEAR(s.sphere->transform()->position().y, 1.23f + 0.5f, 1e-4f) << "resting on the point";
    const Engine::Vector3 before = s.cameraParent->position();

    Tap(h);
    h.StepSeconds(0.3);
    Tap(h);
    // Extra frames, so that a move arriving late would be caught too.
    h.StepFrames(2);
    EXPECT_EQ(s.cameraParent->position(), before) << "0.3 s apart: no double tap";
    h.StepSeconds(0.5);  // the late tap counted as a first one; let it lapse
    EXPECT_EQ(s.teleport->tapCount, 0);

    Tap(h);
    // With the frame of the tap itself added, the gap still stays under the quarter second.
    h.StepSeconds(0.15);
    Tap(h);
    // Read with no further step: the move happens in the frame that sees the second tap.
    const Engine::Vector3 moved = s.cameraParent->position();
    EXPECT_NEAR(moved.z, 4.5f, 1e-4f);
    // The camera's parent lands 1 above the point, at 2.23, where the sphere sits only 0.5 above
    // it.
    EXPECT_NEAR(moved.y, 1.23f + 1, 1e-4f);
    EXPECT_EQ(s.teleport->tapCount, 0);
}

TEST(CameraStereoSkybox, AlternatesTheEyeSkiesAndCountsRendersPerUpdate) {
    ZorvikTest::RuntimeHarness h;
    auto* go = Engine::GameObject::Create("Eye");
    // Inactive while the skies and the text are assigned, so the component wakes with them in
    // place.
    go->SetActive(false);
    go->AddComponent<Camera>();
    auto* sky = go->AddComponent<Engine::Skybox>();
    auto* stereo = go->AddComponent<Zorvik::CameraStereoSkybox>();
    stereo->m_leftEyeSky = std::make_shared<Engine::Material>("Left");
    stereo->m_rightEyeSky = std::make_shared<Engine::Material>("Right");
    auto rightTex = std::make_shared<Engine::Texture2D>(2, 2);
    // Only the right material gets a texture, so finding it in the shader global after the left
    // eye's render shows that the global does not follow the eye being drawn.
    stereo->m_rightEyeSky->SetMainTexture(rightTex);
    stereo->m_debugText = Engine::Ref<Engine::TextMesh>(Engine::GameObject::Create("Text")->AddComponent<Engine::TextMesh>());
    go->SetActive(true);
    h.StepFrames(1);
    EXPECT_EQ(sky->material, stereo->m_leftEyeSky) << "the first render is the left eye's";
    EXPECT_EQ(Engine::Shader::GetGlobalTexture("_DepthSkybox"), rightTex);
    h.StepFrames(1);
    EXPECT_EQ(sky->material, stereo->m_rightEyeSky);
    EXPECT_EQ(stereo->m_debugText->text, "RPU=1");
    EXPECT_EQ(Engine::Shader::GetGlobalFloat("_ParallaxMul"), 0);
    Engine::InputDevice::Instance().SetButton("Fire1", true);
    // The button stays down over both frames. Parallax flipped on every held frame would be off
    // again after two, so one press counts once.
    h.StepFrames(2);
    EXPECT_TRUE(stereo->m_parallaxOn);
    EXPECT_EQ(Engine::Shader::GetGlobalFloat("_ParallaxMul"), 1);
}

TEST(ZorvikInput, WithoutTheSingletonEveryAccessorReadsTheEngine) {
    ZorvikTest::RuntimeHarness h;
    auto& device = Engine::InputDevice::Instance();
    // Finger id 3 at index 0 tells the two apart: GetTouch takes an index, not an id.
    device.TouchDown(3, Engine::Vector2(10, 20));
    device.SetButton("Tap", true);
    device.SetButton("Fire1", true);
    device.SetMouseButton(0, true);
    device.SetMousePosition(Engine::Vector3(5, 6, 0));
    device.SetAxis("Mouse X", 1.5f);
    device.SetAxis("Mouse Y", -2);
    // One step turns the settings into a press that is new in this frame, so "down" and "held" are
    // both true. The checks must run before another step, which would end "down".
    h.StepFrames(1);
    auto check = [] {
        EXPECT_EQ(Zorvik::ZorvikInput::touchCount(), 1);
        EXPECT_EQ(Zorvik::ZorvikInput::GetTouch(0).fingerId, 3);
        EXPECT_EQ(Zorvik::ZorvikInput::touches().size(), 1u);
        EXPECT_EQ(Zorvik::ZorvikInput::mousePosition(), Engine::Vector3(5, 6, 0));
        EXPECT_TRUE(Zorvik::ZorvikInput::GetButtonDownTap());
        EXPECT_TRUE(Zorvik::ZorvikInput::GetButtonTap());
        EXPECT_FALSE(Zorvik::ZorvikInput::GetButtonUpTap());
        EXPECT_TRUE(Zorvik::ZorvikInput::GetButtonDownFire1());
        EXPECT_TRUE(Zorvik::ZorvikInput::GetMouseButtonDown0());
        EXPECT_TRUE(Zorvik::ZorvikInput::GetMouseButton0());
        EXPECT_EQ(Zorvik::ZorvikInput::GetMouseDeltaX(), 1.5f);
        EXPECT_EQ(Zorvik::ZorvikInput::GetMouseDeltaY(), -2);
    };
    // The precondition of the whole test: with an instance present, the accessors might not read
    // the engine directly.
    ASSERT_FALSE(Zorvik::ZorvikInput::exists());
    check();
    h.ExpectNoErrors();
}

}  // namespace
