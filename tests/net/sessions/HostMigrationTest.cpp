// Host migration and session id change: three members on a relay on
// loopback (the host quits, or hands the role over), a relay asking the host
// to move the session, and the spectators' new-id packet.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/Account.h"
#include "backend/Profile.h"
#include "experiences/ExperienceLibrary.h"
#include "foundation/HandlerKey.h"
#include "foundation/LocalString.h"
#include "net/objects/NetObjects.h"
#include "net/relayserver/RelayServer.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "foundation/DateTime.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/NetMultiMessageStream.h"
#include "net/transport/NetValue.h"
#include "net/transport/RelayConfig.h"
#include "net/transport/RelayNode.h"
#include "net/transport/RelayPackets.h"
#include "platform/engine/GameObject.h"
#include "support/RelayPeer.h"
#include "support/RuntimeHarness.h"
#include "support/NotificationDriver.h"

using namespace Zorvik;
using ZorvikTest::RelayPeer;
using JoinResponse = NetSession::JoinResponse;

namespace {

// A peer with an account, a profile name, the experience registry and the
// object layer; it accepts every join request to the session it hosts.
class MigrationPeer : public RelayPeer {
public:
    MigrationPeer(const char* name, std::string account, std::string display)
        : RelayPeer(name), account(std::move(account)), display(std::move(display)) {}

    // The components are created inside Start's callback and filled in afterwards through Do,
    // which runs the code in this peer's own runtime, so instance() finds this peer's objects and
    // not another's. Do hands back what its callback returns, so callbacks with nothing to report
    // return 0.
    void Begin(std::uint16_t port) {
        Start(port, [&] {
            Engine::GameObject* go = Engine::GameObject::Create("Services");
            go->AddComponent<Account>();
            go->AddComponent<Profile>();
            go->AddComponent<ExperienceLibrary>();
            Engine::GameObject::Create("NetObjects")->AddComponent<NetObjects>();
        });
        Do([&] {
            Account::instance()->id = account;
            Profile::instance()->profile = nlohmann::json{{"name", display}};
            auto& ev = NetSession::AllSessions();
            // Only stores the answer function; Frame calls it later. The numbers in the three
            // handler keys keep the handlers apart although they share the same owner.
            ev.OnJoinRequest.Add(NetSession::JoinMessage::HandlerType(
                HandlerKey(this, 1), [this](NetSession*, std::string, std::string, ClientGUID*,
                                            NetSession::JoinResponseFunc f) { toAccept.push_back(f); }));
            // Writes each host change as text the tests can compare whole: old index 0, new index
            // 1 and a departed host give "changed 0>1 left", while a hand-over has no " left".
            ev.OnHostChanged.Add(NetSession::HostChangedFunc::HandlerType(
                HandlerKey(this, 2), [this](NetSession*, std::int32_t o, std::int32_t n, bool left) {
                    events.push_back("changed " + std::to_string(o) + ">" + std::to_string(n) + (left ? " left" : ""));
                }));
            // Kept apart from "changed" by its first word, so one list shows both which peers
            // became host and in what order the two events fired there.
            ev.OnBecomeHost.Add(NetSession::HostChangedFunc::HandlerType(
                HandlerKey(this, 3), [this](NetSession*, std::int32_t o, std::int32_t n, bool left) {
                    events.push_back("become " + std::to_string(o) + ">" + std::to_string(n) + (left ? " left" : ""));
                }));
            return 0;
        });
    }

    void Frame(double dt = ZorvikTest::RuntimeHarness::kFrame) {
        RelayPeer::Frame(dt);
        // Decided outside the request's own dispatch.
        auto pending = std::move(toAccept);
        // A moved-from vector is valid but need not be empty, so it is cleared before use. A
        // request that comes in while the loop below runs lands in toAccept and is answered on the
        // next frame instead of disturbing the loop.
        toAccept.clear();
        for (auto& f : pending) Do([&] {
                f(JoinResponse::Accept, -1);
                return 0;
            });
    }

    // The session must be this peer's own copy, as it is read inside this peer's runtime.
    // Returning bytes lets a test compare ids across peers by value, which the GUID pointers would
    // not allow.
    std::array<std::uint8_t, 16> IdOf(NetSession* s) {
        return Do([&] { return s->info.m_sessionID->Bytes(); });
    }

