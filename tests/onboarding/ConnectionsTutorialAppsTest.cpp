// The connections tutorial between two signed-in runtimes on the relay: Ada,
// busy, runs it while Bea watches her session. Nobody can spectate Ada while
// the tutorial runs nor after it while she stays busy: not Bea through her
// menu, not Bea's client asking the host directly, not a bare socket at the
// relay speaking in Bea's name. Ada's random-matches setting comes back as
// she had it, and the onboarding state change tells the tutorial's start and
// end in that order.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/EventHandlers.h"
#include "foundation/HandlerKey.h"
#include "foundation/LocalString.h"
#include "menus/SystemMenu.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "net/transport/NetReliable.h"
#include "net/transport/NetReliableServer.h"
#include "onboarding/ConnectionScreenTutorial.h"
#include "onboarding/Onboarding.h"
#include "onboarding/Tutorial.h"
#include "people/ConnectionScreenUI.h"
#include "storage/DBPrefs.h"
#include "support/BareRelaySocket.h"
#include "support/DialogAnswers.h"
#include "support/MenuBall.h"
#include "support/PeopleServices.h"
#include "support/SessionApp.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;
using Bytes = std::vector<std::uint8_t>;

namespace {

class ConnectionsTutorialAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    void SetUp() override {
        SessionAppsTest::SetUp();
        ZorvikTest::SessionAppOptions o;
        o.build = [] {
            ZorvikTest::AddDialogHost();
            ZorvikTest::AddPeopleServices();
        };
        ada = &AddApp("Ada", o);
        bea = &AddApp("Bea");
        ASSERT_TRUE(AllOnline());
        for (SessionApp* m : {ada, bea}) EnableSpectating(*m);
        ada->Do([&] {
            ZorvikTest::AllowMenuBall();
            NetSessions::m_spectableMode(NetSessions::AllowSpectate);
            EventHandlers::Add(onState);
        });
        Watch(*bea, *ada);
        ASSERT_TRUE(Run([&] { return Knows(*bea, *ada) && AdaAsBeaSeesIt().has_value(); }));
        ASSERT_TRUE(Run([&] { return !Suspended(); })) << "Ada starts open to spectators";
    }
    void TearDown() override {
        if (ada) ada->Do([&] { EventHandlers::Remove(onState); });
        SessionAppsTest::TearDown();
    }

    // Ada's spectate flags in her session's announce, as Bea received it.
    std::optional<std::int32_t> AdaAsBeaSeesIt() {
        return bea->Do([&]() -> std::optional<std::int32_t> {
            NetSession* s = NetSessions::GetSessionInfo(SessionApp::Session(*ada));
            return s ? NetSession::PayloadInt(s->info, "Spectate") : std::nullopt;
        });
    }
    bool Suspended() {
        const auto flags = AdaAsBeaSeesIt();
        return flags && (*flags & NetSessions::Suspended);
    }

    // Bea asks to watch Ada, once through the menu's call and once straight
    // from her client's copy of the session (as a client that skips its own
    // checks would); neither gets her in.
    void BeaCannotSpectate() {
        bea->Do([&] {
            SessionConnector::Spectate(SessionApp::Session(*ada));
            return 0;
        });
        Run([&] { return bea->Idle(); }, 600);
        std::optional<NetSession::SpectateResponse> answer;
        const bool sent = bea->Do([&] {
            NetSession* s = NetSessions::GetSessionInfo(SessionApp::Session(*ada));
            return s && s->CurrentState == NetSession::State::Ignoring &&
                   s->RequestSpectate([&](NetSession::SpectateResponse r) { answer = r; });
        });
        if (sent) {
            EXPECT_TRUE(Run([&] { return answer.has_value(); }, 900)) << "the host never answered";
            EXPECT_EQ(answer, NetSession::SpectateResponse::Deny);
        }
        Run([&] { return bea->Idle(); }, 600);
        EXPECT_EQ(ada->OpenPrompt(), nullptr) << "Ada is not even asked";
        ada->Do([] { EXPECT_TRUE(NetSessions::LocalSession()->m_SpectateMembers.empty()); });
        bea->Do([&] {
            NetSession* s = NetSessions::GetSessionInfo(SessionApp::Session(*ada));
            EXPECT_FALSE(s->IsJoined());
        });
    }

    // A plain socket at the relay opens a request channel to Ada's session
    // in Bea's name: the relay drops it and Ada holds no such channel.
    void BareSocketCannotSpectate() {
        ZorvikTest::BareRelaySocket socket(*relay);
        const Bytes channelId(16, 0xB7);
        StreamGUID* handshake = ada->Do([&] {
            return StreamGUID::Get(SessionApp::Session(*ada), std::string("ReliableFHandhake_") + NetSession::kMembershipName,
                                   NetReliable::kCompatibility);
        });
        auto& stats = relay->GetStats();
        const auto dropped = stats.senderDropped.load();
        socket.Send(channelId, handshake->Bytes(), bea->id);
        EXPECT_TRUE(Run([&] { return stats.senderDropped.load() > dropped; }, 600)) << "the relay let it through";
        Run([] { return false; }, 30);
        ada->Do([&] {
            const NetReliableServer* server = NetSessions::LocalSession()->SessionCommServer();
            bool holds = false;
            if (server)
                for (const auto& [remote, channel] : server->connections())
                    if (const auto b = remote->Bytes(); Bytes(b.begin(), b.end()) == channelId) holds = true;
            EXPECT_FALSE(holds) << "no channel in Bea's name";
            EXPECT_TRUE(NetSessions::LocalSession()->m_SpectateMembers.empty());
        });
    }

