// Three clients through a relay on loopback: presence on the heartbeat, the
// watcher, discovery of each other's sessions from presence, a forged
// announce, and the purge of a session whose host fell silent.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "foundation/HandlerKey.h"
#include "net/relayserver/RelayServer.h"
#include "menus/SystemMenu.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetClientWatcher.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/NetReliable.h"
#include "net/transport/NetReliableUpdater.h"
#include "net/transport/RelayConfig.h"
#include "net/transport/RelayNode.h"
#include "platform/engine/GameObject.h"
#include "platform/net/UdpSocket.h"
#include "support/RelayPeer.h"
#include "support/RuntimeHarness.h"

using namespace Zorvik;

namespace {

using Client = ZorvikTest::RelayPeer;

}  // namespace

TEST(SessionsRelayTest, ThreeClientsSeePresenceDiscoverSessionsAndForgetASilentOne) {
    const auto relay = ZorvikTest::StartLoopbackRelay();
    Client a("sessions-a"), b("sessions-b"), c("sessions-c");
    std::vector<Client*> all{&a, &b, &c};
    for (Client* m : all) m->Start(relay->MasterPort());
    ASSERT_NE(a.id, b.id);
    ASSERT_NE(a.session, b.session);
    auto run = [&](const std::vector<Client*>& who, const std::function<bool()>& cond, int frames = 1500,
                   double dt = ZorvikTest::RuntimeHarness::kFrame) { return ZorvikTest::RunPeers(who, cond, frames, dt); };
    ASSERT_TRUE(run(all, [&] { return a.Online() && b.Online() && c.Online(); }));

    // Each watches the other two; a record arrives about every 1.93 s.
    std::vector<std::string> seenByA;
    for (Client* m : all)
        m->Do([&] {
            for (Client* other : all)
                if (other != m) NetClientWatcher::WatchClient(Client::Id(*other));
            return 0;
        });
    a.Do([&] {
        NetClientWatcher::AddOnReceiveLiveClientInfo(NetClientWatcher::ReceiveHandler(
            HandlerKey(&seenByA, 1), [&](ClientGUID* from, const NetClient::LiveClientUpdateV2* u) {
                if (u && u->myCurrentSession) seenByA.push_back(from->ToString() + "@" + u->myCurrentSession->ToString());
            }));
        return 0;
    });
    auto presenceOf = [](Client& watcher, const Client& watched) {
        return watcher.Do([&] { return NetClientWatcher::GetLiveClientInfo(Client::Id(watched)); });
    };
    ASSERT_TRUE(run(all, [&] {
        for (Client* m : all)
            for (Client* other : all)
                if (other != m && !presenceOf(*m, *other)) return false;
        return true;
    }));
    // A client's presence names its own session, hosted by itself.
    b.Do([&] {
        const auto* u = NetClientWatcher::GetLiveClientInfo(Client::Id(c));
        EXPECT_EQ(u->myCurrentSession, Client::Session(c));
        EXPECT_EQ(u->myCurrentSessionsHost, Client::Id(c));
        return 0;
    });
    const std::string bAtB = a.Do([&] { return Client::Id(b)->ToString() + "@" + Client::Session(b)->ToString(); });
    EXPECT_NE(std::find(seenByA.begin(), seenByA.end(), bAtB), seenByA.end());

    // Discovery: watch the sessions the presence records name.
    for (Client* m : all)
        m->Do([&] {
            for (Client* other : all)
                if (other != m)
                    NetSessions::WatchSession(NetClientWatcher::GetLiveClientInfo(Client::Id(*other))->myCurrentSession);
            return 0;
        });
    auto knows = [](Client& m, const Client& host) {
        return m.Do([&] {
            const NetSession* s = NetSessions::GetSessionInfo(Client::Session(host));
            return s && s->GetHost() && s->GetHost()->m_clientID == Client::Id(host);
        });
    };
    ASSERT_TRUE(run(all, [&] {
        for (Client* m : all)
            for (Client* other : all)
                if (other != m && !knows(*m, *other)) return false;
        return true;
    }));

    // A watched client's change reaches the watcher with its next record:
    // a busy reason set through the system menu, which tells the session layer.
    b.Do([] {
        Zorvik::SystemMenu::SetSystemBusy(true, Zorvik::SystemMenu::BusyReason::InTutorial);
        return 0;
    });
    ASSERT_TRUE(run(all, [&] {
        const auto* u = presenceOf(a, b);
        const auto it = u ? u->m_payload.find("BusyState") : decltype(u->m_payload.end()){};
        return u && it != u->m_payload.end() && it->second.As<bool>() && *it->second.As<bool>();
    }));

    // c publishes a's record, renamed, on a's announce stream: b keeps a's own.
    c.Do([&] {
        NetSession::Info forged = NetSessions::GetSessionInfo(Client::Session(a))->info;
        forged.m_sessionName = std::string("Forged");
        forged.m_members.front().m_displayName = std::string("Forged");
        RelayNode::Publish(NetSession::MakeSessionAnnounceStreamID(Client::Session(a)), NetValue(forged));
        return 0;
    });
    const std::string dropped = b.Do([&] {
        return "Dropped session announce not sent by its host: " + Client::Session(a)->ToString();
    });
    ASSERT_TRUE(run(all, [&] { return b.Do([&] { return b.h.LogContains(dropped); }); }));
    b.Do([&] {
        const NetSession* s = NetSessions::GetSessionInfo(Client::Session(a));
        EXPECT_NE(s->info.m_sessionName, std::string("Forged"));
        EXPECT_NE(s->info.m_members.front().m_displayName, std::string("Forged"));
        return 0;
    });

    // c falls silent; a and b forget its session after 45 s and keep each other's.
    run({&a, &b}, [] { return false; }, 400, 0.1);  // 40 s
    EXPECT_TRUE(knows(a, c));
    ASSERT_TRUE(run({&a, &b}, [&] { return !knows(a, c) && !knows(b, c); }, 100, 0.1));
    EXPECT_TRUE(knows(a, b));
    EXPECT_TRUE(knows(b, a));
    for (Client* m : {&a, &b})
        m->Do([&] {
            EXPECT_FALSE(NetSessions::HasSessionInfo(Client::Session(c)));
            m->h.ExpectNoErrors();
            return 0;
        });
}

