// The main bubble menu in one runtime: the system menu opens it from the
// app's own template, closing frees it only after half a second, and the
// clock's offline phases.

#include <gtest/gtest.h>

#include <string>

#include "WheelGlobals.h"
#include "backend/ServerStatus.h"
#include "foundation/LocalString.h"
#include "foundation/TextFormat.h"
#include "menus/MainMenuDigitalClock.h"
#include "menus/SystemBubbleMenu.h"
#include "menus/SystemMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/ui/RichTextLabel.h"
#include "support/DialogAnswers.h"
#include "support/MenuBall.h"
#include "support/RuntimeHarness.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/UIStack.h"

using Zorvik::SystemBubbleMenu;
using Zorvik::SystemMenu;

namespace {

// One runtime ready to open the system menu. The harness member is constructed before the
// constructor's body runs, so Build can use it; the two frames at the end let the built objects
// start before a test acts.
struct MenuRuntime {
    MenuRuntime() {
        h.Build([] {
            WheelTest::InstallShippedGlobals();
            ZorvikTest::AddDialogHost();
        });
        ZorvikTest::AllowMenuBall();
        h.StepFrames(2);
    }
    ZorvikTest::RuntimeHarness h;
};

// Separates two states that part on closing: IsActive turns false at once, while m_systemMenuObj
// lives on until the half second is over. Only when the object is gone can a new menu come.
TEST(MainBubbleMenu, TheSystemMenuOpensItOnThePaneStackAndClosingFreesItOnlyAfterHalfASecond) {
    MenuRuntime r;
    ASSERT_TRUE(SystemMenu::CanOpenSystemMenu());
    SystemMenu::Open();
    ASSERT_TRUE(SystemBubbleMenu::IsActive());
    // Compared by address below, to tell that a second Open neither replaces nor rebuilds the
    // menu.
    Engine::GameObject* first = SystemBubbleMenu::Class().m_systemMenuObj.get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(Zorvik::UIStack::instance()->Contains(first));
    SystemBubbleMenu* menu = SystemBubbleMenu::ActiveSystemBubbleMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->m_bubbles2 && menu->m_bubbles2->center());
    EXPECT_EQ(menu->m_bubbles2->center()->gameObject()->name(), "MAIN MENU");
    // Open again while open changes nothing.
    SystemMenu::Open();
    EXPECT_EQ(SystemBubbleMenu::Class().m_systemMenuObj.get(), first);

    SystemBubbleMenu::Close();
    EXPECT_FALSE(SystemBubbleMenu::IsActive()) << "closed from the first moment";
    EXPECT_EQ(SystemBubbleMenu::ActiveSystemBubbleMenu(), nullptr);
    // During the half second a new menu cannot come.
    SystemBubbleMenu::ShowMainMenu();
    EXPECT_FALSE(SystemBubbleMenu::IsActive());
    // The two steps straddle the limit: 0.4 s is still short of 0.5, and 0.4 + 0.2 = 0.6 s is past
    // it.
    r.h.StepSeconds(0.4);
    // This refused call must not hold up the removal either; the object still goes on time.
    SystemBubbleMenu::ShowMainMenu();
    EXPECT_FALSE(SystemBubbleMenu::IsActive());
    EXPECT_TRUE(SystemBubbleMenu::Class().m_systemMenuObj) << "still there before 0.5 s";
    r.h.StepSeconds(0.2);
    EXPECT_FALSE(SystemBubbleMenu::Class().m_systemMenuObj) << "destroyed 0.5 s after closing";
    SystemBubbleMenu::ShowMainMenu();
    EXPECT_TRUE(SystemBubbleMenu::IsActive());
    r.h.ExpectNoErrors();
}

// Closes from the system menu's side, which must end in the same state as the menu's own Close.
TEST(MainBubbleMenu, TheSystemMenuCloseRunsTheMenusCloseThroughThePaneStack) {
    MenuRuntime r;
    SystemMenu::Open();
    ASSERT_TRUE(SystemBubbleMenu::IsActive());
    SystemMenu::Close();
    // The close may take a few frames to reach the menu, so this polls instead of checking at
    // once.
    ASSERT_TRUE(r.h.RunUntil([] { return !SystemBubbleMenu::IsActive(); }, 10));
    // A full second, well past the half second after which the object is freed.
    r.h.StepSeconds(1);
    EXPECT_FALSE(SystemBubbleMenu::Class().m_systemMenuObj);
    EXPECT_TRUE(SystemMenu::CanOpenSystemMenu());
}

