// Joins between three signed-in runtimes through a relay on loopback and the
// backend stand-in: a join the host allows, refusals by the host user, by a
// block, by a full session, and on the joiner's own side (version,
// experience); conflicts found by the blocking query and the kick on Allow; a
// second join in a row; a prompt nobody answers. Everything runs on the
// simulated clock; the host user answers through the prompt's buttons.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "experiences/ExperienceLibrary.h"
#include "foundation/LocalString.h"
#include "menus/SystemMenu.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetClientWatcher.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "net/transport/NetMultiMessageStream.h"
#include "people/Friends.h"
#include "support/SessionApp.h"
#include "support/UISounds.h"
#include "support/NotificationDriver.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;

namespace {

std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

// Ada hosts; Bea and Cal follow her presence and session, as the
// connections screen would.
class JoinEndToEndTest : public ZorvikTest::SessionAppsTest {
protected:
    void SetUp() override {
        SessionAppsTest::SetUp();
        a = &AddApp("Ada");
        b = &AddApp("Bea");
        c = &AddApp("Cal");
        ASSERT_TRUE(AllOnline());
        for (SessionApp* m : {b, c}) Watch(*m, *a);
        ASSERT_TRUE(Run([&] { return Knows(*b, *a) && Knows(*c, *a); }));
    }

    static void Join(SessionApp& joiner, const SessionApp& host) {
        joiner.Do([&] {
            SessionConnector::Join(SessionApp::Session(host));
            return 0;
        });
    }

    SessionApp* a = nullptr;
    SessionApp* b = nullptr;
    SessionApp* c = nullptr;
};

}  // namespace

TEST_F(JoinEndToEndTest, AllowedJoinerBecomesAMemberWithASeatInTheGroupStreamAndTheSameExperience) {
    Join(*b, *a);
    ASSERT_NO_FATAL_FAILURE(Answer(*a, 1));
    EXPECT_EQ(a->OpenPrompt(), nullptr);
    ASSERT_TRUE(Run([&] { return b->Idle() && MemberOf(*a, *a, *b) && MemberOf(*b, *a, *b); }));
    EXPECT_TRUE(b->Do([] { return SessionConnector::Class().m_currentJoinProcess == nullptr; }));

    const auto seat = a->Do([&] { return NetSessions::LocalSession()->GetMember(SessionApp::Id(*b))->m_seatingIndex; });
    const auto hostSeat = a->Do([&] { return NetSessions::LocalSession()->GetHost()->m_seatingIndex; });
    EXPECT_GE(seat, 0);
    EXPECT_NE(seat, hostSeat);

    // Both in the member group stream, both in the host's experience.
    auto inStream = [&](SessionApp& m) {
        return m.Do([&] {
            const NetSession* s = NetSessions::GetSessionInfo(SessionApp::Session(*a));
            NetMultiMessageStream* stream = s ? s->MemberComms() : nullptr;
            return stream && stream->HasMember(SessionApp::Id(*a)) && stream->HasMember(SessionApp::Id(*b));
        });
    };
    EXPECT_TRUE(Run([&] { return inStream(*a) && inStream(*b); }));
    EXPECT_TRUE(Run([&] {
        return b->Do([&] { return !b->library->IsLoading() && NetObjects::ActiveSession() &&
                                  NetObjects::ActiveSession()->info.m_sessionID == SessionApp::Session(*a); });
    }));
    EXPECT_EQ(a->Do([] { return ExperienceLibrary::instance()->currentExperienceID; }), "Lounge");
    EXPECT_EQ(b->Do([] { return ExperienceLibrary::instance()->currentExperienceID; }), "Lounge");
    b->Do([] {
        EXPECT_EQ(ZorvikTest::LastUISound(), ZorvikTest::UISoundName(Zorvik::UISound::success));
        EXPECT_EQ(ZorvikTest::LoopingUISound(), "");
        EXPECT_FALSE(NetClient::update().isWaitingToJoin);
        return 0;
    });
    EXPECT_TRUE(b->Notes().empty());
}

