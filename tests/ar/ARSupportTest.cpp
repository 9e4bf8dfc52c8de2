// AR support through the real reality switch and the shipped platform
// object: the mono camera's snapshot and restore, the set-up report, a
// throwing platform, experience loads in and out of AR, the light mapping,
// manual plane ids and the component check.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "ar/ARStartup.h"
#include "ar/ARWorld.h"
#include "backend/Profile.h"
#include "foundation/SupportedControls.h"
#include "platform/engine/Object.h"
#include "ui/bubbles/BubbleNode2.h"
#include "xr/head/CameraRig.h"
#include "foundation/EventHandlers.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "platform/render/Camera.h"

namespace {

using ARTest::ARWorld;
using ARTest::ViewMode;
using Engine::CameraClearFlags;

// Counts how often the platform was really started, going by its log line. A repeated request that
// is ignored leaves the count unchanged, which the enabled flag alone could not show.
int EnableCount(ARWorld& w) { return w.h.LogCount("GoogleAR - Enabling AR, connecting..."); }

TEST(ARSupport, TheAdapterCreatesItOffAtBootAndTheSwitchCanReachAR) {
    ARWorld w;
    ASSERT_NE(w.adapter, nullptr);
    ASSERT_NE(w.ar, nullptr);
    w.h.ExpectLoggedInOrder({"GoogleAR - Enable", "GoogleAR - Enabling AR support", "AR Support - All OK",
                             "GoogleAR - Enablng session"});
    // The support object and the platform must be joined both ways after boot: ARSupport holds the
    // adapter, and the reality switch holds ARSupport as its toggler. Existing is not enough for
    // ARExistsAndEnabled, which stays false until AR is on.
    EXPECT_EQ(w.ar->ARPlatform(), w.adapter);
    EXPECT_EQ(Zorvik::ZorvikDynamicReality::ARToggler(), w.ar);
    EXPECT_FALSE(w.ar->isAREnabled());
    EXPECT_FALSE(w.ar->gameObject()->activeSelf()) << "AR off: its components do not run";
    EXPECT_FALSE(w.adapter->gameObject()->activeSelf());
    EXPECT_FALSE(Zorvik::ARSupport::ARExistsAndEnabled());
}

TEST(ARSupport, EnteringARSnapshotsTheCameraOnceAndLeavingRestoresTheLatestSnapshot) {
    ARWorld w;
    // Differs from the 60 that AR sets, so the snapshot, the AR value and the restored value can
    // be told apart.
    w.camera()->fieldOfView = 75;
    w.EnterAR();
    EXPECT_TRUE(w.ar->isAREnabled());
    EXPECT_TRUE(Zorvik::ARSupport::ARExistsAndEnabled());
    EXPECT_FLOAT_EQ(w.camera()->fieldOfView, 60);
    ASSERT_TRUE(w.ar->vrCameraParameters());
    EXPECT_FLOAT_EQ(w.ar->vrCameraParameters()->fieldOfView, 75);
    EXPECT_EQ(EnableCount(w), 1);

    // Asked again while on: no second snapshot, no second enable.
    w.camera()->fieldOfView = 50;
    // The field of view was just changed to 50 with AR on. A second snapshot would store that 50
    // and lose the 75 that leaving has to bring back.
    w.ar->setAREnabled(true);
    EXPECT_FLOAT_EQ(w.ar->vrCameraParameters()->fieldOfView, 75);
    EXPECT_EQ(EnableCount(w), 1);

    w.LeaveAR();
    EXPECT_FALSE(w.ar->isAREnabled());
    EXPECT_FLOAT_EQ(w.camera()->fieldOfView, 75);
    EXPECT_FALSE(w.adapter->isPlatformEnabled());

    // The next way in takes a new snapshot, and the way out restores that one.
    w.camera()->fieldOfView = 70;
    w.EnterAR();
    EXPECT_EQ(EnableCount(w), 2);
    w.LeaveAR();
    EXPECT_FLOAT_EQ(w.camera()->fieldOfView, 70);
}

TEST(ARSupport, SetUpIsReportedAtOnceWhenSkippedAndOnlyOnceTheStartUpHasFinishedOtherwise) {
    ARWorld w(true);
    // A profile that has seen the AR controls: the finish bubble ends the start-up.
    auto* profile = Engine::GameObject::Create("Profile")->AddComponent<Zorvik::Profile>();
    // With this flag set, the finish bubble ends the start-up directly. Without it the controls
    // dialog would come first and Finished would wait for its OK.
    profile->profile = nlohmann::json{{"completed", {{"ARModeSwitch", true}}}};
    // The coroutine runs up to its first wait inside StartCoroutine, so with the start-up skipped
    // the set-up is already reported before a frame is stepped. Disabling clears the report in the
    // same way.
    w.dr->StartCoroutine(w.ar->enableAR(true));
    EXPECT_TRUE(w.ar->isARSetupComplete()) << "in the same frame";
    w.dr->StartCoroutine(w.ar->disableAR());
    EXPECT_FALSE(w.ar->isARSetupComplete());
    w.h.StepFrames(2);

    w.dr->StartCoroutine(w.ar->enableAR(false));
    EXPECT_TRUE(w.ar->isAREnabled());
    // AR itself is on at once, but the set-up report must hold back for as long as the start-up is
    // unfinished, here through 30 idle frames.
    w.h.StepFrames(30);
    EXPECT_FALSE(w.ar->isARSetupComplete());
    EXPECT_TRUE(Zorvik::ARStartup::DisplayTutorials());
    // The start-up menu it made (it waits for the experience's sub-scenes).
    auto* menu = Engine::Object::FindObjectOfType<Zorvik::ARStartup>();
    ASSERT_NE(menu, nullptr);
    // The menu may still be waiting for the experience to load. Sending Loaded opens it, and the
    // guard avoids a second announcement when it is open already.
    if (!Zorvik::ARStartup::Open()) {
        Zorvik::ExperienceCatalogue::Loaded loaded;
        Zorvik::EventHandlers::Send(loaded);
    }
    ASSERT_TRUE(Zorvik::ARStartup::Open());
    // A hit without a plane logs an error yet still brings the finish bubble, so this test can end
    // the start-up without finding a surface.
    menu->onNewARPlaneHit(nullptr);
    w.h.ExpectLogged("The Plane is Null!", Engine::LogType::Error);
    ASSERT_TRUE(menu->m_accept_node) << "the finish bubble comes all the same";
    w.h.StepFrames(5);
    EXPECT_FALSE(w.ar->isARSetupComplete());
    // Selecting the bubble sets Finished during the call, while the waiting enableAR coroutine
    // notices it when it next runs. That is why one frame is stepped before the set-up report is
    // checked.
    menu->m_accept_node->OnSelect(Zorvik::SupportedControls{});
    EXPECT_TRUE(Zorvik::ARStartup::Finished());
    w.h.StepFrames(1);
    EXPECT_TRUE(w.ar->isARSetupComplete()) << "in the frame the finish is first seen";
}

TEST(ARSupport, DisableARResetsThePlacementCasterAndPlanesEvenWhenARWasNeverOn) {
    ARWorld w;
    // The caster's mode, the rig's offset and the aligned plane are put out of place by hand,
    // since AR has not been entered. disableAR must therefore do its resets without first asking
    // whether AR was on.
    w.ar->ARRaycaster()->m_mode = Zorvik::ARRaycaster::Mode::Auto;
    Engine::Transform* rig = Zorvik::Head::instance()->CameraRig->transform();
    rig->SetLocalPosition(Engine::Vector3(0, 1.5f, 0));
    // The rig's transform fills in for both root and anchor; the plane is needed merely so that
    // AlignPlane is not empty before the reset.
    w.ar->SceneController()->AlignPlane =
        std::make_shared<Zorvik::ARPlane>(Engine::Vector2(), rig, rig, Engine::Vector2(1, 1), nullptr);
    w.dr->StartCoroutine(w.ar->disableAR());
    EXPECT_EQ(w.ar->ARRaycaster()->m_mode, Zorvik::ARRaycaster::Mode::Manual);
    EXPECT_FALSE(w.ar->SceneController()->AlignPlane);
    EXPECT_EQ(rig->localPosition(), Engine::Vector3());
    EXPECT_FALSE(w.ar->isARSetupComplete());
    EXPECT_EQ(EnableCount(w), 0);
    EXPECT_FALSE(w.ar->vrCameraParameters()) << "no snapshot without a way in";
}

// A platform whose start and stop fail, named as the adapter is.
struct ThrowingPlatform : Zorvik::IARPlatform {
    float estimate = 1;
    std::string PlatformName() const override { return "Google ARCore"; }
    bool enablePlatform() override { throw std::runtime_error("camera busy"); }
    void disablePlatform() override { throw std::runtime_error("session lost"); }
    bool isPlatformEnabled() const override { return false; }
    float getAmbientLightEstimate() const override { return estimate; }
    void checkIfARSupported(std::function<void()> yes, std::function<void()>) override { yes(); }
};

// The reality switch with ARSupport on a platform of the test's.
struct OnPlatform : RealityTest::Switch {
    ThrowingPlatform platform;
    Zorvik::ARSupport* ar = nullptr;
    OnPlatform() : Switch(std::string(RealityTest::kViewer) + "}]}", false) {
        h.Build([&] { Zorvik::ARSupport::Load(&platform, false); });
        h.StepFrames(1);
        ar = Zorvik::ARSupport::instance();
    }
};

TEST(ARSupport, AThrowingPlatformIsLoggedAndTheCameraStillChanges) {
    OnPlatform s;
    // Already logged before any switch is asked for: bringing the support up in its off state
    // stops the platform, and that stop throws.
    s.h.ExpectLogged("Failed to disable AR Platform:\n'Google ARCore' - session lost", Engine::LogType::Error);
    Engine::Camera* camera = Zorvik::Head::instance()->MonoCamera();
    camera->fieldOfView = 80;
    s.dr->switchToAR(true);
    ASSERT_TRUE(s.h.RunUntil([&] { return s.Settled(); }));
    s.h.ExpectLogged("Failed to enable AR Platform:\n'Google ARCore' - camera busy", Engine::LogType::Error);
    // The exception is caught and logged, and the switch carries on: AR counts as enabled and the
    // camera goes from 80 to 60. The way back must likewise restore 80 although stopping the
    // platform fails.
    EXPECT_TRUE(s.ar->isAREnabled());
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60);
    s.dr->switchToVR(true, ViewMode::Mono);
    ASSERT_TRUE(s.h.RunUntil([&] { return s.Settled(); }));
    EXPECT_FALSE(s.ar->isAREnabled());
    EXPECT_FLOAT_EQ(camera->fieldOfView, 80);
}

