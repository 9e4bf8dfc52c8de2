/*
 * Runs cameras through whole frames and checks what they leave behind: the order of callbacks and
 * passes, the eye of each pass, immediate-mode draws, recorded skybox and view rectangle, and the
 * matrices. Most tests build cameras with MakeCamera, step frames through the harness, then read
 * the render loop's last frame or the camera's own list of passes. Probes, static hooks and an
 * end-of-frame coroutine append to one shared journal, so comparing two lists of strings checks
 * the order of calls. Hooks put on a probe let a test change or destroy a camera in the middle of
 * its own rendering.
 */
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/GL.h"
#include "platform/render/Material.h"
#include "platform/render/RenderLoop.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Skybox.h"
#include "platform/xr/XRDisplay.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::Camera;
using Engine::CameraEye;
using Engine::GameObject;
using Journal = std::vector<std::string>;

// Writes every render callback of its camera, and every frame step around the
// render phase, into a journal.
class RenderProbe : public Engine::Behaviour, public Engine::CameraCallbacks {
public:
    explicit RenderProbe(Journal* j) : m_j(j) {}
    // Optional hooks for single tests; an empty one is skipped. They receive the probe, so a
    // lambda can reach its object without capturing it.
    std::function<void(RenderProbe*)> onPreCull, onPreRender, onPostRender;
    void LateUpdate() override { Write("LateUpdate"); }
    void OnPreCull() override { Note("OnPreCull", onPreCull); }
    void OnPreRender() override { Note("OnPreRender", onPreRender); }
    void OnPostRender() override { Note("OnPostRender", onPostRender); }
    void Write(const std::string& what) { m_j->push_back(name() + "." + what); }

private:
    // Writes the line before calling the hook, so the callback is on record even when the hook
    // throws or destroys the probe's object.
    void Note(const char* what, const std::function<void(RenderProbe*)>& fn) {
        Write(what);
        if (fn) fn(this);
    }
    // Not owned: the journal belongs to the test and must exist as long as callbacks can arrive.
    Journal* m_j;
};

// Adds a probe only when a journal is given. Cameras become enabled in the order of these calls,
// which decides between equal depths.
Camera* MakeCamera(const std::string& name, float depth, Journal* j = nullptr) {
    auto* go = GameObject::Create(name);
    auto* cam = go->AddComponent<Camera>();
    cam->depth = depth;
    if (j) go->AddComponent<RenderProbe>(j);
    return cam;
}

// Never ends by itself: it waits for the end of each frame in turn and leaves one line per frame,
// marking where rendering is over.
Engine::Coroutine AtEndOfFrame(Journal* j) {
    for (;;) {
        co_await Engine::WaitForEndOfFrame{};
        j->push_back("EndOfFrame");
    }
}

// Turns passes into short names: "Cam:L" and "Cam:R" for the eyes, plain "Cam" for a mono pass.
std::vector<std::string> PassNames(const std::vector<Engine::RenderLoop::PassRecord>& passes) {
    std::vector<std::string> out;
    for (const auto& p : passes)
        out.push_back(p.cameraName + (p.eye == CameraEye::Left ? ":L" : p.eye == CameraEye::Right ? ":R" : ""));
    return out;
}