    std::string account;
    std::string display;
    std::vector<NetSession::JoinResponseFunc> toAccept;
    // In firing order, and never cleared by the peer, so a test's expectations cover everything
    // since Begin.
    std::vector<std::string> events;
    NetSession* session = nullptr;  // this peer's copy of the shared session
};

// Writes both halves with the highest byte first: v1 = 0x0102030405060708 gives out[0] = 0x01 and
// out[7] = 0x08, and v2 fills out[8] to out[15] likewise. The tests compare the result directly
// with SessionGUID::Bytes(), so the two byte orders must agree.
std::array<std::uint8_t, 16> Bytes(const GuidData& v) {
    std::array<std::uint8_t, 16> out{};
    for (int i = 0; i < 8; ++i) {
        out[i] = static_cast<std::uint8_t>(v.v1 >> (8 * (7 - i)));
        out[8 + i] = static_cast<std::uint8_t>(v.v2 >> (8 * (7 - i)));
    }
    return out;
}

// A spectator's copy of a session of two: the host at index 0, the member at 1.
void TwoMembers(NetSession& s, ClientGUID* host, ClientGUID* member) {
    s.info.m_sessionID = SessionGUID::MakeNew();
    NetSession::MemberInfo m0, m1;
    m0.m_clientID = host;
    m0.m_clientIndex = 0;
    m1.m_clientID = member;
    m1.m_clientIndex = 1;
    s.info.m_members = {m0, m1};
    s.info.m_hostClientIndex = 0;
}

// The new-id packet (old id, then target) on s's id-change stream as it comes
// off the relay from sender (null: delivered locally, without the relay
// tail), with bytes added (or cut, when negative) after the ids.
std::vector<std::uint8_t> IdChangePacket(const NetSession& s, const std::array<std::uint8_t, 16>& old,
                                         const GuidData& target, ClientGUID* sender, std::ptrdiff_t more = 0) {
    // Two ids of 16 bytes each, 32 in all, before any padding or cutting.
    std::vector<std::uint8_t> payload(old.begin(), old.end());
    const auto newBytes = Bytes(target);
    payload.insert(payload.end(), newBytes.begin(), newBytes.end());
    // With more = 8 the payload grows to 40 bytes, the last eight 0xab; with more = -1 it shrinks
    // to 31 and the new id loses its last byte. The sum is done signed, and more must not go below
    // -32, or the cast back would ask for a huge size.
    payload.resize(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(payload.size()) + more), 0xab);
    // The stream comes from the session's current id, even when old holds another id. A packet
    // with a foreign old id therefore still names this session's stream, and only its contents are
    // wrong.
    StreamGUID* burst = StreamGUID::GetGlobal(s.info.m_sessionID->ToString(), "2.10");
    return sender ? RelayPackets::BuildData(payload, burst->Bytes(), sender->Bytes()) : payload;
}

// The relay is a member of the fixture and the peers are locals of the test body, so the peers are
// destroyed first and the relay outlives every connection to it. Each test gets a relay server of
// its own.
class HostMigrationTest : public ::testing::Test {
protected:
    explicit HostMigrationTest(int relays = 1) : relay(Options(relays)) { relay.Start(); }
    static RelayServerOptions Options(int relays) {
        RelayServerOptions o = ZorvikTest::LoopbackRelayOptions();
        // One entry per relay, each with port 0, the usual way to ask for any free port, so that
        // tests need no fixed port numbers. Peers are given the server's MasterPort() at run time.
        o.relayPorts = std::vector<std::uint16_t>(static_cast<std::size_t>(relays), 0);
        return o;
    }

    // Steps all the given peers together until cond holds or the frames run out, and tells which
    // it was. A cond that is always false simply lets frames times dt seconds of peer time pass;
    // callers that do this ignore the result.
    bool Run(const std::vector<MigrationPeer*>& peers, const std::function<bool()>& cond, int frames = 1500,
             double dt = ZorvikTest::RuntimeHarness::kFrame) {
        return ZorvikTest::RunPeers(peers, cond, frames, dt);
    }

    // Every peer online; the others join the first one's session in turn and
    // every member sees all of them.
    void Gather(const std::vector<MigrationPeer*>& peers, std::size_t relays = 1) {
        // The first peer becomes the host, so the list must not be empty. A fatal assertion in
        // here only returns from Gather, which is why the tests wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        for (MigrationPeer* p : peers) p->Begin(relay.MasterPort());
        // Being online is not enough: the relay list must be complete too, since the two-relay
        // test works out which relay carries a given session id from that list.
        ASSERT_TRUE(Run(peers, [&] {
            return std::all_of(peers.begin(), peers.end(), [&](MigrationPeer* p) {
                return p->Online() && p->Do([] { return RelayConfig::instance().RelayList().size(); }) == relays;
            });
        }));
        MigrationPeer& host = *peers[0];
        // The host's session is the one it already runs locally. Like every peer's session
        // pointer, it belongs to that peer's runtime and is used through its Do.
        host.session = host.Do([] { return NetSessions::LocalSession(); });
        // Joining one at a time fixes the client indexes: the host is 0, the next peer 1, the
        // third 2. The event texts such as "changed 0>2" rely on this order.
        for (std::size_t i = 1; i < peers.size(); ++i) {
            MigrationPeer& j = *peers[i];
            j.Do([&] {
                NetSessions::WatchSession(RelayPeer::Session(host));
                return 0;
            });
            // The session can be unknown, or known without a host, until an announce has arrived.
            // Joining waits for both, as the request needs a host to answer it.
            ASSERT_TRUE(Run(peers, [&] {
                return j.Do([&] {
                    NetSession* s = NetSessions::GetSessionInfo(RelayPeer::Session(host));
                    return s && s->GetHost();
                });
            }));
            // This pointer is kept for the whole test. After a migration the tests read the new id
            // through it, so they also check that the session object is changed in place and not
            // replaced.
            j.session = j.Do([&] { return NetSessions::GetSessionInfo(RelayPeer::Session(host)); });
            // The answer callback is left empty; success is read from the session's state in the
            // wait below. All peers must keep running there, because the host accepts only in its
            // own Frame.
            ASSERT_TRUE(j.Do([&] { return j.session->RequestJoin([](JoinResponse, std::optional<std::string>) {}); }));
            ASSERT_TRUE(Run(peers, [&] {
                return j.Do([&] { return j.session->IsJoined() && j.session->MemberComms()->IsConnected(); });
            }));
        }
        const int n = static_cast<int>(peers.size());
        // Waits for both views of the membership, the session's member list and the members of the
        // group connection, to reach n on every peer. A test that began earlier could change hosts
        // while one peer still lacked a member.
        ASSERT_TRUE(Run(peers, [&] {
            return std::all_of(peers.begin(), peers.end(), [&](MigrationPeer* p) {
                return p->Do([&] {
                    return p->session->GetMemberCount() == n &&
                           static_cast<int>(p->session->MemberComms()->CurrentMembers().size()) == n;
                });
            });
        }));
    }

