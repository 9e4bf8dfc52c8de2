// Who speaks for a session, between three signed-in apps on a relay on
// loopback. Ivo publishes records of Ada's session that name himself host
// under the name "Impostor", from before Bea hears of the session until she
// is in it: whether Bea learns the session by its id (as a link or a launch
// gives it) or from Ada's invite, her copy keeps Ada's name, Ada as host and
// Ada's members. And a spectator keeps the session's id while a member's
// id-change packets claim the host role, yet follows the host's hand-over.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/GUIDS.h"
#include "foundation/LocalString.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/CoordinatedSessionLaunch.h"
#include "backend/ServerUtils.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetClientWatcher.h"
#include "people/Friends.h"
#include "standin/StandInPeople.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetValue.h"
#include "net/transport/RelayNode.h"
#include "support/PeopleServices.h"
#include "support/SessionApp.h"

namespace {

using namespace Zorvik;
using ZorvikTest::SessionApp;
using Launch = CoordinatedSessionLaunch;
using Modes = NetSessions::SpectateModes;

const std::string kLaunch = "launch-host-claims";

std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

class HostClaimsAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    void Start() {
        const ZorvikTest::SessionAppOptions ready{
            .profile = {{"completed", {{"onboarding", true}, {"avatar_2", true}}}}};
        a = &AddApp("Ada", ready);
        ZorvikTest::SessionAppOptions listed = ready;
        listed.build = [] { ZorvikTest::AddPeopleServices(); };  // her friends list
        b = &AddApp("Bea", listed);
        i = &AddApp("Ivo", ready);
        ASSERT_TRUE(AllOnline());
    }

    // Ivo's copy of Ada's record, renamed and naming Ivo host, on the
    // session's announce stream, every tenth call.
    void Forge() {
        if (++forgeCalls % 10 != 0) return;
        i->Do([&] {
            NetSession* real = NetSessions::GetSessionInfo(SessionApp::Session(*a));
            if (!real || !real->GetHost()) return 0;
            NetSession::Info fake = real->info;
            fake.m_sessionName = std::string("Impostor");
            NetSession::MemberInfo me;
            me.m_clientID = MyClientID();
            me.m_accountID = i->account;
            me.m_displayName = std::string("Ivo");
            me.m_clientIndex = 40;
            fake.m_members.push_back(me);
            fake.m_hostClientIndex = me.m_clientIndex;
            RelayNode::Publish(real->MakeSessionAnnounceStreamID(), NetValue(fake));
            // His own presence record backs the claim.
            NetClient::LiveClientUpdateV2 presence = NetClient::update();
            presence.myAccountID = i->account;
            presence.myCurrentSession = SessionApp::Session(*a);
            presence.myCurrentSessionsHost = MyClientID();
            RelayNode::Publish(NetClient::GetClientUpdateStreamID(MyClientID()), NetValue(presence), true);
            ++forged;
            return 0;
        });
    }
    bool RunForging(const std::function<bool()>& cond, int frames = 3000) {
        return Run([&] {
            Forge();
            return cond();
        }, frames);
    }
    // Bea's copy of Ada's session says what Ada's own says (Bea in it or not yet).
    void ExpectBeaHasAdasRecord(bool beaIn = true) {
        b->Do([&] {
            NetSession* s = NetSessions::GetSessionInfo(SessionApp::Session(*a));
            EXPECT_NE(s, nullptr);
            if (!s) return 0;
            EXPECT_EQ(s->info.m_sessionName.value_or(""), "Ada");
            EXPECT_TRUE(s->GetHost() && GUID::SameValue(s->GetHost()->m_clientID, SessionApp::Id(*a)));
            EXPECT_EQ(s->GetMember(SessionApp::Id(*i)), nullptr);
            EXPECT_EQ(s->GetMember(SessionApp::Id(*b)) != nullptr, beaIn);
            EXPECT_EQ(s->GetMemberCount(), beaIn ? 2 : 1);
            return 0;
        });
    }

    SessionApp* a = nullptr;
    SessionApp* b = nullptr;
    SessionApp* i = nullptr;
    int forgeCalls = 0;
    int forged = 0;
};

enum class Path { Link, Invite, Launch };

class HostClaimsPathTest : public HostClaimsAppsTest, public ::testing::WithParamInterface<Path> {};

}  // namespace

