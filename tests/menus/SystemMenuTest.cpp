#include <gtest/gtest.h>

#include "menus/SystemMenu.h"
#include "support/RuntimeHarness.h"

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

}  // namespace
