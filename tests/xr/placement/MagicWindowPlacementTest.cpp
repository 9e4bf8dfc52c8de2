#include <gtest/gtest.h>

#include <string>

#include "foundation/EventHandlers.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "support/RealityScript.h"
#include "ui/PositionInFrontOfAvatar.h"
#include "support/RuntimeHarness.h"
#include "xr/XRSystemControl.h"
#include "xr/head/CameraRig.h"
#include "xr/head/Head.h"
#include "xr/placement/LockToWorldSpaceInMagicWindow.h"
#include "xr/placement/MagicWindowSwitch.h"
#include "xr/placement/MagicWindowSwitchExplicit.h"
#include "xr/reality/ViewModeChanged.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/tracking/PositionalTrackingSupport.h"

namespace {

using Engine::Vector3;
using Zorvik::MagicWindowSwitch;
using Reality = Zorvik::ZorvikDynamicReality::Reality;
using ViewMode = Zorvik::ViewModeChanged::ViewMode;

constexpr const char* kViewer =
    R"({"loaders": [{"name": "Viewer", "display": "Viewer Display", "input": "Viewer Input", "devices": ["Head"],
        "originModes": ["Device", "Floor"], "origin": "Floor"}]})";

struct Host : Engine::Behaviour {};

bool Near(const Vector3& a, const Vector3& b) { return (a - b).magnitude() < 1e-4f; }

// A phone runtime with a head (mono and left-eye cameras) in the magic
// window, and a panel: root (authored scale 0.01, tilted), scaler under it
// (authored at (1, 2, 3), scale 0.5) and a world canvas with its scaler
// (authored scale 0.002).
struct Phone {
    ZorvikTest::RuntimeHarness h;
    Engine::Behaviour* host = nullptr;
    Engine::Camera* mono = nullptr;
    Engine::Camera* left = nullptr;
    Engine::GameObject* panel = nullptr;
    Engine::Transform* root = nullptr;
    Engine::Transform* scaler = nullptr;
    Engine::GameObject* canvasObj = nullptr;
    Engine::Canvas* canvas = nullptr;
    Engine::CanvasScaler* canvasScaler = nullptr;

    Phone() : h(Options()) {
        ZorvikTest::SetCurrentReality(Reality::MagicWindow);
        ZorvikTest::SetTargetReality(Reality::MagicWindow);
        h.Build([&] {
            host = Engine::GameObject::Create("Host")->AddComponent<Host>();
            auto* head = Engine::GameObject::Create("Head");
            mono = Engine::GameObject::Create("Mono", head->transform())->AddComponent<Engine::Camera>();
            left = Engine::GameObject::Create("Left", head->transform())->AddComponent<Engine::Camera>();
            auto* rig = Engine::GameObject::Create("Rig", head->transform())->AddComponent<Zorvik::CameraRig>();
            rig->MonoCamera = mono;
            rig->leftEye = left;
            head->AddComponent<Zorvik::Head>()->CameraRig = rig;
        });
        h.StepFrames(2);
    }
    static ZorvikTest::HarnessOptions Options() {
        ZorvikTest::HarnessOptions o;
        o.deviceDescription = std::string(R"({"device": {"uniqueIdentifier": "mw"}, "xr": )") + kViewer + "}";
        return o;
    }
    // The panel, inactive: the caller sets the switch's fields, then wakes it.
    template <class Switch>
    Switch* MakePanel() {
        Switch* sw = nullptr;
        h.Build([&] {
            panel = Engine::GameObject::Create("Panel");
            panel->SetActive(false);
            root = Engine::GameObject::Create("Root", panel->transform())->transform();
            root->SetLocalScale(Vector3(0.01f, 0.01f, 0.01f));
            root->SetLocalEulerAngles(Vector3(0, 40, 0));
            scaler = Engine::GameObject::Create("Scaler", root)->transform();
            scaler->SetLocalPosition(Vector3(1, 2, 3));
            scaler->SetLocalScale(Vector3(0.5f, 0.5f, 0.5f));
            canvasObj = Engine::GameObject::Create("Canvas", scaler);
            canvasObj->transform()->SetLocalScale(Vector3(0.002f, 0.002f, 0.002f));
            canvas = canvasObj->AddComponent<Engine::Canvas>();
            canvas->renderMode = Engine::RenderMode::WorldSpace;
            canvasScaler = canvasObj->AddComponent<Engine::CanvasScaler>();
            sw = panel->AddComponent<Switch>();
            sw->m_canvas = canvasObj;
            sw->m_rootObject = root;
            sw->m_scaler = scaler;
        });
        return sw;
    }
    void Wake() {
        h.Build([&] { panel->SetActive(true); });
        h.StepFrames(1);
    }
    // The stereo view as the switch leaves it: VR with the display running.
    void GoStereo() {
        ZorvikTest::SetCurrentReality(Reality::Virtual);
        ZorvikTest::SetTargetReality(Reality::Virtual);
        if (!Zorvik::XRSystemControl::Started()) {
            bool done = false;
            host->StartCoroutine([](bool& end) -> Engine::Coroutine {
                Engine::Coroutine start = Zorvik::XRSystemControl::Start(true, true);
                co_await std::move(start);
                end = true;
            }(done));
            ASSERT_TRUE(h.RunUntil([&] { return done; }));
        } else if (!Zorvik::XRSystemControl::IsStereo()) {
            Zorvik::XRSystemControl::ToggleDisplaySubsystem();
        }
        ASSERT_FALSE(Zorvik::ZorvikDynamicReality::isMagicWindow());
        Zorvik::EventHandlers::Send(Zorvik::ViewModeChanged(ViewMode::Stereo));
    }
    void GoMagicWindow(Reality r = Reality::MagicWindow) {
        if (Zorvik::XRSystemControl::IsStereo()) Zorvik::XRSystemControl::ToggleDisplaySubsystem();
        ZorvikTest::SetCurrentReality(r);
        ZorvikTest::SetTargetReality(r);
        ASSERT_TRUE(Zorvik::ZorvikDynamicReality::isMagicWindow());
        Zorvik::EventHandlers::Send(Zorvik::ViewModeChanged(ViewMode::Mono));
    }
};