// The menu and its object stay, while the bubbles of the main level are made anew.
TEST(MainBubbleMenu, ShowingTheMainLevelAgainRebuildsItInTheSameMenu) {
    MenuRuntime r;
    SystemBubbleMenu::ShowMainMenu();
    r.h.StepFrames(30);
    SystemBubbleMenu* menu = SystemBubbleMenu::ActiveSystemBubbleMenu();
    ASSERT_NE(menu, nullptr);
    Engine::GameObject* obj = SystemBubbleMenu::Class().m_systemMenuObj.get();
    // The old bubbles' addresses are compared right after the second call, with no frame between,
    // and are not dereferenced.
    Zorvik::BubbleNode2* avatar = menu->m_currentAvatarBubble.get();
    Zorvik::BubbleNode2* online = menu->OnlineOptionBubble.get();
    ASSERT_TRUE(avatar && online);
    // The back action of a sub-menu.
    SystemBubbleMenu::ShowMainMenu();
    EXPECT_EQ(SystemBubbleMenu::Class().m_systemMenuObj.get(), obj);
    EXPECT_EQ(SystemBubbleMenu::ActiveSystemBubbleMenu(), menu);
    EXPECT_NE(menu->m_currentAvatarBubble.get(), avatar) << "the main level builds new bubbles";
    EXPECT_NE(menu->OnlineOptionBubble.get(), online);
    // Gives the replaced bubbles time to go. The count below does not skip bubbles in the Destroy
    // state, so one that lingered active would make it two.
    r.h.StepFrames(60);
    // One set of toggles remains: the old isolated ones went.
    int toggles = 0;
    for (auto* b : menu->m_bubbles2->nodes->gameObject()->GetComponentsInChildren<Zorvik::BubbleNode2>(false))
        if (b->gameObject()->name() == "Online") ++toggles;
    EXPECT_EQ(toggles, 1);
    r.h.ExpectNoErrors();
}

// Feeds ClockText chosen seconds, so no waiting is needed. The cycle is nine seconds long: the
// time, the offline warning, the connection warning, then the time again.
TEST(MainMenuDigitalClock, OfflineItCyclesTheTimeAndTwoWarningsInThreeSecondPhases) {
    ZorvikTest::RuntimeHarness h;
    const std::string offline = Zorvik::LocalString::Get(Zorvik::LocalizedStrings::Menu_WarnServerOffline).value();
    const std::string check = Zorvik::LocalString::Get(Zorvik::LocalizedStrings::Menu_WarnCheckConnection).value();
    const std::string now = Zorvik::TextFormat::LocalNow("HH:mm");
    auto* status = Engine::GameObject::Create("ServerStatus")->AddComponent<Zorvik::ServerStatus>();
    h.StepFrames(1);
    status->online = true;
    status->notifiedOffline = true;
    // Second 4 would fall in the warning phase if offline, so getting the time shows that being
    // online wins.
    EXPECT_EQ(Zorvik::MainMenuDigitalClock::ClockText(4), now) << "online: always the time";
    status->online = false;
    struct Case {
        double at_s;
        std::string shown;
    };
    // A phase includes its first second and excludes its end: 2.9 is still the time, 3.0 already
    // the warning. After nine seconds it wraps: 13.0 - 9 = 4, the offline warning again.
    for (const Case& c : {Case{0.5, now}, Case{2.9, now}, Case{3.0, offline}, Case{5.9, offline}, Case{6.0, check},
                          Case{8.9, check}, Case{9.0, now}, Case{13.0, offline}}) {
        SCOPED_TRACE(c.at_s);
        EXPECT_EQ(Zorvik::MainMenuDigitalClock::ClockText(c.at_s), c.shown);
    }
    // Being offline is not enough; the warnings also need notifiedOffline.
    status->notifiedOffline = false;
    EXPECT_EQ(Zorvik::MainMenuDigitalClock::ClockText(4), now) << "not yet told: the time";
}

// Checks the clock in the real menu, where its own repeated update has to write the label.
TEST(MainMenuDigitalClock, TheMenusClockShowsTheTimeAndFollowsTheSecondsOnTheCentre) {
    MenuRuntime r;
    auto* status = Engine::GameObject::Create("ServerStatus")->AddComponent<Zorvik::ServerStatus>();
    r.h.StepFrames(1);
    status->online = false;
    status->notifiedOffline = true;
    SystemBubbleMenu::ShowMainMenu();
    r.h.StepFrames(2);
    auto clocks = Engine::Object::FindObjectsOfType<Zorvik::MainMenuDigitalClock>(false);
    // Stops here unless there is exactly one clock, since front() on an empty list is undefined.
    ASSERT_EQ(clocks.size(), 1u);
    auto* label = clocks.front()->gameObject()->GetComponent<Engine::RichTextLabel>();
    ASSERT_NE(label, nullptr);
    // The longest gap between two offline phases runs from second 6 to second 12 of the cycle, so
    // six seconds of frames, 6 * 60 = 360, reach the warning wherever the clock starts.
    const std::string offline = Zorvik::LocalString::Get(Zorvik::LocalizedStrings::Menu_WarnServerOffline).value();
    // Some frame within the next six seconds shows the warning: the repeat runs.
    EXPECT_TRUE(r.h.RunUntil([&] { return label->text == offline; }, 6 * 60));
}

}  // namespace