    // Runs the tutorial as Ada would: the connections screen opens while the
    // first tooltip shows, then she presses through the other two. `during`
    // runs while the last tooltip is up.
    void RunTutorial(bool randomMatchesBefore, const std::function<void()>& during) {
        ada->Do([&] { NetSessions::m_randomMatches(randomMatchesBefore); });
        Engine::CoroutineHandle task = ada->Do([] { return Tutorial::CreateAndRun<ConnectionScreenTutorial>(); });
        ASSERT_TRUE(Run([&] {
            return ada->Do([] {
                auto* d = ZorvikTest::LastDialog();
                return d && d->text() == LocalString::Get(LocalizedStrings::Onboarding_ConnectIntro).value_or("");
            });
        }));
        ada->Do([] {
            EXPECT_FALSE(NetSessions::m_randomMatches()) << "no strangers while the tutorial runs";
            ConnectionScreenUI::Show();
        });
        for (LocalizedStrings tip : {LocalizedStrings::Onboarding_FriendIntro, LocalizedStrings::Onboarding_SearchIntro}) {
            ASSERT_TRUE(Run([&] {
                return ada->Do([&] {
                    return ZorvikTest::DialogWithText(LocalString::Get(tip).value_or("")) != nullptr;
                });
            }));
            if (tip == LocalizedStrings::Onboarding_SearchIntro) during();
            ada->Do([&] {
                EXPECT_TRUE(ZorvikTest::PressDialog(ZorvikTest::DialogWithText(LocalString::Get(tip).value_or("")),
                                                    DialogButtons::next));
            });
        }
        ASSERT_TRUE(Run([&] { return ada->Do([&] { return !task.IsRunning(); }); }));
        ada->Do([&] {
            EXPECT_EQ(NetSessions::m_randomMatches(), randomMatchesBefore);
            EXPECT_EQ(DBPrefs::GetInt(NetSessions::RandomMatchKey, -1), randomMatchesBefore ? 1 : 0)
                << "the stored setting is the user's";
            EXPECT_TRUE(Profile::instance()->HasCompleted(ConnectionScreenTutorial::COMPLETED_KEY));
            ConnectionScreenUI::CloseConnectionScreen();
        });
        Run([] { return false; }, 60);
    }

    SessionApp* ada = nullptr;
    SessionApp* bea = nullptr;
    std::vector<Onboarding::OnboardingState> states;
    Handler<void(const void*, Onboarding::OnboardingStateChange&)> onState{
        HandlerKey(&states, 1),
        [this](const void*, Onboarding::OnboardingStateChange& e) { states.push_back(e.state); }};
};

TEST_F(ConnectionsTutorialAppsTest, ABusyUserStaysUnwatchableThroughTheTutorialAndKeepsHerRandomMatchSetting) {
    ada->Do([] { SystemMenu::SetSystemBusy(true, SystemMenu::BusyReason::UserSet); });
    ASSERT_TRUE(Run([&] { return Suspended(); })) << "busy: nobody watches";

    for (bool before : {false, true}) {
        SCOPED_TRACE(before ? "random matches on" : "random matches off");
        states.clear();
        RunTutorial(before, [&] {
            EXPECT_TRUE(Suspended());
            BeaCannotSpectate();
            BareSocketCannotSpectate();
        });
        EXPECT_EQ(states, (std::vector<Onboarding::OnboardingState>{Onboarding::OnboardingState::StartTutorial,
                                                                     Onboarding::OnboardingState::EndTutorial}));
        // Ada is still busy: the tutorial's end lets go of its own hold only.
        EXPECT_FALSE(Run([&] { return !Suspended(); }, 240)) << "a busy user became spectatable";
        BeaCannotSpectate();
        BareSocketCannotSpectate();
    }

    // The last holder lets go: Ada can be watched again.
    ada->Do([] { SystemMenu::SetSystemBusy(false, SystemMenu::BusyReason::UserSet); });
    EXPECT_TRUE(Run([&] { return !Suspended(); }));

    // A suspension held without the busy state (as the avatar editor's
    // opening routine takes one before the editor marks the user busy): the
    // host still turns the request away, without asking Ada.
    ada->Do([] { NetSession::DisableSpectateForSession(); });
    ASSERT_TRUE(Run([&] { return Suspended(); }));
    BeaCannotSpectate();
    ada->h.ExpectLogged("Spectate request denied: spectating is suspended");
    ada->Do([] { NetSession::EnableSpectateForSession(); });
    EXPECT_TRUE(Run([&] { return !Suspended(); }));
}

}  // namespace