TEST(MagicWindowPlacementTest, TheAuthoredLayoutIsTheStereoLayoutUnlessDontGrabValues) {
    for (const bool dontGrab : {false, true}) {
        SCOPED_TRACE(dontGrab ? "dontgrabvalues" : "grabbed");
        Phone p;
        MagicWindowSwitch* sw = p.MakePanel<MagicWindowSwitch>();
        sw->dontgrabvalues = dontGrab;
        sw->m_stereoPosition = Vector3(9, 9, 9);
        sw->m_stereoScale = 3;
        sw->m_stereoRootScale = 0.007f;
        sw->m_stereoCanvasScale = Vector3(0.004f, 0.004f, 0.004f);
        sw->NonMagicTilt_X = 15;
        sw->m_magicPosition = Vector3(0, -50, 0);
        p.Wake();

        // Woken in the magic window: the phone layout, flat on the screen.
        EXPECT_TRUE(Near(p.scaler->localPosition(), Vector3(0, -50, 0)));
        EXPECT_TRUE(Near(p.scaler->localScale(), Vector3(1, 1, 1)));
        EXPECT_TRUE(Near(p.root->localScale(), Vector3(1, 1, 1)));
        EXPECT_EQ(p.root->localRotation(), Engine::Quaternion::identity);
        EXPECT_EQ(p.canvas->renderMode, Engine::RenderMode::ScreenSpaceOverlay);
        EXPECT_EQ(p.canvasScaler->uiScaleMode, Engine::ScaleMode::ScaleWithScreenSize);

        p.GoStereo();
        const Vector3 pos = dontGrab ? Vector3(9, 9, 9) : Vector3(1, 2, 3);
        const float s = dontGrab ? 3.0f : 0.5f;
        const float rs = dontGrab ? 0.007f : 0.01f;
        const float cs = dontGrab ? 0.004f : 0.002f;
        EXPECT_TRUE(Near(p.scaler->localPosition(), pos));
        EXPECT_TRUE(Near(p.scaler->localScale(), Vector3(s, s, s)));
        EXPECT_TRUE(Near(p.root->localScale(), Vector3(rs, rs, rs)));
        EXPECT_TRUE(Near(p.canvasObj->transform()->localScale(), Vector3(cs, cs, cs)));
        EXPECT_NEAR(p.root->localEulerAngles().x, 15.0f, 0.01f) << "the stereo tilt";
        EXPECT_EQ(p.canvas->renderMode, Engine::RenderMode::WorldSpace);
        EXPECT_EQ(p.canvasScaler->uiScaleMode, Engine::ScaleMode::ConstantPixelSize);
        EXPECT_FLOAT_EQ(p.canvas->scaleFactor, 1.0f);
    }
}

TEST(MagicWindowPlacementTest, ThePanePlacerOnThePanelTakesTheAuthoredRootScale) {
    Phone p;
    p.MakePanel<MagicWindowSwitch>();
    Zorvik::PositionInFrontOfAvatar* placer = nullptr;
    p.h.Build([&] { placer = p.panel->AddComponent<Zorvik::PositionInFrontOfAvatar>(); });
    p.Wake();
    EXPECT_FLOAT_EQ(placer->stereoScale, 0.01f);
    EXPECT_TRUE(Near(p.panel->transform()->localScale(), Vector3(1, 1, 1))) << "flat on the phone's screen";
}

