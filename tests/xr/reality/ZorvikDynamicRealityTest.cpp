/*
 * Drives the reality switch through whole changes between VR, magic window and AR, and looks at
 * target, current reality, events, reloads and fade layers along the way. A test requests a switch
 * on s.dr and steps frames until Settled() holds or until an intermediate state appears. A second
 * request made before that replaces the one still running, and several tests aim at exactly that
 * moment. The realities are read through static queries, while the recorded events and loads come
 * from the Switch fixture. Many tests finish with ExpectClearView(), which needs a switch that has
 * already settled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "backend/Account.h"
#include "backend/Features.h"
#include "backend/ServerStatus.h"
#include "experiences/ExperienceWorld.h"
#include "foundation/DelayStartExt.h"
#include "foundation/EventHandlers.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "net/sessions/NetSession.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/render/Camera.h"
#include "menus/reality/DynamicRealityMenu.h"
#include "platform/engine/Application.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/xr/XRViewer.h"
#include "recording/OrbiqAutoLoader.h"
#include "storage/DBPrefs.h"
#include "storage/DatabaseTemplate.h"
#include "storage/SQLiteDB.h"
#include "support/RealityScript.h"
#include "support/RuntimeHarness.h"
#include "ui/input/InputHandler.h"
#include "ui/panes/Notifications.h"
#include "platform/engine/Instantiate.h"
#include "ui/input/InteractionController.h"
#include "xr/XRSystemControl.h"
#include "xr/fade/ScreenFade.h"
#include "xr/head/CameraRig.h"
#include "xr/head/Head.h"
#include "xr/input/DragToLook.h"
#include "xr/reality/ZorvikDynamicReality.h"

#include "RealitySwitchFixture.h"

namespace {

using RealityTest::Registry;
using RealityTest::ScriptedAR;
using RealityTest::Switch;
using RealityTest::kViewer;
using Zorvik::ZorvikDynamicReality;
using Reality = ZorvikDynamicReality::Reality;
using ViewMode = Zorvik::ViewModeChanged::ViewMode;

TEST(ZorvikDynamicRealityTest, RealitiesFollowTheTableAndEveryEndSendsItsViewMode) {
    Switch s;
    EXPECT_EQ(ZorvikDynamicReality::CurrentReality(), Reality::Invalid);
    s.dr->switchToVR(true, ViewMode::Stereo);
    // Checked straight after the call, with no frame stepped. A VR request leaves the target alone
    // at this point, whereas the AR request further down has already moved it.
    EXPECT_EQ(ZorvikDynamicReality::TargetReality(), Reality::Invalid) << "the target moves after the fade-out";
    EXPECT_TRUE(s.h.RunUntil([&] { return ZorvikDynamicReality::TargetReality() == Reality::Virtual; }, 10))
        << "the first fade-out is over at once";
    ASSERT_TRUE(s.h.RunUntil([&] { return s.Settled(); }));
    EXPECT_EQ(ZorvikDynamicReality::CurrentReality(), Reality::Virtual);
    EXPECT_TRUE(Zorvik::XRSystemControl::IsStereo());
    s.h.ExpectLogged("Logging reality Virtual");

    s.dr->switchToVR(true, ViewMode::Mono);
    // Five frames are far too few for a later fade-out, so the target must still be the old one
    // although the new switch is running.
    s.h.StepFrames(5);
    EXPECT_EQ(ZorvikDynamicReality::TargetReality(), Reality::Virtual) << "until the fade-out is over";
    ASSERT_TRUE(s.h.RunUntil([&] { return s.Settled(); }));
    EXPECT_EQ(ZorvikDynamicReality::CurrentReality(), Reality::MagicWindow);
    EXPECT_TRUE(Zorvik::XRSystemControl::Started()) << "the runtime stays up with display and tracking off";
    EXPECT_FALSE(Zorvik::XRSystemControl::IsStereo());
    EXPECT_TRUE(Zorvik::DragToLook::Active());

    s.dr->switchToAR(true);
    EXPECT_EQ(ZorvikDynamicReality::TargetReality(), Reality::Augmented) << "set before the fade-out";
    ASSERT_TRUE(s.h.RunUntil([&] { return ZorvikDynamicReality::CurrentReality() == Reality::Augmented; }));
    ASSERT_TRUE(s.h.RunUntil([&] { return s.Settled(); }));
    // AR stops the XR runtime altogether, in contrast to the magic window above, which keeps it
    // started and only turns stereo off.
    EXPECT_FALSE(Zorvik::XRSystemControl::Started());

    // Three switches, one mode each: stereo for VR, mono for the magic window and mono again for
    // AR.
    const std::vector<ViewMode> expected = {ViewMode::Stereo, ViewMode::Mono, ViewMode::Mono};
    EXPECT_EQ(s.modes, expected);
    s.ExpectClearView();
}

TEST(ZorvikDynamicRealityTest, OnlyLeavingOrEnteringARReloadsAndStoresTheEnvironmentFirst) {
    Switch s;
    // Goes mono, stereo, mono, so both directions between magic window and VR are covered before
    // the load count is checked.
    s.dr->switchToVR(true, ViewMode::Mono);
    ASSERT_TRUE(s.h.RunUntil([&] { return s.Settled(); }));
    s.dr->switchToVR(true, ViewMode::Stereo);
    ASSERT_TRUE(s.h.RunUntil([&] { return s.Settled(); }));
    s.dr->switchToVR(true, ViewMode::Mono);
    ASSERT_TRUE(s.h.RunUntil([&] { return s.Settled(); }));
    EXPECT_TRUE(s.registry->loads.empty()) << "magic window and VR share one world";
    EXPECT_EQ(s.environmentChanges, 0);

    s.dr->switchToAR(true);
    ASSERT_TRUE(s.h.RunUntil([&] { return s.Settled(); }));
    ASSERT_EQ(s.registry->loads.size(), 1u);
    // "Lounge" is what the registry reports as the current experience, so entering AR reloads the
    // world the user is already in.
    EXPECT_EQ(s.registry->loads[0], "Lounge");
    ASSERT_EQ(s.envAtChange.size(), 1u);
    EXPECT_EQ(s.envAtChange[0], std::optional<std::string>("AR")) << "stored before the event";
    EXPECT_EQ(s.ar.enables, 1);

    s.dr->switchToVR(true, ViewMode::Stereo);
    ASSERT_TRUE(s.h.RunUntil([&] { return s.Settled(); }));
    // The totals include the entry into AR: one load and one change on the way in, and one of each
    // on the way out.
    EXPECT_EQ(s.registry->loads.size(), 2u);
    EXPECT_EQ(s.environmentChanges, 2);
    EXPECT_EQ(Zorvik::DBPrefs::GetString("dynamic_env"), std::optional<std::string>(""));
    EXPECT_EQ(s.ar.disables, 1);

    // The experience loader's own switch out of AR loads by itself.
    s.dr->switchToAR(true);
    ASSERT_TRUE(s.h.RunUntil([&] { return s.Settled(); }));
    // Read after AR has been entered, so the reload which that entry causes is already in the
    // number and only the way out is measured.
    const std::size_t before = s.registry->loads.size();
    // With the last argument true the switch leaves the loading to its caller, so the count has to
    // stay where it was even though AR is being left.
    s.dr->switchToVR(true, ViewMode::Mono, "Theatre", {}, true);
    ASSERT_TRUE(s.h.RunUntil([&] { return s.Settled(); }));
    EXPECT_EQ(s.registry->loads.size(), before);
    s.ExpectClearView();
}

TEST(ZorvikDynamicRealityTest, TheFirstChoiceCoversAtOnceLaterOnesOverTheFullFade) {
    Switch s;
    const double first = s.CoveredAfter([&] { s.dr->switchToVR(true, ViewMode::Mono); });
    // Also waits for the stack to empty. A layer left from the first switch could still count as
    // cover and make the second measurement end too early.
    ASSERT_TRUE(s.h.RunUntil([&] { return s.Settled() && s.fade->stack().empty(); }));
    const double later = s.CoveredAfter([&] { s.dr->switchToAR(true); });
    // Fades step from the fourth frame end on; the rest is the duration.
    EXPECT_LT(first, 0.1);
    // The full fade takes 1.8 s. The upper bound leaves 0.1 s for the frames that pass before the
    // fade begins to step, the same allowance the first measurement gets for a fade without
    // duration.
    EXPECT_GT(later, 1.8);
    EXPECT_LT(later, 1.9);
    ASSERT_TRUE(s.h.RunUntil([&] { return s.Settled(); }));
    s.ExpectClearView();
}

TEST(ZorvikDynamicRealityTest, WithoutAnARToggleNothingSwitches) {
    // Same viewer as the default; only the false differs, and it keeps the AR toggle from being
    // registered.
    Switch s(std::string(kViewer) + "}]}", false);
    s.dr->switchToVR(true, ViewMode::Stereo);
    s.dr->switchToAR(true);
    s.h.StepFrames(10);
    s.h.ExpectLogged("Can't switch to VR, DynamicReality not setup properly!", Engine::LogType::Error);
    s.h.ExpectLogged("Cant switch to AR, DynamicReality not setup properly!", Engine::LogType::Error);
    EXPECT_EQ(ZorvikDynamicReality::CurrentReality(), Reality::Invalid);
    // A refused request must not have begun anything: no fade layer that nobody would take away,
    // and no runtime started.
    EXPECT_TRUE(s.fade->stack().empty());
    EXPECT_FALSE(Zorvik::XRSystemControl::Started());
    bool notSupported = false;
    // Without a toggle the check has to answer through the second callback. The first one fails
    // the test if it is ever called.
    s.dr->StartCoroutine(s.dr->DelayedARCheck([] { FAIL(); }, [&] { notSupported = true; }));
    EXPECT_TRUE(s.h.RunUntil([&] { return notSupported; }, 10));
}

TEST(ZorvikDynamicRealityTest, AReplacedSwitchLeavesNeitherItsFaderNorItsHandler) {
    Switch s;
    s.dr->switchToVR(true, ViewMode::Mono);
    ASSERT_TRUE(s.h.RunUntil([&] { return s.Settled(); }));

    // Replaced halfway through its 1.8 s fade-out.
    s.dr->switchToAR(true);
    // Stops at 0.9 s of the 1.8 s. The bound of 0.2 only proves that a layer is visibly there to
    // be left behind; it does not depend on the exact course of the fade.
    ZorvikTest::StepSeconds(s.h.runtime(), 0.9);
    ASSERT_GT(s.Cover(), 0.2f);
    s.dr->switchToVR(true, ViewMode::Stereo);
    ASSERT_TRUE(s.h.RunUntil([&] { return s.Settled(); }));
    s.ExpectClearView();

    // Replaced while its reload is still loading: one handler at a time.
    s.registry->hold = true;
    s.dr->switchToAR(true);
    ASSERT_TRUE(s.h.RunUntil([&] { return s.SubSceneHandlers() == 1; }));
    s.dr->switchToVR(true, ViewMode::Mono);
    // Entering AR made one load and the way back makes the second, so a count of 2 means the
    // replacing switch has reached its own reload. The handler count must still be 1: its handler
    // took the place of the old one and was not added to it.
    ASSERT_TRUE(s.h.RunUntil([&] { return s.registry->loads.size() == 2; }));
    EXPECT_EQ(s.SubSceneHandlers(), 1);
    s.registry->hold = false;
    // One signal is enough to release the waiting switch. Hold is cleared first, so that a later
    // load would complete by itself.
    Zorvik::DelayStartExt::SignalSceneLoadComplete();
    ASSERT_TRUE(s.h.RunUntil([&] { return s.Settled(); }));
    // Stricter than ExpectClearView(), which would let a single handler pass.
    EXPECT_EQ(s.SubSceneHandlers(), 0);
    EXPECT_EQ(ZorvikDynamicReality::CurrentReality(), Reality::MagicWindow);
    s.ExpectClearView();
}

TEST(ZorvikDynamicRealityTest, ASwitchPausesNotificationsOnceAndTheLastOneResumesThem) {
    Switch s;
    s.h.Build([] { Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/Notifications")); });
    ASSERT_TRUE(Zorvik::Notifications::exists());
    Zorvik::Notifications* n = Zorvik::Notifications::instance();
    // Starts from a known unpaused state, so the pause seen below can only come from the switch.
    n->Pause(false);
    s.dr->switchToVR(true, ViewMode::Mono);
    ASSERT_TRUE(s.h.RunUntil([&] { return ZorvikDynamicReality::CurrentReality() == Reality::Switching; }, 10));
    EXPECT_TRUE(n->paused);
    // The pause already exists when this switch begins. It must be recognised as belonging to the
    // switch it replaces; taken for someone else's, it would never be lifted at the end.
    s.dr->switchToAR(true);  // replaces the first where it stands
    s.h.StepFrames(5);
    EXPECT_TRUE(n->paused) << "the replacing switch keeps the pause";
    ASSERT_TRUE(s.h.RunUntil([&] { return s.Settled(); }));
    EXPECT_FALSE(n->paused);

    // Paused by someone else: the switch leaves the pause to them.
    n->Pause(true);
    s.dr->switchToVR(true, ViewMode::Mono);
    ASSERT_TRUE(s.h.RunUntil([&] { return s.Settled(); }));
    EXPECT_TRUE(n->paused);
    s.ExpectClearView();
}

TEST(ZorvikDynamicRealityTest, LosingARWhilePlacingEndsInStereoThenTheSwitcherGoes) {
    Switch s;
    // Provides the online backend and the account, with the cast marked as watched, before
    // Initialise() runs.
    s.Start(false);
    s.dr->Initialise();
    s.h.StepFrames(3);
    s.dr->switchToVR(true, ViewMode::Mono);
    ASSERT_TRUE(s.h.RunUntil([&] { return s.Settled(); }));
    // With skip_setup false the scripted AR side enables itself but never reports its set-up as
    // complete. The switch therefore stays open in Augmented, which is the moment the feature is
    // taken away.
    s.dr->switchToAR(false);  // waits for the user to place the scene
    ASSERT_TRUE(s.h.RunUntil([&] { return ZorvikDynamicReality::CurrentReality() == Reality::Augmented; }));
    Zorvik::Features::Disabled gone(Zorvik::Feature::AugmentedReality);
    Zorvik::EventHandlers::Send(gone);
    // Looked at directly after the event with no frame stepped: deactivating the object at once
    // would cut off the switch that still has to lead the user out of AR.
    EXPECT_TRUE(s.dr->gameObject()->activeSelf()) << "kept until its switch has finished";
    ASSERT_TRUE(s.h.RunUntil([&] { return !s.dr->gameObject()->activeSelf(); }));
    // Ends in Virtual although the magic window was active before AR, so this is a fixed way out
    // and not a return to the earlier reality.
    EXPECT_EQ(ZorvikDynamicReality::CurrentReality(), Reality::Virtual);
    EXPECT_TRUE(Zorvik::XRSystemControl::IsStereo());
    s.ExpectClearView();
}

TEST(ZorvikDynamicRealityTest, AnXRThatNeverStartsEndsInTheMagicWindowUncovered) {
    // Closes the loader left open by kViewer with an additional key, which makes the runtime's
    // initialisation fail.
    Switch s(std::string(kViewer) + R"(, "initFails": true}]})");
    s.dr->switchToVR(true, ViewMode::Stereo);
    // Half of the 10 second limit. The switch must neither have given up yet nor have uncovered
    // the view.
    ZorvikTest::StepSeconds(s.h.runtime(), 5);
    EXPECT_EQ(ZorvikDynamicReality::CurrentReality(), Reality::Switching) << "still waiting within the limit";
    EXPECT_GE(s.Cover(), 1.0f);
    ASSERT_TRUE(s.h.RunUntil([&] { return s.Settled(); }, 600));
    s.h.ExpectLogged("XR did not start within 10 seconds; staying in the magic window.", Engine::LogType::Error);
    EXPECT_EQ(ZorvikDynamicReality::CurrentReality(), Reality::MagicWindow);
    // The target was Virtual and has to be moved back as well, so that target and current reality
    // agree after the failure.
    EXPECT_EQ(ZorvikDynamicReality::TargetReality(), Reality::MagicWindow);
    EXPECT_TRUE(ZorvikDynamicReality::realitySetup());
    // Stops the test when no mode was sent, because back() on an empty vector is undefined.
    ASSERT_FALSE(s.modes.empty());
    // Listeners have to end up with Mono, even though stereo was requested.
    EXPECT_EQ(s.modes.back(), ViewMode::Mono);
    s.ExpectClearView();
}

TEST(ZorvikDynamicRealityTest, TheWelcomeCastSetsUpTheMagicWindowWithoutAMenu) {
    Switch s;
    s.Start(true);
    // The mixer's side: scene sounds may play.
    bool delayed = true;
    ZorvikDynamicReality::sides().mixerDelayPlaying.Set(&delayed, [&](bool d) { delayed = d; });
    s.dr->Initialise();
    // A single frame after Initialise() the magic window is already the current reality, without a
    // request from the test; the rest of the set-up may take longer.
    s.h.StepFrames(1);
    EXPECT_EQ(ZorvikDynamicReality::CurrentReality(), Reality::MagicWindow);
    ASSERT_TRUE(s.h.RunUntil([&] { return s.Settled(); }));
    EXPECT_EQ(ZorvikDynamicReality::CurrentReality(), Reality::MagicWindow);
    EXPECT_FALSE(s.dr->dRMenuObj) << "no reality menu while the cast is due";
    EXPECT_TRUE(ZorvikDynamicReality::userHasSelectedReality());
    EXPECT_FALSE(delayed);

    // In the magic window a session keeps the screen awake until it is left.
    auto session = ZorvikTest::RemoteSession("Lounge", false);
    // Empties the log, so that the message expected next must come from the session event and not
    // from the start-up.
    s.h.ClearLog();
    Zorvik::NetSession::TriggerSpectateSessionEvent(session.get());
    s.h.ExpectLogged("<color=green>Disabling screen timeout.</color>");
    EXPECT_EQ(Engine::Screen::sleepTimeout(), Engine::SleepTimeout::NeverSleep);
    // Leaving has to hand the timeout back to the system setting. Otherwise the screen would stay
    // awake after the session is over.
    Zorvik::NetSession::TriggerLeaveSessionEvent(session.get());
    s.h.ExpectLogged("<color=green>Enabling screen timeout.</color>");
    EXPECT_EQ(Engine::Screen::sleepTimeout(), Engine::SleepTimeout::SystemSetting);
    ZorvikDynamicReality::sides().mixerDelayPlaying.Remove(&delayed);
}

TEST(ZorvikDynamicRealityTest, WithoutTheCastTheStartUpMenuShowsUntilItIsDone) {
    Switch s;
    // Assigned before Initialise(), because the menu is created from this template.
    s.dr->realityMenuTemplate = Engine::Resources::Load<Engine::Template>("DynamicRealityMenu");
    ASSERT_TRUE(s.dr->realityMenuTemplate);
    s.Start(false);
    // The opposite starting value to the welcome cast test: here a true shows that the switch
    // itself asked for the delay.
    bool delayed = false;
    ZorvikDynamicReality::sides().mixerDelayPlaying.Set(&delayed, [&](bool d) { delayed = d; });
    s.dr->Initialise();
    ASSERT_TRUE(s.h.RunUntil([&] { return static_cast<bool>(s.dr->dRMenuObj); }));
    auto* menu = s.dr->dRMenuObj->GetComponent<Zorvik::DynamicRealityMenu>();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->m_use_startup_art);
    EXPECT_TRUE(delayed) << "scene sounds wait for the choice";
    EXPECT_EQ(ZorvikDynamicReality::CurrentReality(), Reality::Invalid);
    EXPECT_FALSE(ZorvikDynamicReality::realitySetup());
    EXPECT_EQ(Zorvik::DBPrefs::GetString("dynamic_env"), std::optional<std::string>(""));
    // Steps well past the menu's appearance to show that time alone does not close it. Only
    // SetFinished does, and then the object is gone within the short limit of 5.
    s.h.StepFrames(30);
    EXPECT_TRUE(s.dr->dRMenuObj) << "the menu stays until it is done";
    menu->SetFinished(true);
    EXPECT_TRUE(s.h.RunUntil([&] { return !s.dr->dRMenuObj; }, 5));
    ZorvikDynamicReality::sides().mixerDelayPlaying.Remove(&delayed);
}

TEST(ZorvikDynamicRealityTest, InTheViewerTheGearReplacesTheMenuAndCloseQuits) {
    Switch s;
    s.dr->realityMenuTemplate = Engine::Resources::Load<Engine::Template>("DynamicRealityMenu");
    // Outside the viewer the buttons do nothing.
    Engine::XRViewer::PressSettingsButton();
    Engine::XRViewer::PressCloseButton();
    s.h.StepFrames(2);
    EXPECT_FALSE(s.dr->dRMenuObj);
    EXPECT_FALSE(Engine::Application::IsQuitRequested());

    s.dr->switchToVR(true, ViewMode::Stereo);
    ASSERT_TRUE(s.h.RunUntil([&] { return s.Settled(); }));
    // Opens a menu outside the start-up, with a reality already chosen, so start-up art is no
    // longer allowed.
    s.dr->StartFallbackRoutine();
    s.h.StepFrames(1);
    ASSERT_TRUE(s.dr->dRMenuObj);
    // An engine reference turns false once its object is destroyed, so the old menu can still be
    // asked about after it has been replaced.
    Engine::Ref<Engine::GameObject> first = s.dr->dRMenuObj;
    auto* menu = first->GetComponent<Zorvik::DynamicRealityMenu>();
    EXPECT_FALSE(menu->DisplayCurrentRealityNode);
    EXPECT_FALSE(ZorvikDynamicReality::AllowStartupArt());

    ASSERT_TRUE(Zorvik::XRSystemControl::IsStereo());
    // Both halves matter: the old reference must be empty and dRMenuObj must hold an object again.
    // Looking at dRMenuObj alone could not tell a new menu from the old one.
    Engine::XRViewer::PressSettingsButton();
    s.h.StepFrames(2);
    EXPECT_FALSE(first) << "the menu on screen goes";
    ASSERT_TRUE(s.dr->dRMenuObj) << "a fresh one takes its place";
    EXPECT_FALSE(s.dr->dRMenuObj->GetComponent<Zorvik::DynamicRealityMenu>()->DisplayCurrentRealityNode);
    // Finished, it destroys itself a second later.
    s.dr->dRMenuObj->GetComponent<Zorvik::DynamicRealityMenu>()->SetFinished(true);
    EXPECT_TRUE(s.h.RunUntil([&] { return !s.dr->dRMenuObj; }, 120));

    // The same press as at the start, now with the stereo view running, and this time it does
    // request the quit.
    Engine::XRViewer::PressCloseButton();
    s.h.StepFrames(1);
    EXPECT_TRUE(Engine::Application::IsQuitRequested());
}

TEST(ZorvikDynamicRealityTest, WithoutAnInstanceTheQueriesFollowTheWelcomeCastRule) {
    // Only the bare harness and no Switch, so the static queries and setters have no instance
    // behind them.
    ZorvikTest::RuntimeHarness h;
    EXPECT_EQ(ZorvikDynamicReality::CurrentReality(), Reality::Invalid);
    ZorvikDynamicReality::SetCurrentReality(Reality::Virtual);
    h.ExpectLogged("CurrentReality failed to change to: Virtual", Engine::LogType::Error);
    // The target asked for is AR, yet isAR() stays false afterwards, because without an instance
    // the request takes no effect.
    ZorvikDynamicReality::SetTargetReality(Reality::Augmented);
    EXPECT_FALSE(ZorvikDynamicReality::isAR());
    EXPECT_FALSE(ZorvikDynamicReality::RealitySetUpAndActive());
    ScriptedAR first, second;
    ZorvikDynamicReality::setARToggler(&first);
    // The first toggle handed over is kept. A second one is refused with an error and does not
    // replace it, so ARToggler() still returns the first.
    ZorvikDynamicReality::setARToggler(&second);
    h.ExpectLogged("AR Toggle already passed to DynamicReality", Engine::LogType::Error);
    EXPECT_EQ(ZorvikDynamicReality::ARToggler(), &first);
}

}  // namespace