    RelayServer relay;
};

// Same fixture with two relays, so that a session has another relay to move to. Gather must then
// be told to wait for 2.
class HostMigrationTwoRelaysTest : public HostMigrationTest {
protected:
    HostMigrationTwoRelaysTest() : HostMigrationTest(2) {}
};

}  // namespace

TEST_F(HostMigrationTest, WhenTheHostQuitsTheLowestRemainingMemberTakesOverAndTheOthersFollow) {
    MigrationPeer a("mig-a", "aaaa0001", "Alice"), b("mig-b", "bbbb0002", "Bob"), c("mig-c", "cccc0003", "Carol");
    ASSERT_NO_FATAL_FAILURE(Gather({&a, &b, &c}));
    const std::vector<MigrationPeer*> rest{&b, &c};
    // Worked out before the host leaves, because it starts from the current session id; afterwards
    // that field already holds the migrated one. Bob's id goes in because, with Alice at index 0
    // gone, his index 1 is the lowest left.
    const auto expected = b.Do([&] { return Bytes(NetSession::MigratedSessionID(*b.session->info.m_sessionID,
                                                                                *RelayPeer::Id(b))); });

    a.Do([] {
        NetSessions::LocalSession()->LeaveSession();
        return 0;
    });
    // Alice is still stepped after leaving, so that whatever her departure sends can go out.
    ASSERT_TRUE(Run({&a, &b, &c}, [&] {
        return b.IdOf(b.session) == expected && c.IdOf(c.session) == expected;
    }));

    // On the new host "changed" comes before "become"; the other member gets only "changed".
    // Comparing whole lists also catches an event fired twice.
    EXPECT_EQ(b.events, (std::vector<std::string>{"changed 0>1 left", "become 0>1 left"}));
    EXPECT_EQ(c.events, (std::vector<std::string>{"changed 0>1 left"}));
    for (MigrationPeer* p : rest)
        p->Do([&] {
            // Indexes are not renumbered when a member goes: two members are left, yet Bob is
            // still at index 1 and Carol at 2.
            EXPECT_EQ(p->session->info.m_hostClientIndex, 1);
            EXPECT_EQ(p->session->GetMemberCount(), 2);
            EXPECT_EQ(p->session->GetMember(RelayPeer::Id(a)), nullptr);
            EXPECT_NE(p->session->GetMember(RelayPeer::Id(b)), nullptr);
            EXPECT_NE(p->session->GetMember(RelayPeer::Id(c)), nullptr);
            EXPECT_TRUE(p->session->IsJoined());
            return 0;
        });
    b.Do([&] {
        b.h.ExpectLogged("Host migrate - I am the new host");
        EXPECT_TRUE(b.session->AmHost());
        // The comm server exists on the host only, so Bob must have gained one, while Carol's
        // check below expects none.
        EXPECT_NE(b.session->SessionCommServer(), nullptr);
        // It now announces the session it took over.
        EXPECT_EQ(NetSessions::LocalSession(), b.session);
        EXPECT_TRUE(b.session->info.m_isAcceptingJoins);
        return 0;
    });
    c.Do([&] {
        EXPECT_FALSE(c.session->AmHost());
        EXPECT_EQ(c.session->SessionCommServer(), nullptr);
        const std::string told = "Bob " + LocalString::Get(LocalizedStrings::Notifications_IsHost).value_or("");
        // The name in the notification is the profile name that Begin gave Bob, which shows that
        // Carol resolved the new host to the right member.
        const auto texts = ZorvikTest::NotificationDriver::Shown();
        EXPECT_NE(std::find(texts.begin(), texts.end(), told), texts.end());
        // Looking up the new id must give the very object Carol joined with, so the session was
        // filed again under its new id rather than created a second time.
        EXPECT_EQ(NetSessions::GetSessionInfo(c.session->info.m_sessionID), c.session);
        return 0;
    });

    // The new host's announces reach the other member under the new id.
    const DateTime before = c.Do([&] { return c.session->m_lastReceiveTime; });
    // A matching id alone does not prove that traffic flows. A later receive time does, as it can
    // only move on once an announce has been taken in after the change.
    ASSERT_TRUE(Run({&a, &b, &c}, [&] { return c.Do([&] { return c.session->m_lastReceiveTime.Ticks() > before.Ticks(); }); },
                    600));
    c.Do([&] {
        EXPECT_EQ(c.session->info.m_hostClientIndex, 1);
        EXPECT_EQ(c.session->GetMemberCount(), 2);
        // The id in this text is the new one, so the check covers announces from Bob that Carol
        // would have refused because she still took Alice for the host.
        c.h.ExpectNotLogged("Dropped session announce not sent by its host: " + c.session->info.m_sessionID->ToString());
        return 0;
    });
    EXPECT_EQ(b.events.size(), 2u);  // migrated once

    // A newcomer joins the new host under the new id.
    MigrationPeer d("mig-d", "dddd0004", "Dan");
    // Dan starts after the migration and is given only the new id, so he can find the session only
    // if the new host really serves it under that id.
    d.Begin(relay.MasterPort());
    const std::vector<MigrationPeer*> now{&a, &b, &c, &d};
    ASSERT_TRUE(Run(now, [&] { return d.Online(); }));
    d.Do([&] {
        NetSessions::WatchSession(SessionGUID::FromBytes(expected));
        return 0;
    });
    ASSERT_TRUE(Run(now, [&] {
        return d.Do([&] {
            NetSession* known = NetSessions::GetSessionInfo(SessionGUID::FromBytes(expected));
            return known && known->GetHost();
        });
    }));
    d.session = d.Do([&] { return NetSessions::GetSessionInfo(SessionGUID::FromBytes(expected)); });
    ASSERT_TRUE(d.Do([&] { return d.session->RequestJoin([](JoinResponse, std::optional<std::string>) {}); }));
    // Checked on Carol rather than on Bob: she learns of Dan only from what the new host passes
    // on. Her count of 3 below is Bob, Carol and Dan.
    ASSERT_TRUE(Run(now, [&] {
        return c.Do([&] { return c.session->GetMember(RelayPeer::Id(d)) != nullptr; }) &&
               d.Do([&] { return d.session->IsJoined(); });
    }));
    EXPECT_EQ(c.Do([&] { return c.session->GetMemberCount(); }), 3);
    for (MigrationPeer* p : rest)
        p->Do([&] {
            p->h.ExpectNoErrors();
            return 0;
        });
}

