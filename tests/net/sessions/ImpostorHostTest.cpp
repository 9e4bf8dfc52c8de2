// A third client publishes announces of Ada's session that name himself
// host, through the relay on loopback, from before anyone watches it. A
// watcher takes the host it was told of: Bea the host whose presence she
// follows (as the connections screen does before a join), Dan the inviter
// of the invite he got. At both, Ada's session keeps Ada's name, host and
// members, and the impostor's announces are dropped.

#include <gtest/gtest.h>

#include <string>

#include "foundation/GUID.h"
#include "net/sessions/NetClientWatcher.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "net/transport/MyClientID.h"
#include "net/transport/RelayNode.h"
#include "support/SessionApp.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;

namespace {

class ImpostorHostTest : public ZorvikTest::SessionAppsTest {
protected:
    void SetUp() override {
        SessionAppsTest::SetUp();
        a = &AddApp("Ada");
        b = &AddApp("Bea");
        c = &AddApp("Cal");
        d = &AddApp("Dan");
        ASSERT_TRUE(AllOnline());
    }
    // One announce of Ada's session from Cal, naming Cal its only member and host.
    void Forge() {
        c->Do([&] {
            // Cal's own record, under Ada's id.
            NetSession::Info forged = NetSessions::LocalSession()->info;
            forged.m_sessionID = SessionApp::Session(*a);
            forged.m_sessionName = std::string("Impostor");
            forged.m_hostClientIndex = 0;
            forged.m_isAcceptingJoins = true;
            NetSession::MemberInfo me;
            me.m_clientID = MyClientID();
            me.m_clientIndex = 0;
            me.m_accountID = c->account;
            me.m_displayName = std::string("Impostor");
            forged.m_members = {me};
            RelayNode::Publish(NetSession::MakeSessionAnnounceStreamID(SessionApp::Session(*a)), NetValue(forged));
            return 0;
        });
    }
    // Steps every app, Cal forging an announce each frame.
    bool RunForging(const std::function<bool()>& cond, int frames = 3000) {
        return Run([&] {
            Forge();
            return cond();
        }, frames);
    }
    // m's copy of Ada's session is Ada's own: name, host and members.
    ::testing::AssertionResult AdasAsAdaSaysAt(SessionApp& m) {
        return m.Do([&]() -> ::testing::AssertionResult {
            const NetSession* s = NetSessions::GetSessionInfo(SessionApp::Session(*a));
            if (!s) return ::testing::AssertionFailure() << "unknown";
            if (s->info.m_sessionName != std::string("Ada"))
                return ::testing::AssertionFailure() << "named " << s->info.m_sessionName.value_or("");
            const NetSession::MemberInfo* host = s->GetHost();
            if (!host || !GUID::SameValue(host->m_clientID, SessionApp::Id(*a)))
                return ::testing::AssertionFailure() << "another host";
            if (s->GetMemberCount() != 1 || !s->GetMember(SessionApp::Id(*a)))
                return ::testing::AssertionFailure() << s->GetMemberCount() << " members";
            return ::testing::AssertionSuccess();
        });
    }
    int Drops(SessionApp& m) {
        return m.h.LogCount("Dropped session announce not sent by its host: " + SessionApp::Session(*a)->ToString());
    }

    SessionApp* a = nullptr;
    SessionApp* b = nullptr;
    SessionApp* c = nullptr;
    SessionApp* d = nullptr;
};

}  // namespace

TEST_F(ImpostorHostTest, AWatcherTakesTheHostItWasToldOfWhoeverAnnouncesFirst) {
    // Join path: Bea follows Ada's presence, then her session.
    b->Do([&] {
        NetClientWatcher::WatchClient(SessionApp::Id(*a));
        return 0;
    });
    ASSERT_TRUE(RunForging([&] {
        return b->Do([&] { return NetClientWatcher::GetLiveClientInfo(SessionApp::Id(*a)) != nullptr; });
    }));
    b->Do([&] {
        NetSessions::WatchSession(SessionApp::Session(*a));
        return 0;
    });
    ASSERT_TRUE(RunForging([&] { return Knows(*b, *a) && Drops(*b) > 20; }));
    EXPECT_TRUE(AdasAsAdaSaysAt(*b));

    // Invite path: Dan follows nobody; Ada invites him.
    const std::string dAccount = d->account;
    a->Do([&] {
        SessionConnector::Invite(dAccount, SessionApp::Id(*d));
        return 0;
    });
    ASSERT_TRUE(RunForging([&] { return d->OpenPrompt() != nullptr && Drops(*d) > 20; }));
    EXPECT_TRUE(AdasAsAdaSaysAt(*d));

    // Bea's join goes to Ada, who lets her in; the forging goes on meanwhile.
    b->Do([&] {
        SessionConnector::Join(SessionApp::Session(*a));
        return 0;
    });
    ASSERT_TRUE(RunForging([&] { return a->OpenPrompt() != nullptr; }));
    ASSERT_TRUE(a->Select(1));
    EXPECT_TRUE(RunForging([&] { return MemberOf(*b, *a, *b) && MemberOf(*a, *a, *b); }));
    b->Do([&] {
        EXPECT_EQ(NetSessions::GetSessionInfo(SessionApp::Session(*a))->info.m_sessionName, std::string("Ada"));
        return 0;
    });
}