// A member of another session hosts nothing: its own local session is
// neither announced nor joinable any more.
TEST_F(JoinEndToEndTest, TheJoinersOwnLocalSessionIsNeitherAnnouncedNorJoinableAfterTheJoin) {
    c->Do([&] {
        NetSessions::WatchSession(SessionApp::Session(*b));
        return 0;
    });
    ASSERT_TRUE(Run([&] { return Knows(*c, *b); }));
    Join(*b, *a);
    ASSERT_NO_FATAL_FAILURE(Answer(*a, 1));
    ASSERT_TRUE(Run([&] { return b->Idle() && MemberOf(*b, *a, *b); }));
    EXPECT_FALSE(b->Do([&] {
        NetSession* local = NetSessions::LocalSession();
        EXPECT_EQ(local->info.m_sessionID, SessionApp::Session(*b));
        return local->info.m_isAcceptingJoins;
    }));

    // Several heartbeats on, Cal has heard no announce of it.
    auto lastHeard = [&] {
        return c->Do([&] { return NetSessions::GetSessionInfo(SessionApp::Session(*b))->m_lastReceiveTime.Ticks(); });
    };
    const auto before = lastHeard();
    int frames = 0;
    Run([&] { return ++frames > 400; });  // about 6.7 s: three heartbeats
    EXPECT_EQ(lastHeard(), before);

    // Asked anyway, it refuses.
    Join(*c, *b);
    ASSERT_TRUE(Run([&] { return c->Idle(); }));
    ASSERT_FALSE(c->Notes().empty());
    EXPECT_EQ(c->Notes().back(), Text(LocalizedStrings::Notifications_JoinDenied));
    EXPECT_FALSE(MemberOf(*b, *b, *c));
}

TEST_F(JoinEndToEndTest, HostRefusalsReachTheJoinerAsTheirNotifications) {
    // The host user is asked with Allow and Deny, and selects Deny.
    Join(*c, *a);
    ASSERT_TRUE(Run([&] { return a->OpenPrompt() != nullptr; }));
    EXPECT_EQ(a->PromptText(), "Cal" + Text(LocalizedStrings::Notifications_JoinReq));
    EXPECT_EQ(a->PromptResponses(), (std::vector<std::string>{Text(LocalizedStrings::Notifications_Allow),
                                                              Text(LocalizedStrings::Notifications_Deny)}));
    ASSERT_TRUE(a->Select(Text(LocalizedStrings::Notifications_Deny)));
    ASSERT_TRUE(Run([&] { return c->Idle(); }));
    EXPECT_EQ(c->Notes(), std::vector<std::string>{Text(LocalizedStrings::Notifications_JoinDenied)});
    EXPECT_FALSE(MemberOf(*a, *a, *c));

    // The host has blocked the joiner: refused without asking the host user.
    const std::string cAccount = c->account;
    a->Do([&] {
        a->friends->SetState(cAccount, FriendState::BLOCKED);
        return 0;
    });
    const std::size_t promptsBefore = a->Do([] { return ZorvikTest::NotificationDriver::Shown().size(); });
    Join(*c, *a);
    ASSERT_TRUE(Run([&] { return c->Idle(); }));
    EXPECT_EQ(c->Notes().back(), Text(LocalizedStrings::Notifications_JoinDenied));
    EXPECT_EQ(a->Do([] { return ZorvikTest::NotificationDriver::Shown().size(); }), promptsBefore);
    a->Do([&] {
        a->friends->SetState(cAccount, FriendState::UNKNOWN);
        return 0;
    });

    // A session of four has no room.
    Join(*b, *a);
    ASSERT_NO_FATAL_FAILURE(Answer(*a, 1));
    ASSERT_TRUE(Run([&] { return b->Idle() && MemberOf(*a, *a, *b); }));
    a->Do([] {
        NetSession* s = NetSessions::LocalSession();
        for (int i = 0; i < 2; ++i) {
            NetSession::MemberInfo extra;
            extra.m_clientID = ClientGUID::MakeNew("extra" + std::to_string(i));
            extra.m_clientIndex = s->info.m_nextAvailableClientIndex++;
            extra.m_accountID = "EXTRA" + std::to_string(i);
            extra.m_displayName = "Extra" + std::to_string(i);
            extra.m_seatingIndex = 2 + i;
            s->info.m_members.push_back(extra);
        }
        return 0;
    });
    Join(*c, *a);
    ASSERT_TRUE(Run([&] { return c->Idle(); }));
    EXPECT_EQ(c->Notes().back(), Text(LocalizedStrings::Notifications_FullSession));
}