TEST_F(HostMigrationTest, ASpectatorFollowsTheNewHostsPacketAndNoOtherSenders) {
    MigrationPeer a("watch-a", "aaaa0001", "Alice"), b("watch-b", "bbbb0002", "Bob");
    MigrationPeer s("watch-s", "5555000s", "Sam"), m("watch-m", "6666000m", "Mallory");
    ASSERT_NO_FATAL_FAILURE(Gather({&a, &b}));
    s.Begin(relay.MasterPort());
    m.Begin(relay.MasterPort());
    const std::vector<MigrationPeer*> all{&a, &b, &s, &m};
    ASSERT_TRUE(Run(all, [&] { return s.Online() && m.Online(); }));
    s.Do([&] {
        NetSessions::WatchSession(RelayPeer::Session(a));
        return 0;
    });
    // Sam never joins, he only watches. The wait for two members makes sure that his copy knows
    // Bob, whose packet he is to follow later.
    ASSERT_TRUE(Run(all, [&] {
        return s.Do([&] {
            NetSession* known = NetSessions::GetSessionInfo(RelayPeer::Session(a));
            return known && known->GetMemberCount() == 2;
        });
    }));
    s.session = s.Do([&] { return NetSessions::GetSessionInfo(RelayPeer::Session(a)); });
    ASSERT_TRUE(s.Do([&] { return NetObjects::instance()->JoinSession(s.session, NetObjects::JoinMode::Spectator); }));
    const auto old = a.IdOf(a.session);
    Run(all, [] { return false; }, 120);  // the relay hears the new subscription
    // The new id follows from the current id and the new host's id alone, so a spectator can work
    // out by itself what a true packet from Bob must contain.
    const auto expected = s.Do([&] {
        return Bytes(NetSession::MigratedSessionID(*s.session->info.m_sessionID, *RelayPeer::Id(b)));
    });

    // A client outside the session sends the id the new host would pick.
    m.Do([&] {
        // The same 32 bytes that Bob would send, old id then new id, on the same stream. Only the
        // sender differs, so a refusal must come from the sender check and not from the contents.
        std::vector<std::uint8_t> payload(old.size() + expected.size());
        std::copy(old.begin(), old.end(), payload.begin());
        std::copy(expected.begin(), expected.end(), payload.begin() + static_cast<std::ptrdiff_t>(old.size()));
        StreamGUID* burst = StreamGUID::GetGlobal(SessionGUID::FromBytes(old)->ToString(), "2.10");
        NetSession::BurstSendNewSession(burst, payload);
        return 0;
    });
    // Waits for the log line because an unchanged id alone could also mean that the packet had not
    // arrived yet.
    ASSERT_TRUE(Run(all, [&] {
        return s.Do([&] { return s.h.LogContains("Dropped a session id change not sent by the session's new host"); });
    }));
    EXPECT_EQ(s.IdOf(s.session), old);

    a.Do([] {
        NetSessions::LocalSession()->LeaveSession();
        return 0;
    });
    ASSERT_TRUE(Run(all, [&] { return s.IdOf(s.session) == expected; }));
    // Needs no wait of its own: Sam moves on Bob's packet, so by now Bob has already changed his
    // own id.
    EXPECT_EQ(b.IdOf(b.session), expected);
    s.Do([&] {
        EXPECT_TRUE(NetObjects::instance()->IsSpectator());
        // Compares the pointers, so the object layer must have been moved to the session's new id
        // along with the session.
        EXPECT_EQ(NetObjects::instance()->SessionID(), s.session->info.m_sessionID);
        s.h.ExpectNoErrors();
        return 0;
    });
}