TEST(MagicWindowPlacementTest, APanelWokenBeforeTheHeadLaysOutOnceTheHeadExists) {
    Phone p;
    Engine::GameObject* headObj = Zorvik::Head::instance()->gameObject();
    p.h.Build([&] { Engine::Object::Destroy(headObj); });
    p.h.StepFrames(1);
    ASSERT_FALSE(Zorvik::Head::exists());
    MagicWindowSwitch* sw = p.MakePanel<MagicWindowSwitch>();
    sw->m_magicPosition = Vector3(0, -50, 0);
    p.Wake();
    p.h.StepFrames(3);
    EXPECT_TRUE(Near(p.scaler->localPosition(), Vector3(1, 2, 3))) << "no layout without a head";
    p.h.Build([&] { Engine::GameObject::Create("Head")->AddComponent<Zorvik::Head>(); });
    p.h.StepFrames(2);
    EXPECT_TRUE(Near(p.scaler->localPosition(), Vector3(0, -50, 0)));
    EXPECT_EQ(p.canvas->renderMode, Engine::RenderMode::ScreenSpaceOverlay);
}

TEST(MagicWindowPlacementTest, TheScreenCanvasMatchesMoreTowardsHeightOnlyWiderThanSixteenByNine) {
    struct Case {
        float aspect;
        float match;
    };
    for (const Case c : {Case{2.1f, 0.85f}, Case{1.78f, 0.85f}, Case{16.0f / 9.0f, 0.6f}, Case{1.5f, 0.6f},
                         Case{0.5f, 0.6f}}) {
        SCOPED_TRACE(c.aspect);
        Phone p;
        p.mono->SetAspect(c.aspect);
        p.MakePanel<MagicWindowSwitch>();
        p.Wake();
        EXPECT_FLOAT_EQ(p.canvasScaler->matchWidthOrHeight, c.match);
    }
}

TEST(MagicWindowPlacementTest, MonoPositionRootAndCanvasScalesFollowTheirRules) {
    Phone p;
    MagicWindowSwitch* sw = p.MakePanel<MagicWindowSwitch>();
    sw->UseARPosition = true;
    p.Wake();

    // The current position changes nothing: a hand-moved scaler stays.
    p.scaler->SetLocalPosition(Vector3(7, 7, 7));
    sw->SetMonoPosition(Vector3(0, 0, 0));
    EXPECT_TRUE(Near(p.scaler->localPosition(), Vector3(7, 7, 7)));
    // A new one re-lays and becomes the AR position too.
    sw->SetMonoPosition(Vector3(0, 120, 0));
    EXPECT_TRUE(Near(p.scaler->localPosition(), Vector3(0, 120, 0)));
    EXPECT_TRUE(Near(sw->m_arPosition, Vector3(0, 120, 0)));
    p.GoMagicWindow(Reality::Augmented);
    EXPECT_TRUE(Near(p.scaler->localPosition(), Vector3(0, 120, 0)));

    // Root and canvas scales wait for the next re-layout.
    p.GoMagicWindow();
    sw->SetRootScale(2, 0.02f);
    sw->SetCanvasScale(5, 0.004f);
    EXPECT_TRUE(Near(p.root->localScale(), Vector3(1, 1, 1)));
    sw->SetViewMode();
    EXPECT_TRUE(Near(p.root->localScale(), Vector3(2, 2, 2)));
    EXPECT_TRUE(Near(p.canvasObj->transform()->localScale(), Vector3(0.002f, 0.002f, 0.002f)))
        << "the magic-window canvas scale is not used";
    p.GoStereo();
    EXPECT_TRUE(Near(p.root->localScale(), Vector3(0.02f, 0.02f, 0.02f)));
    EXPECT_TRUE(Near(p.canvasObj->transform()->localScale(), Vector3(0.004f, 0.004f, 0.004f)));
    sw->SetRootScale(3, 0.03f);
    EXPECT_TRUE(Near(p.root->localScale(), Vector3(0.02f, 0.02f, 0.02f)));
    Zorvik::EventHandlers::Send(Zorvik::ViewModeChanged(ViewMode::Stereo));
    EXPECT_TRUE(Near(p.root->localScale(), Vector3(0.03f, 0.03f, 0.03f)));
}

