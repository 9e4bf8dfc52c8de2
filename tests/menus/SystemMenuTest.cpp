#include <gtest/gtest.h>

#include "backend/Analytics.h"
#include "menus/SystemMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "support/RuntimeHarness.h"
#include "ui/GazeInputModule.h"
#include "xr/XRSystemControl.h"
#include "xr/ZorvikDynamicReality.h"
#include "library/ContentLibraryDisclaimer.h"

using Zorvik::SystemMenu;
using Zorvik::UISFX;

namespace {

TEST(SystemMenu, TheLoopChangesOnlyAsAskedAndStopsOnlyItsOwnSound) {
    ZorvikTest::RuntimeHarness h;
    SystemMenu::PlayLoop(UISFX::waiting);
    SystemMenu::StopLoop(UISFX::failure);  // another sound: the loop plays on
    EXPECT_EQ(SystemMenu::LoopingSound(), UISFX::waiting);
    SystemMenu::PlayLoop(UISFX::recordCountdownPings);
    EXPECT_EQ(SystemMenu::LoopingSound(), UISFX::recordCountdownPings);
    SystemMenu::StopLoop(UISFX::waiting);
    EXPECT_EQ(SystemMenu::LoopingSound(), UISFX::recordCountdownPings);
    SystemMenu::StopLoop(UISFX::recordCountdownPings);
    EXPECT_EQ(SystemMenu::LoopingSound(), std::nullopt);
    SystemMenu::Play(UISFX::success);
    EXPECT_EQ(SystemMenu::Played(), std::vector<UISFX>{UISFX::success});
    EXPECT_EQ(SystemMenu::LoopingSound(), std::nullopt);
}

TEST(SystemMenu, BusyAndBallStatesBelongToOneRuntime) {
    ZorvikTest::RuntimeHarness a;
    SystemMenu::SetBusy(true);
    SystemMenu::SetMenuBallHidden(true);
    {
        ZorvikTest::RuntimeHarness b;
        EXPECT_FALSE(SystemMenu::IsBusy());
        EXPECT_FALSE(SystemMenu::IsMenuBallHidden());
    }
    auto scope = a.Enter();
    EXPECT_TRUE(SystemMenu::IsBusy());
    EXPECT_TRUE(SystemMenu::IsMenuBallHidden());
}

// The menu as the boot places it.
SystemMenu* Place(ZorvikTest::RuntimeHarness& h) {
    SystemMenu* menu = nullptr;
    h.Build([&] {
        menu = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/SystemMenu"))
                   ->GetComponent<SystemMenu>();
    });
    return menu;
}

TEST(SystemMenu, ItsTemplateBringsTheBallTheControllerAndTheMenusOwnParts) {
    ZorvikTest::RuntimeHarness h;
    SystemMenu* menu = Place(h);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(SystemMenu::exists());
    ASSERT_TRUE(menu->m_menuBall);
    ASSERT_TRUE(menu->m_menuController);
    EXPECT_EQ(menu->m_menuBall->name(), "MenuBall");
    EXPECT_EQ(menu->m_menuController->name(), "MenuController");
    EXPECT_TRUE(Zorvik::GazeInputModule::exists());
    EXPECT_TRUE(Zorvik::ContentLibraryDisclaimer::exists());
    EXPECT_EQ(Zorvik::Analytics::TaskHost(), menu) << "backend events run on the system menu";
    h.ExpectNoErrors();

    Engine::Object::DestroyImmediate(menu->gameObject());
    h.ExpectLogged("SystemMenu: destroyed");
    EXPECT_EQ(Zorvik::Analytics::TaskHost(), nullptr);
}

// Hides are not counted; showing is refused while the ball is not allowed;
// the ball itself shows only in a stereo view of the virtual reality.
TEST(SystemMenu, TheBallHidesAndShowsAsItsStateAndTheViewAllow) {
    using Reality = Zorvik::ZorvikDynamicReality::Reality;
    struct Case {
        const char* name;
        bool stereo;
        Reality reality;
        bool ballShown;
    };
    for (const Case& c : {Case{"stereo, virtual", true, Reality::Virtual, true},
                          Case{"magic window", false, Reality::Virtual, false},
                          Case{"augmented", true, Reality::Augmented, false}}) {
        SCOPED_TRACE(c.name);
        ZorvikTest::RuntimeHarness h;
        Zorvik::XRSystemControl::SetDisplayRunning(c.stereo);
        Zorvik::ZorvikDynamicReality::SetCurrentReality(c.reality);
        SystemMenu* menu = Place(h);
        SystemMenu::Open();
        SystemMenu::SetMenuBallHidden(true);
        SystemMenu::SetMenuBallHidden(true);
        EXPECT_TRUE(SystemMenu::IsMenuBallHidden());
        EXPECT_FALSE(menu->m_menuBall->activeSelf());
        EXPECT_FALSE(menu->m_menuController->activeSelf());

        SystemMenu::SetMenuBallAllowed(false);
        SystemMenu::SetMenuBallHidden(false);
        EXPECT_TRUE(SystemMenu::IsMenuBallHidden()) << "refused while not allowed";
        EXPECT_TRUE(SystemMenu::IsOpen());

        SystemMenu::SetMenuBallAllowed(true);
        SystemMenu::SetMenuBallHidden(false);  // one show undoes both hides
        EXPECT_FALSE(SystemMenu::IsMenuBallHidden());
        EXPECT_TRUE(menu->m_menuController->activeSelf());
        EXPECT_EQ(menu->m_menuBall->activeSelf(), c.ballShown);
        EXPECT_FALSE(SystemMenu::IsOpen()) << "the controller is told the menu closed";
    }
}

}  // namespace