// B has the lowest depth of the cameras that render, and A and C share depth 1, so the passes must
// come as B, A, C: by depth first, then by the order of enabling.
TEST(Camera, CamerasRenderByDepthThenEnablingOrderWithTheirCallbacksInTheRenderPhase) {
    Journal j;
    ZorvikTest::RuntimeHarness h;
    Camera* a = MakeCamera("A", 1, &j);
    MakeCamera("B", -1, &j);
    MakeCamera("C", 1, &j);
    // Off loses only its camera component while Hidden loses its whole object. Both have depth -5
    // and would come first if they rendered at all.
    MakeCamera("Off", -5, &j)->SetEnabled(false);
    MakeCamera("Hidden", -5, &j)->gameObject()->SetActive(false);
    a->StartCoroutine(AtEndOfFrame(&j));
    Camera::AddOnPreCull([&](Camera& c) { j.push_back("static.OnPreCull " + c.name()); });
    Camera::AddOnPreRender([&](Camera& c) { j.push_back("static.OnPreRender " + c.name()); });
    Camera::AddOnPostRender([&](Camera& c) {
        // During the callbacks the camera being rendered is the current one; after the frame this
        // is null again.
        EXPECT_EQ(Camera::current(), &c);
        j.push_back("static.OnPostRender " + c.name());
    });
    // The first frame is stepped and its lines dropped, so the journal then holds exactly one
    // frame.
    h.StepFrames(1);
    j.clear();
    h.StepFrames(1);
    // The pattern for one camera, with X standing for its name. The static hooks come before the
    // camera's own callback in pre-cull and pre-render, but after it in post-render.
    const Journal oneCamera = {"static.OnPreCull X", "X.OnPreCull", "static.OnPreRender X", "X.OnPreRender",
                               "X.OnPostRender", "static.OnPostRender X"};
    // The disabled camera's object is active: its probe still updates.
    Journal expected = {"A.LateUpdate", "B.LateUpdate", "C.LateUpdate", "Off.LateUpdate"};
    // Each line is copied, since replace changes the string in place and the pattern is needed
    // again for the next camera.
    for (const char* name : {"B", "A", "C"})
        for (std::string e : oneCamera) expected.push_back(e.replace(e.find('X'), 1, name));
    // A single line after all three cameras, not one per camera.
    expected.push_back("EndOfFrame");
    EXPECT_EQ(j, expected);
    EXPECT_EQ(PassNames(Engine::RenderLoop::Instance().lastFrame()), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(Camera::current(), nullptr);
    EXPECT_EQ(a->lastRenderedFrame(), Engine::Time::frameCount());
    ASSERT_EQ(a->renderedPasses().size(), 1u);
    EXPECT_EQ(a->renderedPasses()[0].eye, CameraEye::Mono);
}

// With the display running the mask decides the passes: one per chosen eye, or a single mono pass
// for None. Without the display the mask has no effect and each camera renders once in mono.
TEST(Camera, StereoRendersOnePassPerTargetEyeOnlyWhileTheDisplayRuns) {
    struct Case {
        Engine::StereoTargetEyeMask target;
        bool display;
        std::vector<std::string> passes;
    };
    using M = Engine::StereoTargetEyeMask;
    const Case cases[] = {
        {M::Both, true, {"Cam:L", "Cam:R"}}, {M::Left, true, {"Cam:L"}}, {M::Right, true, {"Cam:R"}},
        {M::None, true, {"Cam"}},            {M::Both, false, {"Cam"}},  {M::Left, false, {"Cam"}},
    };
    for (const auto& c : cases) {
        Journal j;
        ZorvikTest::RuntimeHarness h;
        Engine::XRDisplay::SetRunning(c.display);
        Camera* cam = MakeCamera("Cam", 0, &j);
        cam->stereoTargetEye = c.target;
        std::vector<CameraEye> eyesSeen;
        // The active eye is read inside the callback because it holds only while a pass is
        // rendering; after the frame it is back to mono.
        cam->GetComponent<RenderProbe>()->onPreRender = [&](RenderProbe*) { eyesSeen.push_back(cam->stereoActiveEye()); };
        h.StepFrames(2);
        EXPECT_EQ(PassNames(Engine::RenderLoop::Instance().lastFrame()), c.passes) << int(c.target) << c.display;
        ASSERT_EQ(cam->renderedPasses().size(), c.passes.size());
        // Two frames ran: each pass's pre-render saw its own eye, and the
        // camera keeps only the last frame's passes.
        ASSERT_EQ(eyesSeen.size(), 2 * c.passes.size());
        // The eyes noted in the first frame come first in the list. They are compared with the
        // kept passes of the second frame, which run in the same order.
        for (std::size_t i = 0; i < c.passes.size(); ++i) EXPECT_EQ(eyesSeen[i], cam->renderedPasses()[i].eye);
        EXPECT_EQ(cam->stereoActiveEye(), CameraEye::Mono);
    }
}

// The main camera is looked up from the current state at each call: changes of tag, enabling and
// active state show at once, without a frame in between.
TEST(Camera, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    ZorvikTest::RuntimeHarness h;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* a = MakeCamera("A", 0);
    Camera* b = MakeCamera("B", -3);
    EXPECT_EQ(Camera::main(), nullptr);
    // B is tagged first and has the lower depth, yet A is expected: neither the order of tagging
    // nor the depth counts.
    b->gameObject()->SetTag("MainCamera");
    a->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), a);  // enabled first, whatever the depth
    a->SetEnabled(false);
    EXPECT_EQ(Camera::main(), b);
    a->SetEnabled(true);  // enabled again: now after b
    EXPECT_EQ(Camera::main(), b);
    b->gameObject()->SetTag("Untagged");
    EXPECT_EQ(Camera::main(), a);
    // Deactivating the object takes its camera off the list just as disabling does. B stays on the
    // list although it no longer has the tag.
    a->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{b});
    Engine::Object::DestroyImmediate(b->gameObject());
    EXPECT_EQ(Camera::allCamerasCount(), 0);
}