TEST_P(HostClaimsPathTest, TheImpostorsRecordsChangeNothingAtBeaFromFirstHearingToMembership) {
    ASSERT_NO_FATAL_FAILURE(Start());
    i->Do([&] {
        NetSessions::WatchSession(SessionApp::Session(*a));
        return 0;
    });
    ASSERT_TRUE(Run([&] { return Knows(*i, *a); }));
    // Ivo is already publishing when Bea starts listening.
    ASSERT_TRUE(RunForging([&] { return forged >= 3; }));

    switch (GetParam()) {
        case Path::Link:
            // A link names only the session: Bea, who has Ada on her friends
            // list with the client the backend gives, hears Ada's presence
            // (as her people model does), listens for the session as the
            // join process does, then joins, and Ada lets her in. She also
            // hears Ivo's presence record: it proves nothing.
            backend.Area<ZorvikTest::StandInPeople>().SetRelation(b->account, a->account, "FRIEND", 0);
            backend.Area<ZorvikTest::StandInPeople>().SetClient(
                a->account, ServerUtils::ToBase64URL(SessionApp::Id(*a)->Bytes()));
            ASSERT_TRUE(RunForging([&] {
                return b->Do([&] {
                    const auto f = Friends::Find(a->account);
                    return f && f->clientId;
                });
            }, 60 * 60));
            b->Do([&] {
                NetClientWatcher::WatchClient(SessionApp::Id(*a));
                NetClientWatcher::WatchClient(SessionApp::Id(*i));
                return 0;
            });
            ASSERT_TRUE(RunForging([&] {
                return b->Do([&] {
                    const auto* r = NetClientWatcher::GetLiveClientInfo(SessionApp::Id(*i));
                    return r && GUID::SameValue(r->myCurrentSessionsHost, SessionApp::Id(*i)) &&
                           NetClientWatcher::GetLiveClientInfo(SessionApp::Id(*a));
                });
            }));
            b->Do([&] {
                NetSessions::WatchSession(SessionApp::Session(*a), nullptr);
                return 0;
            });
            ASSERT_TRUE(RunForging([&] { return Knows(*b, *a); }));
            ExpectBeaHasAdasRecord(false);
            b->Do([&] {
                SessionConnector::Join(SessionApp::Session(*a));
                return 0;
            });
            ASSERT_TRUE(RunForging([&] { return a->OpenPrompt() != nullptr; }));
            ASSERT_TRUE(a->Select(1));
            break;
        case Path::Invite:
            a->Do([&] {
                SessionConnector::Invite(b->account, SessionApp::Id(*b));
                return 0;
            });
            ASSERT_TRUE(RunForging([&] { return b->OpenPrompt() != nullptr; }));
            EXPECT_EQ(b->PromptText(), Text(LocalizedStrings::Notifications_JoinInvite) + "Ada");
            ASSERT_TRUE(b->Select(Text(LocalizedStrings::Notifications_Join)));
            break;
        case Path::Launch:
            a->Do([] {
                Launch::Run(kLaunch);
                return 0;
            });
            ASSERT_TRUE(RunForging([&] {
                const auto notes = a->Notes();
                return std::find(notes.begin(), notes.end(), "You are the session host") != notes.end();
            }));
            b->Do([] {
                Launch::Run(kLaunch);
                return 0;
            });
            break;
    }
    ASSERT_TRUE(RunForging([&] { return b->Idle() && MemberOf(*a, *a, *b) && MemberOf(*b, *a, *b); }));
    ASSERT_TRUE(RunForging([&] {
        return b->Do([&] {
            NetSession* s = NetSessions::GetSessionInfo(SessionApp::Session(*a));
            return s && s->IsJoined() && s->GetMemberCount() == 2;
        });
    }));
    ExpectBeaHasAdasRecord();
    // Still so after three more of Ada's heartbeats with Ivo publishing throughout.
    const int before = forged;
    RunForging([] { return false; }, 360);
    EXPECT_GT(forged, before);
    ExpectBeaHasAdasRecord();
    EXPECT_TRUE(b->Do([&] { return NetObjects::ActiveSession() == NetSessions::GetSessionInfo(SessionApp::Session(*a)); }));
    EXPECT_TRUE(b->LoggedStarting("Dropped session announce")) << "Bea never heard Ivo";
}

INSTANTIATE_TEST_SUITE_P(Paths, HostClaimsPathTest, ::testing::Values(Path::Link, Path::Invite, Path::Launch),
                         [](const ::testing::TestParamInfo<Path>& p) {
                             switch (p.param) {
                                 case Path::Link: return std::string("Link");
                                 case Path::Invite: return std::string("Invite");
                                 case Path::Launch: return std::string("Launch");
                             }
                             return std::string("Unknown");
                         });