TEST_F(HostMigrationTest, OnlyTheHostHandsTheRoleOverAndTheOldHostStaysAMember) {
    MigrationPeer a("give-a", "aaaa0001", "Alice"), b("give-b", "bbbb0002", "Bob"), c("give-c", "cccc0003", "Carol");
    ASSERT_NO_FATAL_FAILURE(Gather({&a, &b, &c}));
    const std::vector<MigrationPeer*> all{&a, &b, &c};
    const auto original = a.IdOf(a.session);

    // A member cannot take the role, and the host cannot hand it to itself.
    c.Do([&] {
        // Goes to the whole member group, so the host and the other member must each refuse it by
        // themselves; the wait below looks for the refusal in both logs.
        NetSession::ChangeHostMsg forged;
        forged.newHost = RelayPeer::Id(c);
        c.session->MemberComms()->Send(NetValue(forged));
        return 0;
    });
    ASSERT_TRUE(Run(all, [&] {
        return a.Do([&] { return a.h.LogContains("Dropped host change not sent by the host"); }) &&
               b.Do([&] { return b.h.LogContains("Dropped host change not sent by the host"); });
    }));
    a.Do([&] {
        a.session->MakeHost(RelayPeer::Id(a));
        return 0;
    });
    // The host's message does go out when it names itself, and it is the receiver that turns it
    // down, so the wait looks at Bob's log.
    ASSERT_TRUE(Run(all, [&] { return b.Do([&] { return b.h.LogContains("Dropped host change naming no other member"); }); }));
    // After both refused attempts no peer may have moved or fired an event, the sender of each
    // attempt included.
    for (MigrationPeer* p : all) {
        EXPECT_EQ(p->IdOf(p->session), original) << p->display;
        EXPECT_TRUE(p->events.empty()) << p->display;
    }

    // Carol is chosen although Bob has the lower index: a hand-over goes to the member named,
    // unlike the takeover after a host quits.
    const auto expected = a.Do([&] { return Bytes(NetSession::MigratedSessionID(*a.session->info.m_sessionID,
                                                                                *RelayPeer::Id(c))); });
    a.Do([&] {
        a.session->MakeHost(RelayPeer::Id(c));
        return 0;
    });
    ASSERT_TRUE(Run(all, [&] {
        return std::all_of(all.begin(), all.end(), [&](MigrationPeer* p) { return p->IdOf(p->session) == expected; });
    }));
    // No " left" here, since the old host stays. The count of 3 below confirms that nobody was
    // dropped on the way.
    EXPECT_EQ(a.events, (std::vector<std::string>{"changed 0>2"}));
    EXPECT_EQ(b.events, (std::vector<std::string>{"changed 0>2"}));
    EXPECT_EQ(c.events, (std::vector<std::string>{"changed 0>2", "become 0>2"}));
    for (MigrationPeer* p : all)
        p->Do([&] {
            EXPECT_EQ(p->session->info.m_hostClientIndex, 2);
            EXPECT_EQ(p->session->GetMemberCount(), 3);
            return 0;
        });
    a.Do([&] {
        EXPECT_EQ(a.session->SessionCommServer(), nullptr);
        EXPECT_TRUE(a.session->IsJoined());
        // The old host gets a fresh session of its own that nobody can join.
        NetSession* fresh = NetSessions::LocalSession();
        // The role moved together with the session object, so the old host's LocalSession() can no
        // longer be the shared one, even though it remains joined to that as a member.
        EXPECT_NE(fresh, a.session);
        EXPECT_FALSE(fresh->info.m_isAcceptingJoins);
        return 0;
    });
    c.Do([&] {
        EXPECT_NE(c.session->SessionCommServer(), nullptr);
        EXPECT_EQ(NetSessions::LocalSession(), c.session);
        return 0;
    });
    for (MigrationPeer* p : all)
        p->Do([&] {
            p->h.ExpectNoErrors();
            return 0;
        });

    // The member group's membership changes are the new host's now: the old
    // host's kick of Bob is ignored, the new host's takes effect everywhere.
    const std::string bobId = b.Do([&] { return RelayPeer::Id(b)->ToString(); });
    // Read from the group connection instead of assumed to equal the client index, because the log
    // line expected below quotes this number.
    const std::int32_t aliceIndex = a.Do([&] { return a.session->MemberComms()->MyMemberIndex(); });
    a.Do([&] {
        a.session->MemberComms()->ManualKick(RelayPeer::Id(b));
        return 0;
    });
    // Waits for the new host to report the refusal. Without it, the kick that follows could be
    // confused with a late effect of the first one.
    ASSERT_TRUE(Run(all, [&] {
        return c.Do([&] {
            return c.h.LogContains("Ignoring removal of " + bobId + " asked by member " + std::to_string(aliceIndex) +
                                   ", who is not the host");
        });
    }));
    c.Do([&] {
        c.session->MemberComms()->ManualKick(RelayPeer::Id(b));
        return 0;
    });
    ASSERT_TRUE(Run(all, [&] {
        return a.Do([&] { return a.session->MemberComms()->CurrentMembers().size() == 2; }) &&
               c.Do([&] { return c.session->MemberComms()->CurrentMembers().size() == 2; });
    }));
}