// A full-view fade as a post-render hook draws it: two shutter bands and a
// covering quad in a pushed orthographic projection.
class QuadDrawer : public Engine::Behaviour, public Engine::CameraCallbacks {
public:
    std::shared_ptr<Engine::Material> material = std::make_shared<Engine::Material>("Fade");
    void OnPostRender() override {
        material->SetColor(Engine::Color(1, 0, 0, 0.5f));
        // Fixes the material's state for the draws that follow, which is why the recorded colour
        // stays half-transparent red after the next line turns the material green.
        material->SetPass(0);
        material->SetColor(Engine::Color(0, 1, 0, 1));  // after SetPass: not in this draw
        // Saves the matrices so that the orthographic projection applies to this quad only;
        // PopMatrix below restores them.
        Engine::GL::PushMatrix();
        Engine::GL::LoadOrtho();
        Engine::GL::Begin(Engine::GLMode::Quads);
        Engine::GL::Color(Engine::Color(1, 1, 1, 1));
        // The corners go around the unit square, so the third vertex, index 2, is (1, 1), the one
        // the test checks.
        for (auto [x, y] : {std::pair{0.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}}) Engine::GL::Vertex3(x, y, 0.05f);
        Engine::GL::End();
        Engine::GL::PopMatrix();
        Engine::GL::Vertex3(9, 9, 9);  // outside Begin/End: ignored
    }
};

// With the display on, each camera has two passes. The drawing one must hold one quad in each of
// them, and the camera rendered after it none.
TEST(Camera, ImmediateQuadsAreRecordedInThePassOfTheCameraThatDrewThem) {
    ZorvikTest::RuntimeHarness h;
    Engine::XRDisplay::SetRunning(true);
    Camera* eye = MakeCamera("Eye", 0);
    eye->gameObject()->AddComponent<QuadDrawer>();
    Camera* plain = MakeCamera("Plain", 1);
    h.StepFrames(2);
    ASSERT_EQ(eye->renderedPasses().size(), 2u);
    for (const auto& pass : eye->renderedPasses()) {
        ASSERT_EQ(pass.draws.size(), 1u);
        const auto& draw = pass.draws[0];
        EXPECT_EQ(draw.mode, Engine::GLMode::Quads);
        EXPECT_TRUE(draw.ortho);
        // Checked before the material is read through the pointer in the next lines.
        ASSERT_NE(draw.material, nullptr);
        EXPECT_EQ(draw.material->name(), "Fade");
        EXPECT_EQ(draw.material->color(), Engine::Color(1, 0, 0, 0.5f));
        ASSERT_EQ(draw.vertices.size(), 4u);
        EXPECT_EQ(draw.vertices[2].position, Engine::Vector3(1, 1, 0.05f));
        EXPECT_EQ(draw.vertices[2].color, Engine::Color(1, 1, 1, 1));
        // The unit square fills clip space.
        EXPECT_EQ(draw.projection.MultiplyPoint(Engine::Vector3(1, 1, 0)), Engine::Vector3(1, 1, -1));
    }
    ASSERT_EQ(plain->renderedPasses().size(), 2u);
    EXPECT_TRUE(plain->renderedPasses()[0].draws.empty());
    // Everything drawn so far happened inside a pass, so the separate list must still be empty
    // before the test adds to it.
    EXPECT_TRUE(Engine::GL::drawsOutsidePasses().empty());

    // Outside a pass: kept apart; popping an empty stack is refused.
    Engine::GL::Begin(Engine::GLMode::Lines);
    Engine::GL::Vertex3(0, 0, 0);
    Engine::GL::End();
    EXPECT_EQ(Engine::GL::drawsOutsidePasses().size(), 1u);
    // No orthographic projection was loaded here, and the one from the camera's hook must not have
    // leaked out.
    EXPECT_FALSE(Engine::GL::drawsOutsidePasses()[0].ortho);
    Engine::GL::PopMatrix();
    h.ExpectLogged("GL.PopMatrix: the matrix stack is empty", Engine::LogType::Error);
}