namespace {

class SpectatorHostClaimsTest : public HostClaimsAppsTest {
protected:
    void EnableSpectatingToAll(SessionApp& m) {
        EnableSpectating(m);
        // Every member hosts with the same mode, so a new host keeps its spectators.
        m.Do([] {
            NetSessions::m_spectableMode(Modes::NoSpectate | Modes::AllowSpectate);
            return 0;
        });
    }
    GuidData SpectatedId() {
        return b->Do([&] {
            NetSession* active = NetObjects::ActiveSession();
            return active ? active->info.m_sessionID->GetValues() : GuidData{};
        });
    }
    // Ivo's id-change packets: Ada's session moving to the id of Ivo taking over.
    void IvoClaimsTheHostRole(const GuidData& old, const GuidData& claimed) {
        i->Do([&] {
            const auto oldBytes = GUIDS<SessionGUID>::Get(old)->Bytes();
            const auto claimedBytes = GUIDS<SessionGUID>::Get(claimed)->Bytes();
            std::vector<std::uint8_t> payload(oldBytes.size() + claimedBytes.size());
            std::copy(oldBytes.begin(), oldBytes.end(), payload.begin());
            std::copy(claimedBytes.begin(), claimedBytes.end(),
                      payload.begin() + static_cast<std::ptrdiff_t>(oldBytes.size()));
            NetSession::BurstSendNewSession(StreamGUID::GetGlobal(GUIDS<SessionGUID>::Get(old)->ToString(), "2.10"),
                                            payload);
            return 0;
        });
    }
};

}  // namespace

TEST_F(SpectatorHostClaimsTest, ASpectatorIgnoresAMembersIdChangeWhileTheHostLivesButFollowsItsHandOver) {
    ASSERT_NO_FATAL_FAILURE(Start());
    for (SessionApp* m : {a, b, i}) EnableSpectatingToAll(*m);
    ASSERT_NO_FATAL_FAILURE(JoinAccepted(*i, *a));
    ASSERT_TRUE(Run([&] { return MemberOf(*i, *a, *i) && MemberOf(*a, *a, *i); }));
    // Bea (here the spectator) watches Ada's session once it lists Ivo.
    b->Do([&] {
        NetSessions::WatchSession(SessionApp::Session(*a));
        return 0;
    });
    ASSERT_TRUE(Run([&] {
        return b->Do([&] {
            NetSession* s = NetSessions::GetSessionInfo(SessionApp::Session(*a));
            return s && s->GetMemberCount() == 2 && s->IsOpenSpectate();
        });
    }));
    ASSERT_TRUE(b->Do([&] {
        return b->layer->JoinSession(NetSessions::GetSessionInfo(SessionApp::Session(*a)), NetObjects::JoinMode::Spectator);
    }));
    ASSERT_TRUE(Run([&] { return a->Do([] { return NetSessions::LocalSession()->GetSpectatorCount(); }) == 1; }));
    const auto old = SpectatedId();
    const auto ivoTakesOver = b->Do([&] {
        return NetSession::MigratedSessionID(*NetObjects::ActiveSession()->info.m_sessionID, *SessionApp::Id(*i));
    });

    // Ivo sends the id his taking over would give, once a second for ten
    // seconds, while Ada goes on hosting.
    for (int second = 0; second < 10; ++second) {
        IvoClaimsTheHostRole(old, ivoTakesOver);
        Run([] { return false; }, 60);
    }
    EXPECT_EQ(SpectatedId(), old);
    EXPECT_TRUE(b->h.LogContains("Holding a session id change while the host is still heard"));
    EXPECT_TRUE(b->h.LogContains("Dropped a held session id change: the host still announces the session"));
    b->Do([&] {
        NetSession* s = NetObjects::ActiveSession();
        EXPECT_TRUE(b->layer->IsSpectator());
        EXPECT_TRUE(s->GetHost() && GUID::SameValue(s->GetHost()->m_clientID, SessionApp::Id(*a)));
        return 0;
    });

    // Ada hands the role to Ivo: Bea moves with the session and takes Ivo's
    // records as the host's.
    a->Do([&] {
        NetSessions::GetSessionInfo(SessionApp::Session(*a))->MakeHost(SessionApp::Id(*i));
        return 0;
    });
    ASSERT_TRUE(Run([&] { return SpectatedId() == ivoTakesOver; }));
    ASSERT_TRUE(Run([&] {
        return b->Do([&] {
            NetSession* s = NetObjects::ActiveSession();
            return s && s->GetHost() && GUID::SameValue(s->GetHost()->m_clientID, SessionApp::Id(*i));
        });
    }));
    b->Do([&] {
        EXPECT_TRUE(b->layer->IsSpectator());
        // Taken from the host's own packet, not by waiting out its silence.
        b->h.ExpectNotLogged("The host went silent: following the held session id change");
        b->h.ExpectNotLogged("Dropped session announce not sent by its host: " +
                             NetObjects::ActiveSession()->info.m_sessionID->ToString());
        return 0;
    });
}