TEST(MagicWindowPlacementTest, TheEventCameraIsTheLeftEyeInStereoAndTheMonoCameraOtherwise) {
    Phone p;
    p.MakePanel<MagicWindowSwitch>();
    p.Wake();
    p.GoStereo();
    EXPECT_EQ(p.canvas->eventCamera(), p.left);
    // The display stops without a re-layout: a tracked-hand change picks again.
    Zorvik::XRSystemControl::ToggleDisplaySubsystem();
    Zorvik::EventHandlers::Send(Zorvik::PositionalTrackingSupport::TrackedControllerActive(false));
    EXPECT_EQ(p.canvas->renderMode, Engine::RenderMode::WorldSpace);
    EXPECT_EQ(p.canvas->eventCamera(), p.mono);
    // Disabled, it no longer follows.
    p.panel->GetComponent<MagicWindowSwitch>()->SetEnabled(false);
    Zorvik::XRSystemControl::ToggleDisplaySubsystem();
    Zorvik::EventHandlers::Send(Zorvik::ViewModeChanged(ViewMode::Stereo));
    EXPECT_EQ(p.canvas->eventCamera(), p.mono);
}

TEST(MagicWindowPlacementTest, TheExplicitSwitchUsesItsGivenValuesWithoutTiltOrARPosition) {
    Phone p;
    auto* sw = p.MakePanel<Zorvik::MagicWindowSwitchExplicit>();
    sw->m_stereoPosition = Vector3(0, 0, 2);
    sw->m_stereoScale = 0.25f;
    sw->m_stereoCanvasScale = Vector3(0.003f, 0.003f, 0.003f);
    sw->m_magicPosition = Vector3(0, 10, 0);
    p.Wake();
    EXPECT_TRUE(Near(p.scaler->localPosition(), Vector3(0, 10, 0)));
    EXPECT_EQ(p.canvas->renderMode, Engine::RenderMode::ScreenSpaceOverlay);

    p.GoStereo();
    EXPECT_TRUE(Near(p.scaler->localPosition(), Vector3(0, 0, 2)));
    EXPECT_TRUE(Near(p.scaler->localScale(), Vector3(0.25f, 0.25f, 0.25f)));
    EXPECT_TRUE(Near(p.root->localScale(), Vector3(0.005f, 0.005f, 0.005f)));
    EXPECT_TRUE(Near(p.canvasObj->transform()->localScale(), Vector3(0.003f, 0.003f, 0.003f)));
    EXPECT_EQ(p.canvas->renderMode, Engine::RenderMode::WorldSpace);

    sw->SetMonoPosition(Vector3(0, 20, 0));
    p.GoMagicWindow(Reality::Augmented);
    EXPECT_TRUE(Near(p.scaler->localPosition(), Vector3(0, 20, 0))) << "AR uses the magic-window position";
}

TEST(MagicWindowPlacementTest, ALockedElementFollowsItsPointAndReturnsWhenTheViewLeavesTheMagicWindow) {
    Phone p;
    p.mono->transform()->SetPosition(Vector3(0, 0, 0));
    Engine::GameObject* box = nullptr;
    Zorvik::LockToWorldSpaceInMagicWindow* lock = nullptr;
    p.h.Build([&] {
        box = Engine::GameObject::Create("Box");
        box->transform()->SetPosition(Vector3(5, 6, 0));
        lock = box->AddComponent<Zorvik::LockToWorldSpaceInMagicWindow>();
        lock->m_screen_space_offset = Vector3(0, 30, 0);
    });
    ASSERT_EQ(lock->m_magic_window_camera.get(), p.mono) << "the head's mono camera by default";
    lock->setLock(Vector3(0, 0, 10));
    p.h.StepFrames(2);
    const Vector3 expected = p.mono->WorldToScreenPoint(Vector3(0, 0, 10)) + Vector3(0, 30, 0);
    EXPECT_TRUE(Near(box->transform()->position(), expected));
    EXPECT_NEAR(expected.x, p.mono->pixelWidth() / 2.0f, 0.01f) << "straight ahead is the screen's centre";
    EXPECT_NEAR(expected.z, 10.0f, 1e-3f);

    p.GoStereo();
    EXPECT_TRUE(Near(box->transform()->position(), Vector3(5, 6, 0))) << "back where it started";
    EXPECT_FALSE(lock->enabled());
    p.h.StepFrames(2);
    EXPECT_TRUE(Near(box->transform()->position(), Vector3(5, 6, 0)));

    p.GoMagicWindow();
    EXPECT_TRUE(lock->enabled());
    EXPECT_TRUE(Near(box->transform()->position(), expected));

    // Following an object: it moves with it.
    Engine::GameObject* anchor = nullptr;
    p.h.Build([&] { anchor = Engine::GameObject::Create("Anchor"); });
    anchor->transform()->SetPosition(Vector3(1, 0, 10));
    lock->setLock(anchor->transform());
    p.h.StepFrames(1);
    EXPECT_TRUE(Near(box->transform()->position(), p.mono->WorldToScreenPoint(Vector3(1, 0, 10)) + Vector3(0, 30, 0)));

    lock->setCamera(nullptr);
    EXPECT_FALSE(lock->enabled()) << "no camera, nothing to project with";
}

}  // namespace