TEST_F(HostMigrationTwoRelaysTest, ARelaysOffloadRequestMovesTheSessionAtMostOnceAMinute) {
    MigrationPeer a("off-a", "aaaa0001", "Alice"), b("off-b", "bbbb0002", "Bob");
    ASSERT_NO_FATAL_FAILURE(Gather({&a, &b}, 2));
    const std::vector<MigrationPeer*> all{&a, &b};
    // Asks anew on each call which relay the host's announce stream maps to, so after a move it
    // gives the new relay. Keep the result in a variable where the old one is still needed.
    auto carrier = [&] {
        return a.Do([&] {
            return RelayConfig::instance().GetRelayNodeFromStreamGUID(a.session->MakeSessionAnnounceStreamID(),
                                                                      static_cast<int>(RelayNode::Route::Direct));
        });
    };
    // The first listed relay that is not the carrier, or an empty endpoint if there is none. It
    // calls carrier() from inside a.Do, so it relies on Do calls being able to nest.
    auto other = [&] {
        return a.Do([&] {
            for (const auto& r : RelayConfig::instance().RelayList())
                if (!(r.IPv4EndPoint == carrier())) return r.IPv4EndPoint;
            return Engine::UdpEndpoint{};
        });
    };
    // The id the host should pick: the first seed whose relay is not the carrier.
    auto next = [&] {
        // If the ids from seed0 and seed1 land on the carrier and the one from seed2 does not,
        // seed2's id is returned. It starts from the current session id, so it must be called
        // before the move it predicts. ADD_FAILURE is used because a fatal assertion cannot stand
        // in a function that returns a value.
        return a.Do([&] {
            const Engine::UdpEndpoint avoid = carrier();
            for (int i = 0; i < NetSession::kOffloadSeeds; ++i) {
                const GuidData id = NetSession::ChangedSessionID(*a.session->info.m_sessionID, "seed" + std::to_string(i));
                if (!(RelayConfig::instance().GetRelayNodeFromStreamGUIDPrefix(id.GetPrefix()) == avoid)) return Bytes(id);
            }
            ADD_FAILURE() << "every seed lands on the carrier";
            return std::array<std::uint8_t, 16>{};
        });
    };
    // Lets the frames pass first and then looks at the ids once, on both peers, so it shows the
    // state at the end of the wait.
    auto unchangedFor = [&](const std::array<std::uint8_t, 16>& id, int frames) {
        Run(all, [] { return false; }, frames);
        return a.IdOf(a.session) == id && b.IdOf(b.session) == id;
    };
    // Calls the host's handling of the request directly, with from standing as the relay that
    // asked; no request travels from a real relay.
    auto ask = [&](const Engine::UdpEndpoint& from) {
        a.Do([&] {
            NetSessions::RequestRelayOffload(from);
            return 0;
        });
    };

    const auto first = a.IdOf(a.session);
    const Engine::UdpEndpoint firstCarrier = carrier();
    // A relay that does not carry the session, and a member, are not asked.
    ask(other());
    // Bob names the right relay, the one that carries the session, so the only thing wrong with
    // this request is that he is not the host.
    b.Do([&] {
        NetSessions::RequestRelayOffload(RelayConfig::instance().GetRelayNodeFromStreamGUID(
            b.session->MakeSessionAnnounceStreamID(), static_cast<int>(RelayNode::Route::Direct)));
        return 0;
    });
    EXPECT_TRUE(unchangedFor(first, 120));

    // Both values must be taken before asking: afterwards next() would start from the moved id,
    // and carrier() would name the new relay.
    const auto moved = next();
    ask(firstCarrier);
    ASSERT_TRUE(Run(all, [&] { return a.IdOf(a.session) == moved && b.IdOf(b.session) == moved; }));
    EXPECT_FALSE(carrier() == firstCarrier);
    // The member hears the host's announces on the new relay.
    const DateTime before = b.Do([&] { return b.session->m_lastReceiveTime; });
    ASSERT_TRUE(Run(all, [&] { return b.Do([&] { return b.session->m_lastReceiveTime.Ticks() > before.Ticks(); }); }, 600));
    // Moving to another relay changes neither the host nor the members, and the group connection
    // must have come through it still connected.
    for (MigrationPeer* p : all)
        p->Do([&] {
            EXPECT_EQ(p->session->info.m_hostClientIndex, 0);
            EXPECT_EQ(p->session->GetMemberCount(), 2);
            EXPECT_TRUE(p->session->MemberComms()->IsConnected());
            return 0;
        });

    // Within the minute the carrier is not heard again.
    ask(carrier());
    EXPECT_TRUE(unchangedFor(moved, 120));

    // Only the host moves the session.
    b.Do([&] {
        // The seed has the same form as the ones the host picks from, so what gets the message
        // refused is its sender.
        NetSession::SessionIDChangeMsg forged;
        forged.seedString = std::string("seed3");
        b.session->MemberComms()->Send(NetValue(forged));
        return 0;
    });
    ASSERT_TRUE(Run(all, [&] { return a.Do([&] { return a.h.LogContains("Dropped session id change not sent by the host"); }); }));
    EXPECT_TRUE(unchangedFor(moved, 60));

    // A minute on, it is.
    Run(all, [] { return false; }, 620, 0.1);
    // The 620 frames of 0.1 s just run make 62 s, a little over the minute. The prediction is made
    // afresh because both the current id and the relay to avoid have changed since the first move.
    const auto again = next();
    ask(carrier());
    ASSERT_TRUE(Run(all, [&] { return a.IdOf(a.session) == again && b.IdOf(b.session) == again; }));
    a.Do([&] {
        a.h.ExpectNoErrors();
        return 0;
    });
}

