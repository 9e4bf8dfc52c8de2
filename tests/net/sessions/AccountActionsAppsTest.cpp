// The system menu's account actions between two signed-in runtimes in one
// session, through a relay on loopback and the backend stand-in: Bea joins
// Ada, then switches user or deletes her account. Afterwards the relay routes
// nothing to Bea's old client id: a bare UDP socket that sends there finds no
// subscriber.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "backend/Account.h"
#include "backend/ServerStatus.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/ExperienceLoader.h"
#include "menus/SystemMenu.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetReliable.h"
#include "net/transport/RelayNode.h"
#include "net/transport/RelayPackets.h"
#include "net/transport/StreamGUID.h"
#include "net/relayserver/RelayServer.h"
#include "platform/net/UdpSocket.h"
#include "support/BareRelaySocket.h"
#include "support/MenuBall.h"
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
        // Bea's reality is set up, so that her menu ball may show.
        b->Do([] {
            ZorvikTest::AllowMenuBall();
            return 0;
        });
        ASSERT_TRUE(AllOnline());
        ASSERT_NO_FATAL_FAILURE(JoinAccepted(*b, *a));
        ASSERT_TRUE(Run([&] { return MemberOf(*a, *a, *b) && MemberOf(*b, *a, *b); }));
        // Bea is in Ada's experience, the load done, as when she can open the menu.
        ASSERT_TRUE(Run([&] {
            return b->Do([] {
                return ServerStatus::Online() && SystemMenu::exists() && !ExperienceLibrary::instance()->IsLoading() &&
                       !(ExperienceLoader::exists() && ExperienceLoader::instance()->IsLoading);
            });
        }));
        oldId = b->Do([] { return MyClientID()->ToString(); });
        oldStreams = ClientStreams(*b);
        ASSERT_TRUE(Run([&] {
            for (const auto& stream : oldStreams)
                if (relay->SubscriberCount(stream) == 0) return false;
            return true;
        })) << "the relay routes both to Bea";
        socket.emplace(*relay);
    }

    // The streams the relay routes to m's client id: its control endpoint and
    // its reliable control channel's handshake.
    static std::vector<RelayPackets::Id> ClientStreams(SessionApp& m) {
        return m.Do([] {
            ClientGUID* me = MyClientID();
            return std::vector<RelayPackets::Id>{
                StreamGUID::Get(me, NetClient::kEndpointName, NetClient::kControlCompatibility)->Bytes(),
                StreamGUID::Get(me, std::string("ReliableFHandhake_") + NetClient::kCommsName, NetReliable::kCompatibility)
                    ->Bytes()};
        });
    }

    // A bare socket, registered at the relay under an id of its own, sends a
    // data packet on each of Bea's old streams; true when the relay took
    // them in and none had a subscriber to go to.
    bool OldIdReachesNothing() {
        const RelayPackets::Id mine{0x5A, 0x17};
        auto& stats = relay->GetStats();
        const std::uint64_t before = stats.received.load();
        socket->Register(mine);
        const std::vector<std::uint8_t> payload{'h', 'e', 'l', 'l', 'o'};
        for (const auto& stream : oldStreams) socket->Send(payload, stream, mine);
        if (!Run([&] { return stats.received.load() >= before + 1 + oldStreams.size(); }, 600)) return false;
        for (const auto& stream : oldStreams)
            if (relay->SubscriberCount(stream) != 0) return false;
        return true;
    }

    template <class Task>
    void Start(Task task) {
        b->Do([&] {
            SystemMenu* menu = SystemMenu::instance();
            menu->StartCoroutine((menu->*task)());
            return 0;
        });
    }

    // The notice was asked for (the stack logs every notice it is given).
    bool Asked(SessionApp& m, const std::string& text) {
        for (const std::string& s : m.Notes())
            if (s == text) return true;
        return false;
    }

    SessionApp* a = nullptr;
    SessionApp* b = nullptr;
    std::string oldId;
    std::vector<RelayPackets::Id> oldStreams;
    std::optional<ZorvikTest::BareRelaySocket> socket;
};

TEST_F(AccountActionsAppsTest, SwitchingUserLeavesTheSessionTurnsInvitesAwayAndTakesANewIdentity) {
    const std::string oldAccount = b->Do([] { return *Account::instance()->id; });
    Start(&SystemMenu::SwitchUserTask);
    // Bea leaves (her own copy of Ada's session no longer lists her); an
    // invite Ada sends meanwhile is turned away.
    ASSERT_TRUE(Run([&] { return !MemberOf(*b, *a, *b); }));
    EXPECT_TRUE(b->Do([] { return SystemMenu::instance()->isBusy && SystemMenu::IsHidden(); }));
    ASSERT_TRUE(Run([&] { return !MemberOf(*a, *a, *b); })) << "Ada sees Bea leave";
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
    // Bea's subscriptions lapse at the relay, and nothing renews the old ones.
    ASSERT_TRUE(Run([&] {
        for (const auto& stream : oldStreams)
            if (relay->SubscriberCount(stream) != 0) return false;
        return true;
    }));
    EXPECT_TRUE(OldIdReachesNothing());
}

TEST_F(AccountActionsAppsTest, ADeletionTheBackendRefusesLetsTheUserBackOnlineUnderANewIdBeforeTheNotice) {
    const std::string account = b->Do([] { return *Account::instance()->id; });
    backend.Script("DELETE", "/user/account/", {.status = 500});
    Start(&SystemMenu::DeleteAccountTask);
    ASSERT_TRUE(Run([&] { return !MemberOf(*b, *a, *b) && !MemberOf(*a, *a, *b); }))
        << "the clean-up leaves the session, and Ada sees it";
    ASSERT_TRUE(Run([&] { return Asked(*b, "Could not delete account, please try again"); }, 4000));
    b->Do([&] {
        EXPECT_FALSE(Notifications::instance()->pending && !Notifications::instance()->pending->empty())
            << "the notice is not held back behind a pause";
        EXPECT_TRUE(RelayNode::RelayTrafficEnabled());
        EXPECT_FALSE(Notifications::instance()->NotificationsPaused());
        EXPECT_FALSE(SystemMenu::instance()->isBusy);
        EXPECT_FALSE(SystemMenu::instance()->cleanupComplete);
        EXPECT_EQ(*Account::instance()->id, account) << "the account stays";
        return 0;
    });
    EXPECT_TRUE(Run([&] { return b->Do([] { return !SystemMenu::IsHidden(); }); }))
        << "the ball is back once the load that left the session ends";
    EXPECT_TRUE(backend.Account(account));
    EXPECT_NE(b->Do([] { return MyClientID()->ToString(); }), oldId) << "a new client id";
    // Back on the relay under the new id, whose streams replace the old ones there.
    const auto newStreams = ClientStreams(*b);
    ASSERT_TRUE(Run([&] { return b->Online() && relay->SubscriberCount(newStreams[0]) > 0; }))
        << "online on the relay again";
    EXPECT_TRUE(OldIdReachesNothing());
}

}  // namespace