TEST_F(JoinEndToEndTest, TheJoinerRefusesANewerSessionAndAMissingExperienceItself) {
    struct Case {
        std::function<void(NetSession&)> change;
        std::string notification;
    };
    const std::vector<Case> cases = {
        {[](NetSession& s) { s.info.m_sessionMinProductVersion = std::string("99.0"); },
         Text(LocalizedStrings::Notifications_JoinFailedVersion) + "99.0" +
             Text(LocalizedStrings::Notifications_Required)},
        {[](NetSession& s) {
             s.info.m_sessionMinProductVersion = std::string(NetSession::kMinProductVersion);
             s.info.extra.experienceID = std::string("Nowhere");
         },
         Text(LocalizedStrings::Notifications_JoinFailedExperience)},
    };
    for (const Case& k : cases) {
        a->Do([&] {
            k.change(*NetSessions::LocalSession());
            NetSessions::LocalSession()->SendAnnounce();
            return 0;
        });
        ASSERT_TRUE(Run([&] {
            return c->Do([&] {
                const NetSession* s = NetSessions::GetSessionInfo(SessionApp::Session(*a));
                return s && s->info.m_sessionMinProductVersion == a->Do([] {
                    return NetSessions::LocalSession()->info.m_sessionMinProductVersion;
                }) && s->info.extra.experienceID == a->Do([] {
                    return NetSessions::LocalSession()->info.extra.experienceID;
                });
            });
        }));
        const std::size_t before = c->Notes().size();
        Join(*c, *a);
        ASSERT_TRUE(Run([&] { return c->Idle(); }, 10));
        ASSERT_EQ(c->Notes().size(), before + 1);
        EXPECT_EQ(c->Notes().back(), k.notification);
    }
    // No request was sent, so nothing reached the host.
    EXPECT_EQ(a->OpenPrompt(), nullptr);
    const std::string sessionText = c->Do([&] { return SessionApp::Session(*a)->ToString(); });
    EXPECT_FALSE(c->h.LogContains("Sending join request to session " + sessionText));
}

// The blocking query through every member's control channel: a member who
// blocks the joiner is named in the prompt and removed on Allow; a joiner who
// blocks the host names the host, and Allow lets the joiner in beside it.
TEST_F(JoinEndToEndTest, ConflictsFoundByTheBlockingQueryAreNamedAndKickedOnAllow) {
    Join(*c, *a);
    ASSERT_NO_FATAL_FAILURE(Answer(*a, 1));
    ASSERT_TRUE(Run([&] { return c->Idle() && MemberOf(*a, *a, *c) && MemberOf(*c, *a, *c); }));
    const std::string bAccount = b->account;
    c->Do([&] {
        c->friends->SetState(bAccount, FriendState::BLOCKED);
        return 0;
    });

    Join(*b, *a);
    ASSERT_TRUE(Run([&] { return a->OpenPrompt() != nullptr; }));
    EXPECT_EQ(a->PromptText(), "Bea " + Text(LocalizedStrings::Notifications_JoinReqKick) + "Cal");
    ASSERT_TRUE(a->Select(1));
    ASSERT_TRUE(Run([&] { return b->Idle() && MemberOf(*a, *a, *b) && !MemberOf(*a, *a, *c); }));
    EXPECT_TRUE(b->Do([] { return ZorvikTest::LastUISound() == ZorvikTest::UISoundName(Zorvik::UISound::success); }));
}

TEST_F(JoinEndToEndTest, AJoinerWhoBlocksTheHostIsLetInBesideItOnAllow) {
    const std::string aAccount = a->account;
    b->Do([&] {
        b->friends->SetState(aAccount, FriendState::BLOCKED);
        return 0;
    });
    Join(*b, *a);
    ASSERT_TRUE(Run([&] { return a->OpenPrompt() != nullptr; }));
    EXPECT_EQ(a->PromptText(), "Bea " + Text(LocalizedStrings::Notifications_JoinReqKick) + "Ada");
    ASSERT_TRUE(a->Select(1));
    ASSERT_TRUE(Run([&] { return b->Idle() && MemberOf(*a, *a, *b); }));
    EXPECT_TRUE(MemberOf(*a, *a, *a));
    EXPECT_TRUE(a->Do([] { return NetSessions::LocalSession()->AmHost(); }));
    a->h.ExpectNotLogged("ForceClientLeave called for the host. Can't do this.");
}

// A second Join while the first request waits withdraws the first: the host
// is asked once, and one Allow brings the joiner in.
TEST_F(JoinEndToEndTest, ASecondJoinInARowWithdrawsTheFirstRequest) {
    Join(*b, *a);
    ASSERT_TRUE(Run([&] { return a->OpenPrompt() != nullptr; }));
    const std::size_t asked = a->Notes().size();
    Join(*b, *a);
    EXPECT_TRUE(b->Do([] { return NetClient::update().isWaitingToJoin; }));
    // The first prompt is withdrawn and the second is the only one up.
    ASSERT_TRUE(Run([&] { return a->Notes().size() == asked + 1 && a->OpenPrompt() != nullptr; }));
    EXPECT_EQ(a->Do([] { return ZorvikTest::NotificationDriver::Stack().size(); }), 1u);
    ASSERT_TRUE(a->Select(1));
    ASSERT_TRUE(Run([&] { return b->Idle() && MemberOf(*a, *a, *b) && MemberOf(*b, *a, *b); }));
    EXPECT_EQ(b->Notes(), std::vector<std::string>{});
}