// Below 1 the result is (1 + raw) / 2, so 0 gives 0.5 and 0.5 gives 0.75. From 1 upwards the value
// passes unchanged. The row at 0.99, giving 0.995, shows that the two parts meet at 1 without a
// jump.
TEST(ARSupport, TheLightEstimateBelowOneIsLiftedHalfwayToOne) {
    OnPlatform s;
    const struct {
        float raw, mapped;
    } cases[] = {{0, 0.5f}, {0.5f, 0.75f}, {0.99f, 0.995f}, {1, 1}, {1.4f, 1.4f}};
    for (const auto& c : cases) {
        s.platform.estimate = c.raw;
        EXPECT_FLOAT_EQ(s.ar->getAmbientLightEstimate(), c.mapped) << c.raw;
    }
}

TEST(ARSupport, ASecondPlatformIsRefusedAndTheFirstStays) {
    OnPlatform s;
    ThrowingPlatform other;
    // The refusal is an error in the log, not an exception, and the pointer set first is kept.
    s.ar->setPlatform(&other);
    s.h.ExpectLogged("AR Platform already set, ignoring!", Engine::LogType::Error);
    EXPECT_EQ(s.ar->ARPlatform(), &s.platform);
}

TEST(ARSupport, AnExperienceLoadClearsDepthOnlyInARAndLeavesTheCameraAloneOutside) {
    ARWorld w;
    Engine::Camera* camera = w.camera();
    // Set before AR is entered so that the snapshot contains Skybox. Leaving can then prove that
    // the clear mode is restored together with the field of view.
    camera->clearFlags = CameraClearFlags::Skybox;
    Zorvik::ExperienceCatalogue::Loaded loaded;
    Zorvik::EventHandlers::Send(loaded);
    EXPECT_EQ(camera->clearFlags, CameraClearFlags::Skybox) << "AR off: nobody listens";

    w.EnterAR();
    Zorvik::EventHandlers::Send(loaded);
    EXPECT_EQ(camera->clearFlags, CameraClearFlags::Depth);
    w.LeaveAR();
    // Back in the magic window the restored snapshot holds the old clear mode.
    EXPECT_EQ(camera->clearFlags, CameraClearFlags::Skybox);
}