// The client behind a control-channel connection is the relay sender of its
// handshake: a joiner tells the host of the session it joins whom it blocks,
// and tells nobody else.
TEST(SessionsRelayTest, BlockingQueryOverTheControlChannelIsAnsweredOnlyToTheJoinsHost) {
    const auto relay = ZorvikTest::StartLoopbackRelay();
    Client joiner("query-joiner"), host("query-host"), other("query-other");
    std::vector<Client*> all{&joiner, &host, &other};
    for (Client* m : all) m->Start(relay->MasterPort());
    auto run = [&](const std::function<bool()>& cond, int frames = 1500) { return ZorvikTest::RunPeers(all, cond, frames); };
    ASSERT_TRUE(run([&] { return joiner.Online() && host.Online() && other.Online(); }));

    joiner.Do([&] {
        NetClient::SetBlockedAccountsSource([] { return std::vector<std::string>{"B"}; });
        auto s = std::make_shared<NetSession>();
        s->info.m_sessionID = Client::Session(host);
        NetSession::MemberInfo h;
        h.m_clientID = Client::Id(host);
        h.m_clientIndex = 0;
        h.m_accountID = std::string("A");
        NetSession::MemberInfo m = h;
        m.m_clientID = Client::Id(other);
        m.m_clientIndex = 1;
        m.m_accountID = std::string("B");
        s->info.m_members = {h, m};
        NetSessions::AddSession(s);
        NetClient::SetCurrentJoinSession(s->info.m_sessionID);
        return 0;
    });
    NetClient::BlockingQueryMsg query;
    query.m_accountIDs = {std::string("A"), std::string("B")};
    std::optional<std::vector<bool>> hostGot, otherGot;
    std::vector<std::shared_ptr<NetReliable>> channels;
    for (auto [asker, got] : {std::pair{&host, &hostGot}, std::pair{&other, &otherGot}})
        asker->Do([&, got = got] {
            auto ch = NetReliable::Create(Client::Id(joiner), NetClient::kCommsName);
            ch->AddOnReceive(NetReliable::ReceiveFunc(HandlerKey(got, 1), [got](const NetValue& v) {
                if (const auto* a = v.As<NetClient::BlockingQueryMsg>()) *got = a->m_blockFlags;
            }));
            ch->Send(NetValue(query));
            channels.push_back(ch);
            return 0;
        });
    ASSERT_TRUE(run([&] {
        return hostGot.has_value() &&
               joiner.Do([&] { return joiner.h.LogContains("Blocking query not answered: no join involves the asker"); });
    }));
    EXPECT_EQ(*hostGot, (std::vector<bool>{false, true}));
    run([] { return false; }, 120);  // the other asker's answer would have come by now
    EXPECT_FALSE(otherGot.has_value());
    // Each channel ends in its own runtime.
    host.Do([&] { return channels[0].reset(), 0; });
    other.Do([&] { return channels[1].reset(), 0; });
}