// The host user never answers: the host drops the request 35 s after the
// prompt without an answer, and the joiner's own 35 s limit tells its user.
TEST_F(JoinEndToEndTest, AnUnansweredPromptEndsAsATimeOutOnTheJoiner) {
    Join(*b, *a);
    ASSERT_TRUE(Run([&] { return a->OpenPrompt() != nullptr; }));
    Zorvik::Notification* prompt = a->OpenPrompt();
    // Meanwhile the host learns the joiner's account from its presence record.
    const std::string bAccount = b->account;
    EXPECT_TRUE(Run([&] { return a->Do([&] { return SessionConnector::GetAllInProgressIDs().count(bAccount) == 1; }); },
                    100, 0.1));
    ASSERT_TRUE(Run([&] { return b->Idle(); }, 1000, 0.1));
    EXPECT_EQ(b->Notes(), std::vector<std::string>{Text(LocalizedStrings::Notifications_JoinTimeOut)});
    EXPECT_TRUE(
        b->Do([] { return ZorvikTest::LoopingUISound().empty() && !NetClient::update().isWaitingToJoin; }));
    ASSERT_TRUE(Run([&] { return a->Do([] { return SessionConnector::Class().m_incomingJoins.empty(); }); }, 200, 0.1));
    EXPECT_FALSE(a->Prompting(prompt));
    EXPECT_FALSE(MemberOf(*a, *a, *b));
}

// The host answers Accept while it is in the customisation place: the joiner
// does not follow, hears the failure sound and sees no notification.
TEST_F(JoinEndToEndTest, AnAcceptFromAHostInCustomisationEndsWithTheFailureSoundOnly) {
    b->Resources().Write("scenes/Customisation.json",
                         R"({"name":"Customisation","objects":[{"name":"Customisation","components":[)"
                         R"({"type":"Zorvik.Experience","fields":{"experienceID":"Customisation"}}]}]})");
    // Listed with the registry, so that only the customisation rule refuses it.
    b->Resources().Write("ExperienceLibraryFixed.txt", "Library\nLounge\nBeach\nCave\nHall\nCustomisation\n");
    b->Do([&] {
        b->library->LoadAllExperiences();
        return 0;
    });
    a->Do([] {
        NetSessions::LocalSession()->info.extra.experienceID = std::string(ExperienceSession::kCustomisationID);
        NetSessions::LocalSession()->SendAnnounce();
        return 0;
    });
    ASSERT_TRUE(Run([&] {
        return b->Do([&] {
            const NetSession* s = NetSessions::GetSessionInfo(SessionApp::Session(*a));
            return s && s->info.extra.experienceID == std::string(ExperienceSession::kCustomisationID);
        });
    }));
    Join(*b, *a);
    ASSERT_NO_FATAL_FAILURE(Answer(*a, 1));
    ASSERT_TRUE(Run([&] { return b->Idle(); }));
    EXPECT_TRUE(b->Notes().empty());
    b->Do([] {
        EXPECT_EQ(ZorvikTest::LastUISound(), ZorvikTest::UISoundName(Zorvik::UISound::failure));
        EXPECT_EQ(ZorvikTest::LoopingUISound(), "");
        EXPECT_EQ(ExperienceLibrary::instance()->currentExperienceID, "Lounge");
        return 0;
    });
}

namespace {
// The fixture alone, made and dropped by hand, so the test can look at the
// thread's current runtime after the fixture is gone.
class TwoAppsOnly : public ZorvikTest::SessionAppsTest {
public:
    void Make() {
        SetUp();
        AddApp("first");
        AddApp("second");
    }
    void TestBody() override {}
};
}  // namespace

TEST(SessionAppsFixture, LeavesNoRuntimeCurrentOnceItsAppsAreGone) {
    ASSERT_EQ(Engine::Runtime::Current(), nullptr);
    {
        TwoAppsOnly fixture;
        fixture.Make();
    }
    // Freed runtimes left current are what a later test's first log line
    // would write into.
    EXPECT_EQ(Engine::Runtime::Current(), nullptr);
}
