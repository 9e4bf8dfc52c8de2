// The system menu's account actions that need no backend: the Android calls,
// and switching or deleting while offline or while a recording plays.

#include <memory>
#include <optional>
#include <gtest/gtest.h>

#include "menus/SystemMenu.h"
#include "platform/android/AndroidActivity.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "recording/RelayRecord.h"
#include "support/MenuBall.h"
#include "support/NotificationDriver.h"
#include "support/RuntimeHarness.h"
#include "support/Playback.h"

using Zorvik::SystemMenu;

namespace {

// Runs the system menu's account actions on a bare runtime harness, with no session or signed-in
// app around them. Two tests call static SystemMenu methods and check the device level, the log
// and the count of tasks moved back. The last one starts the switch and delete tasks as coroutines
// from a table of cases and checks that the menu's state is untouched.
TEST(AccountActions, TheSdkLevelComesFromTheDeviceDescriptionAndIsLogged) {
    ZorvikTest::RuntimeHarness h;
    h.Log().SetCapture(true);
    EXPECT_EQ(SystemMenu::GetSDKLevel(), 33);
    h.ExpectLogged("###### ANDROID SDK_INT=33");
}

TEST(AccountActions, ToTheBackMovesTheTaskWithoutQuitting) {
    ZorvikTest::RuntimeHarness h;
    EXPECT_TRUE(SystemMenu::ApplicationToBack());
    EXPECT_EQ(Engine::AndroidActivity::TasksMovedToBack(), 1);
}

// Offline, or while a recording is made or played, nothing changes; only
// offline says why.
TEST(AccountActions, SwitchingOrDeletingOfflineOrDuringARecordingChangesNothing) {
    struct Case {
        const char* name;
        bool switching;
        bool recording;
        // Null means that no notification may appear at all, not that its text is left open.
        const char* notice;
    };
    const Case cases[] = {
        {"switch offline", true, false, "You must be online to switch accounts"},
        {"delete offline", false, false, "You must be online to delete your account"},
        {"switch during a playback", true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each case, so notifications and menu state from one cannot reach the
        // next.
        ZorvikTest::RuntimeHarness h;
        h.Build([] { ZorvikTest::NotificationDriver::Add(); });
        ZorvikTest::NotificationDriver::Resume();
        ZorvikTest::AllowMenuBall();
        h.StepFrames(1);
        // Declared after the harness and therefore destroyed before it, even if the case is left
        // early.
        std::unique_ptr<ZorvikTest::Playback> playing;
        if (c.recording) playing = std::make_unique<ZorvikTest::Playback>();
        SystemMenu* menu = SystemMenu::instance();
        menu->StartCoroutine(c.switching ? menu->SwitchUserTask() : menu->DeleteAccountTask());
        // Three frames give the task time to reach its refusal and end, which isBusy being false
        // then confirms.
        h.StepFrames(3);
        EXPECT_FALSE(menu->cleanupComplete);
        EXPECT_FALSE(menu->isBusy);
        EXPECT_FALSE(SystemMenu::IsHidden());
        if (c.notice)
            EXPECT_EQ(ZorvikTest::NotificationDriver::Shown(), std::vector<std::string>{c.notice});
        else
            EXPECT_TRUE(ZorvikTest::NotificationDriver::Shown().empty());
        playing.reset();
    }
}

}  // namespace