// A spectator's reader of the new-id packet, fed packets as they come off the
// relay, with the host heard a moment ago or silent for longer than a host
// that left. While the host is heard only its own hand-over moves the
// session; the member's own claim is held until the host falls silent. The
// session moves with its host: from then on the spectator takes the member
// taking over as the host, before any announce of its own comes.
TEST(HostMigrationBurstTest, OnlyTheHostsHandOverOrTheNewHostsPacketAfterTheHostWentMovesIt) {
    // No relay or peers here: the sessions are plain objects and the packets are handed to them
    // directly, so each case controls exactly who sent what and when the host was last heard.
    ZorvikTest::RuntimeHarness h;
    auto scope = h.Enter();
    h.Log().SetCapture(true);
    ClientGUID* host = ClientGUID::MakeNew("old-host");
    ClientGUID* member = ClientGUID::MakeNew("member");
    ClientGUID* stranger = ClientGUID::MakeNew("stranger");

    // Old tells whether the packet's first id is the session's current one. Moves tells when the
    // id changes: on the packet itself, only once the host has fallen silent, or not at all.
    enum class Old { Current, Other };
    enum class Moves { Now, WhenTheHostGoes, Never };
    struct Case {
        const char* name;
        ClientGUID* sender;        // null: delivered locally, no relay tail
        ClientGUID* takingOver;    // whose migration the new id is; null: an arbitrary id
        Old old;
        std::size_t extra_bytes;
        std::size_t cut_bytes;
        bool hostHeard;
        Moves moves;
    };
    // Read the rows against the first one, which is accepted; most change one thing about it, such
    // as the sender, the new id or the length. A row that ever moves must name takingOver, since
    // the checks below dereference it.
    const Case cases[] = {
        {"the member taking over after the host went", member, member, Old::Current, 0, 0, false, Moves::Now},
        {"bytes after the ids are ignored", member, member, Old::Current, 8, 0, false, Moves::Now},
        {"the member taking over while the host is heard", member, member, Old::Current, 0, 0, true,
         Moves::WhenTheHostGoes},
        {"the host handing over to the member", host, member, Old::Current, 0, 0, true, Moves::Now},
        {"the host handing over after falling silent", host, member, Old::Current, 0, 0, false, Moves::Now},
        {"the host naming its own migration", host, host, Old::Current, 0, 0, true, Moves::Never},
        {"a stranger naming itself", stranger, stranger, Old::Current, 0, 0, false, Moves::Never},
        {"a stranger naming the member", stranger, member, Old::Current, 0, 0, false, Moves::Never},
        {"the member naming the host's id", member, host, Old::Current, 0, 0, false, Moves::Never},
        {"the member naming an id of its own", member, nullptr, Old::Current, 0, 0, false, Moves::Never},
        {"another session's packet", member, member, Old::Other, 0, 0, false, Moves::Never},
        {"a short packet", member, member, Old::Current, 0, 1, false, Moves::Never},
        {"delivered locally to a spectator", nullptr, member, Old::Current, 0, 0, false, Moves::Never},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a line logged by an earlier case could satisfy a later one.
        h.ClearLog();
        NetSession s;
        TwoMembers(s, host, member);
        const DateTime now = DateTime::Now();
        const auto ago = [&](double seconds) {
            return DateTime(now.Ticks() - static_cast<std::int64_t>(seconds * DateTime::kTicksPerSecond),
                            DateTimeKind::Local);
        };
        // Half a second ago counts as heard; one second past the limit counts as gone. Staying
        // clear of the limit itself keeps a slow run from tipping a case over.
        s.m_lastReceiveTime = c.hostHeard ? ago(0.5) : ago(NetSession::kHostGone_s + 1);
        const GuidData current = s.info.m_sessionID->GetValues();
        // The id made from a fixed text belongs to nobody's migration, so no sender can justify
        // it.
        const GuidData target = c.takingOver ? NetSession::MigratedSessionID(*s.info.m_sessionID, *c.takingOver)
                                             : GUID::StringToVals("elsewhere");

        const auto oldBytes = c.old == Old::Current ? s.info.m_sessionID->Bytes() : SessionGUID::MakeNew()->Bytes();
        // The extra and cut bytes become one signed number: 8 and 0 give +8, a packet with 40
        // bytes of payload; 0 and 1 give -1, one of 31, too short for two ids.
        const std::vector<std::uint8_t> packet =
            IdChangePacket(s, oldBytes, target, c.sender,
                           static_cast<std::ptrdiff_t>(c.extra_bytes) - static_cast<std::ptrdiff_t>(c.cut_bytes));
        MemoryStream data{std::span<const std::uint8_t>(packet)};

        // Compares the clients by value and gives false when the session names no host or the host
        // has no client id, so a lost host shows up as a failed check and not as a crash.
        const auto hostIs = [&](ClientGUID* client) {
            const NetSession::MemberInfo* named = s.GetHost();
            return named && named->m_clientID && named->m_clientID->GetValues() == client->GetValues();
        };

        s.OnSpectateHostMigrateMessage(data);
        // The two checks belong together: the id must be the target or the one from before, so a
        // move to some third id fails as well.
        EXPECT_EQ(s.info.m_sessionID->GetValues() == target, c.moves == Moves::Now);
        EXPECT_EQ(s.info.m_sessionID->GetValues() == current, c.moves != Moves::Now);
        EXPECT_TRUE(hostIs(c.moves == Moves::Now ? c.takingOver : host));
        if (c.old == Old::Other) h.ExpectLogged("\n******Session id is not the same as my current one.");
        if (c.moves == Moves::Now) {
            ASSERT_TRUE(s.m_hostByMigration.has_value());
            EXPECT_EQ(*s.m_hostByMigration, c.takingOver->GetValues());
        }
        // Still heard, nothing held moves; silent past the limit, the held claim does.
        EXPECT_FALSE(s.ApplyHeldSessionIDChange());
        // Makes the host silent without waiting. Sessions that moved on the packet have nothing
        // held any more, so the next call must return true only for the claim that was kept back.
        s.m_lastReceiveTime = ago(NetSession::kHostGone_s + 1);
        EXPECT_EQ(s.ApplyHeldSessionIDChange(), c.moves == Moves::WhenTheHostGoes);
        // Now the late movers are included: both the immediate and the held case must have ended
        // on the target, and the rest must still have their first id and host.
        EXPECT_EQ(s.info.m_sessionID->GetValues() == target, c.moves != Moves::Never);
        EXPECT_TRUE(hostIs(c.moves == Moves::Never ? host : c.takingOver));
    }
}

