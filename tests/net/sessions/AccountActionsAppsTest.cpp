// The system menu's account actions between two signed-in runtimes in one
// session, through a relay on loopback and the backend stand-in: Bea joins
// Ada, then switches user or deletes her account.

#include <gtest/gtest.h>

#include <string>

#include "backend/Account.h"
#include "backend/ServerStatus.h"
#include "menus/SystemMenu.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "net/transport/MyClientID.h"
#include "net/transport/RelayNode.h"
#include "support/NotificationDriver.h"
#include "support/SessionApp.h"
#include "ui/panes/Notifications.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;

namespace {

class AccountActionsAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    void SetUp() override {
        SessionAppsTest::SetUp();
        ZorvikTest::SessionAppOptions onboarded;
        onboarded.profile = {{"completed", {{"onboarding", true}}}};
        a = &AddApp("Ada", onboarded);
        b = &AddApp("Bea", onboarded);
        ASSERT_TRUE(AllOnline());
        ASSERT_NO_FATAL_FAILURE(JoinAccepted(*b, *a));
        ASSERT_TRUE(Run([&] { return MemberOf(*a, *a, *b) && MemberOf(*b, *a, *b); }));
        ASSERT_TRUE(Run([&] { return b->Do([] { return ServerStatus::Online() && SystemMenu::exists(); }); }));
        oldId = b->Do([] { return MyClientID()->ToString(); });
    }

    template <class Task>
    void Start(Task task) {
        b->Do([&] {
            SystemMenu* menu = SystemMenu::instance();
            menu->StartCoroutine((menu->*task)());
            return 0;
        });
    }

    bool Shown(SessionApp& m, const std::string& text) {
        return m.Do([&] {
            for (const std::string& s : ZorvikTest::NotificationDriver::Stack())
                if (s == text) return true;
            return false;
        });
    }

    SessionApp* a = nullptr;
    SessionApp* b = nullptr;
    std::string oldId;
};

TEST_F(AccountActionsAppsTest, SwitchingUserLeavesTheSessionTurnsInvitesAwayAndTakesANewIdentity) {
    const std::string oldAccount = b->Do([] { return *Account::instance()->id; });
    Start(&SystemMenu::SwitchUserTask);
    // Bea leaves (her own copy of Ada's session no longer lists her); an
    // invite Ada sends meanwhile is turned away.
    ASSERT_TRUE(Run([&] { return !MemberOf(*b, *a, *b); }));
    EXPECT_TRUE(b->Do([] { return SystemMenu::instance()->isBusy && SystemMenu::IsHidden(); }));
    a->Do([&] {
        SessionConnector::Invite(oldAccount, SessionApp::Id(*b));
        return 0;
    });
    ASSERT_TRUE(Run([&] {
        return b->Do([] { return Account::instance()->id && !Account::instance()->pending(); }) &&
               b->Do([&] { return *Account::instance()->id != oldAccount; });
    }, 4000));
    EXPECT_TRUE(b->Do([] { return ZorvikTest::NotificationDriver::OpenPrompt() == nullptr; }))
        << "no invite reaches the leaving user";
    EXPECT_NE(b->Do([] { return MyClientID()->ToString(); }), oldId) << "a new client id";
    EXPECT_FALSE(b->Do([] { return RelayNode::RelayTrafficEnabled(); })) << "traffic waits for the next account";
}

}  // namespace