// Three cameras cover the sources of a skybox: A has its own component, B falls back on the
// scene's settings, and C clears only depth and so records none.
TEST(Camera, APassRecordsTheCameraAsItsPreRenderLeftIt) {
    ZorvikTest::RuntimeHarness h;
    auto sceneSky = std::make_shared<Engine::Material>("SceneSky");
    auto ownSky = std::make_shared<Engine::Material>("OwnSky");
    Engine::RenderSettings::SetSkybox(sceneSky);
    Journal j;
    Camera* a = MakeCamera("A", 0, &j);
    Camera* b = MakeCamera("B", 1);
    Camera* c = MakeCamera("C", 2);
    c->clearFlags = Engine::CameraClearFlags::Depth;
    auto* sky = a->gameObject()->AddComponent<Engine::Skybox>();
    // Changes the camera in its last callback before rendering. The pass must show these values,
    // so they have to be read after the callback returns.
    a->GetComponent<RenderProbe>()->onPreRender = [&](RenderProbe*) {
        sky->material = ownSky;
        a->rect = Engine::Rect(0, 0, 0.5f, 1);
    };
    h.StepFrames(1);
    EXPECT_EQ(a->renderedPasses()[0].skybox, ownSky);
    EXPECT_EQ(a->renderedPasses()[0].rect, Engine::Rect(0, 0, 0.5f, 1));
    EXPECT_EQ(b->renderedPasses()[0].skybox, sceneSky);
    EXPECT_EQ(c->renderedPasses()[0].skybox, nullptr);
    // The hook still sets the component's material in the next frame, so the return to the scene's
    // sky is due to the disabled component alone.
    sky->SetEnabled(false);
    h.StepFrames(1);
    EXPECT_EQ(a->renderedPasses()[0].skybox, sceneSky);
}

TEST(Camera, AThrowingCallbackIsLoggedAndACameraOffInItsOwnPreCullRendersNothing) {
    Journal j;
    ZorvikTest::RuntimeHarness h;
    Camera* a = MakeCamera("A", 0, &j);
    Camera* b = MakeCamera("B", 1, &j);
    // The exception must not cost the camera its frame: its post-render callback still runs and
    // its pass is still recorded.
    a->GetComponent<RenderProbe>()->onPreRender = [](RenderProbe*) { throw std::runtime_error("pre-render failed"); };
    // Switched off before its pass begins, B gets no pre-render or post-render callback and leaves
    // no pass.
    b->GetComponent<RenderProbe>()->onPreCull = [&](RenderProbe*) { b->SetEnabled(false); };
    h.StepFrames(1);
    EXPECT_EQ(j, (Journal{"A.LateUpdate", "B.LateUpdate", "A.OnPreCull", "A.OnPreRender", "A.OnPostRender",
                          "B.OnPreCull"}));
    EXPECT_EQ(h.LogCount("pre-render failed", Engine::LogType::Exception), 1);
    EXPECT_EQ(PassNames(Engine::RenderLoop::Instance().lastFrame()), (std::vector<std::string>{"A"}));
    EXPECT_TRUE(b->renderedPasses().empty());
    // Destroyed in its own post-render: the frame goes on without it.
    a->GetComponent<RenderProbe>()->onPreRender = nullptr;
    // Destroys the camera's object from inside its own last callback, while the pass is already
    // part of the frame.
    a->GetComponent<RenderProbe>()->onPostRender = [](RenderProbe* p) {
        Engine::Object::DestroyImmediate(p->gameObject());
    };
    h.StepFrames(1);
    ASSERT_EQ(Engine::RenderLoop::Instance().lastFrame().size(), 1u);
    // The record keeps the camera's name itself, so it can be read after the camera is gone; the
    // reference to the camera tests false.
    EXPECT_EQ(Engine::RenderLoop::Instance().lastFrame()[0].cameraName, "A");
    EXPECT_FALSE(Engine::RenderLoop::Instance().lastFrame()[0].camera);
    // B is still disabled from the frame before, so with A destroyed nothing is left to render.
    h.StepFrames(1);
    EXPECT_TRUE(Engine::RenderLoop::Instance().lastFrame().empty());
}