// A held claim goes when the host announces again, and a later hand-over wins over it.
TEST(HostMigrationBurstTest, AHeldClaimIsDroppedByTheHostsNextAnnounce) {
    ZorvikTest::RuntimeHarness h;
    auto scope = h.Enter();
    h.Log().SetCapture(true);
    ClientGUID* host = ClientGUID::MakeNew("old-host");
    ClientGUID* member = ClientGUID::MakeNew("member");
    NetSession s;
    TwoMembers(s, host, member);
    const GuidData current = s.info.m_sessionID->GetValues();
    // The member's own claim, correct in every part, as in the case above that has to wait for the
    // host to go.
    const auto packet =
        IdChangePacket(s, s.info.m_sessionID->Bytes(), NetSession::MigratedSessionID(*s.info.m_sessionID, *member), member);
    MemoryStream data{std::span<const std::uint8_t>(packet)};
    s.OnSpectateHostMigrateMessage(data);
    ASSERT_TRUE(s.m_heldIDChange.has_value());

    // An announce already on its way when the claim came keeps it; a later one drops it.
    NetSession::Info record = s.info;
    // The record is a copy of the session's own state, so it stands for the host announcing the
    // session unchanged. Coming right after the claim, it falls within the grace time.
    s.ReceiveAnnounce(record, false);
    EXPECT_TRUE(s.m_heldIDChange.has_value());
    // Moves the claim half a second past the grace time into the past instead of waiting, so the
    // same announce, sent again, now counts as a later one.
    s.m_heldIDChange->heldAt = DateTime(s.m_heldIDChange->heldAt.Ticks() -
                                            static_cast<std::int64_t>((NetSession::kHeldChangeGrace_s + 0.5) *
                                                                      DateTime::kTicksPerSecond),
                                        DateTimeKind::Local);
    s.ReceiveAnnounce(record, false);
    EXPECT_FALSE(s.m_heldIDChange.has_value());
    h.ExpectLogged("Dropped a held session id change: the host still announces the session");
    // Takes away the fresh receive time, so that a recent announce is not what stops the move. The
    // false below then shows that the claim itself is gone.
    s.m_lastReceiveTime = DateTime();
    EXPECT_FALSE(s.ApplyHeldSessionIDChange());
    EXPECT_EQ(s.info.m_sessionID->GetValues(), current);
}

TEST_F(HostMigrationTest, WithOneRelayEveryCandidateLandsOnItAndNothingMoves) {
    MigrationPeer a("one-a", "aaaa0001", "Alice"), b("one-b", "bbbb0002", "Bob");
    ASSERT_NO_FATAL_FAILURE(Gather({&a, &b}));
    const auto first = a.IdOf(a.session);
    // The host is asked by the relay that does carry the session, which is the request that moves
    // it in the two-relay test. Here each seed's id maps back to that same relay, so no candidate
    // avoids it.
    a.Do([&] {
        NetSessions::RequestRelayOffload(RelayConfig::instance().GetRelayNodeFromStreamGUID(
            a.session->MakeSessionAnnounceStreamID(), static_cast<int>(RelayNode::Route::Direct)));
        return 0;
    });
    Run({&a, &b}, [] { return false; }, 180);
    EXPECT_EQ(a.IdOf(a.session), first);
    EXPECT_EQ(b.IdOf(b.session), first);
    b.Do([&] {
        // Also checks that the host did not send out a change without a usable seed after finding
        // no candidate; the member would have logged its refusal.
        b.h.ExpectNotLogged("Dropped session id change with a malformed seed");
        EXPECT_TRUE(b.session->IsJoined());
        return 0;
    });
}