TEST(ARSupport, ManualPlanesAreNumberedFromOneForTheWholeRun) {
    ARWorld w;
    w.EnterAR();
    w.ar->SpawnARPlane(false);
    w.ar->SpawnARPlane(false);
    // The ids are compared as a whole list, so this also shows that no other planes are present.
    // After the round trip the list holds just the new plane, with the next number.
    EXPECT_EQ(w.PlaneIds(), (std::vector<std::string>{"1", "2"}));
    w.LeaveAR();
    w.EnterAR();
    w.ar->SpawnARPlane(false);
    EXPECT_EQ(w.PlaneIds(), (std::vector<std::string>{"3"})) << "AR off dropped the planes, not the count";
}

TEST(ARSupport, AMissingComponentDisablesARSupportAndItRefusesToToggle) {
    ZorvikTest::RuntimeHarness h;
    Zorvik::ARSupport* ar = nullptr;
    h.Build([&] { ar = Engine::GameObject::Create("Bare")->AddComponent<Zorvik::ARSupport>(); });
    // The object has none of the four components. The check goes through them all and logs each
    // gap before the summary, instead of stopping at the first.
    h.ExpectLoggedInOrder({"AR Scene Controller not found on AR Support! Disabling AR!...",
                           "AR Raycaster not found on AR Support! Disabling AR!...",
                           "AR Cloud Visualiser not found on AR Support! Disabling AR!...",
                           "AR Plane Manager not found on AR Support! Disabling AR!...", "AR Support - Has Errors"});
    EXPECT_FALSE(ar->enabled());
    // Disabling a component does not prevent direct calls to it, so setAREnabled has to refuse by
    // itself: it logs the error and leaves the state off.
    ar->setAREnabled(true);
    h.ExpectLogged("Can't toggle AR, ARSupport has errors!", Engine::LogType::Error);
    EXPECT_FALSE(ar->isAREnabled());
}

}  // namespace