// Values that were set explicitly win over the ones computed from the settings until the matching
// reset; after it, the current settings count again.
TEST(Camera, MatricesFollowTheSettingsUntilSetAndReset) {
    ZorvikTest::RuntimeHarness h;  // the device's screen: 2400 x 1080
    Camera* cam = MakeCamera("Cam", 0);
    // Half the width of the screen gives 1200 x 1080 pixels, and the aspect follows the view
    // rectangle rather than the whole screen.
    cam->rect = Engine::Rect(0, 0, 0.5f, 1);
    EXPECT_FLOAT_EQ(cam->aspect(), 1200.0f / 1080.0f);
    EXPECT_EQ(cam->projectionMatrix(), Engine::Matrix4x4::Perspective(60, 1200.0f / 1080.0f, 0.3f, 1000));
    cam->SetAspect(2);
    cam->fieldOfView = 90;
    EXPECT_EQ(cam->projectionMatrix(), Engine::Matrix4x4::Perspective(90, 2, 0.3f, 1000));
    const Engine::Matrix4x4 custom = Engine::Matrix4x4::Scale(Engine::Vector3(2, 3, 4));
    cam->SetProjectionMatrix(custom);
    // Has no effect while the custom matrix is set, but is remembered: after the reset the
    // projection uses 30 degrees.
    cam->fieldOfView = 30;
    EXPECT_EQ(cam->projectionMatrix(), custom);
    cam->ResetProjectionMatrix();
    // Needed as well as the matrix reset, or the projection would keep the aspect of 2 set above.
    cam->ResetAspect();
    EXPECT_EQ(cam->projectionMatrix(), Engine::Matrix4x4::Perspective(30, 1200.0f / 1080.0f, 0.3f, 1000));

    // Camera space looks down -z: a point ahead of the camera has negative z.
    cam->transform()->SetPosition(Engine::Vector3(0, 1, 0));
    // A quarter turn about y points the camera along +x, so (5, 1, 0) is 5 straight ahead of its
    // place at (0, 1, 0) and maps to (0, 0, -5).
    cam->transform()->SetRotation(Engine::Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(cam->worldToCameraMatrix().MultiplyPoint3x4(Engine::Vector3(5, 1, 0)), Engine::Vector3(0, 0, -5));
    cam->SetWorldToCameraMatrix(Engine::Matrix4x4::identity);
    // Moving the camera must not alter a matrix that was set by hand.
    cam->transform()->SetPosition(Engine::Vector3(7, 7, 7));
    EXPECT_EQ(cam->worldToCameraMatrix(), Engine::Matrix4x4::identity);
    cam->ResetWorldToCameraMatrix();
    // The camera's own position maps to zero whatever its rotation, which shows that the matrix
    // follows the transform again, including the move made meanwhile.
    EXPECT_EQ(cam->worldToCameraMatrix().MultiplyPoint3x4(Engine::Vector3(7, 7, 7)), Engine::Vector3::zero);
}

}  // namespace
