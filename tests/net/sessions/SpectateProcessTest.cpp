// Private spectating on one client: the outgoing spectate up to its request
// (waiting for a session record it does not have yet, the checks shared with
// joins, one outgoing process at a time), and the host side of a spectate
// request (busy or offline hosts, the limit of a host in permission mode, the
// prompt, cancellations that send no answer). No peer is on the network.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/Analytics.h"
#include "backend/IAnalyticsProvider.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/ExperienceWorld.h"
#include "foundation/LocalString.h"
#include "menus/SystemMenu.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "platform/engine/GameObject.h"
#include "foundation/ProductVersion.h"
#include "support/RuntimeHarness.h"
#include "support/SessionRecords.h"
#include "support/UISounds.h"
#include "net/sessions/SessionUI.h"
#include "support/NotificationDriver.h"

using namespace Zorvik;

namespace {

std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

// The notification with that text on the stack, if it is up.
Notification* Asked(const std::string& text) {
    // Empty slots on the stack are skipped and the whole text must match; the first match wins.
    // The pointer is not owned and is good only while the notification stays on the stack.
    for (const auto& entry : Notifications::instance()->notificationStack)
        if (entry && entry->GetText() == text) return entry.get();
    return nullptr;
}

using SR = NetSession::SpectateResponse;

struct RecordingProvider : IAnalyticsProvider {
    std::vector<std::string> calls;
    void LogScreen(const std::string& screen) override { calls.push_back("screen " + screen); }
    void LogEvent(const std::string& category, const std::string& action, const std::optional<std::string>& label,
                  std::int64_t) override {
        calls.push_back("event " + category + "/" + action + "/" + label.value_or("<none>"));
    }
    void Dispose() override {}
};

// One runtime plays both roles. For the host side, requests are raised directly on the AllSessions
// events and their answers land in vectors owned by the test. For the spectating side,
// SessionConnector is called and its current process, the watch counts, notifications and sounds
// are inspected. Time passes only when a test steps the harness.
class SpectateProcessTest : public ::testing::Test {
protected:
    // Declared ahead of h because the constructor's initialiser passes its path to the harness,
    // and members are initialised in the order of declaration. It is also destroyed after h, so
    // the resources outlast the runtime.
    ZorvikTest::ExperienceResources resources;

    SpectateProcessTest() : h(ZorvikTest::HarnessOptions{.name = "spectate", .resourcesPath = resources.path()}) {
        h.Log().SetCapture(true);
        Analytics::SetProvider(provider);
        ZorvikTest::NotificationDriver::Add();
        ZorvikTest::NotificationDriver::Resume();
        ZorvikTest::AddSystemMenuSounds();
        Engine::GameObject::Create("NetSessions")->AddComponent<NetSessions>();
        Engine::GameObject::Create("SessionConnector")->AddComponent<SessionConnector>();
        // The registry answers which experiences the joiner can enter.
        Engine::GameObject::Create("ExperienceLibrary")->AddComponent<ExperienceLibrary>();
        // One frame runs with all the components in place before a test body begins.
        h.StepFrames(1);
    }

    NetSession* Local() { return NetSessions::LocalSession(); }
    SessionConnector::ClassState& Sets() { return SessionConnector::Class(); }

    // A spectate request for the local session, as the session layer raises it.
    ClientGUID* Spectator(const std::string& name, std::vector<SR>& answers) {
        ClientGUID* client = ClientGUID::MakeNew("spectator-" + name);
        // The response function refers to the caller's vector, which must therefore outlive the
        // request. Tests that leave a request open cancel it before the vector goes out of scope.
        // An empty vector means that no answer was sent, which is different from Deny.
        NetSession::AllSessions().OnSpectateRequest.Raise(
            Local(), "ACCT-" + name, name, client,
            NetSession::SpectateResponseFunc([&answers](SR r) { answers.push_back(r); }));
        return client;
    }
    // A join request for the local session; it stays in its blocking query for 10 s.
    void Joiner(const std::string& name, std::vector<NetSession::JoinResponse>& answers) {
        // As with Spectator, the vector is held by reference and must outlive the request. The
        // number that comes with the response is ignored.
        NetSession::AllSessions().OnJoinRequest.Raise(
            Local(), "ACCT-" + name, name, ClientGUID::MakeNew("joiner-" + name),
            NetSession::JoinResponseFunc(
                [&answers](NetSession::JoinResponse r, std::int32_t) { answers.push_back(r); }));
    }
    // Entries go straight into the map, with no request or answer behind them. Each needs its own
    // client id, since the map is keyed by GetValues() and a repeated key would overwrite an
    // entry: 19 gives WATCH0 to WATCH18.
    void AddSpectators(int n) {
        for (int i = 0; i < n; ++i) {
            NetSession::SpectateMemberInfo s;
            s.m_clientID = ClientGUID::MakeNew("watching-" + std::to_string(i));
            s.m_accountID = "WATCH" + std::to_string(i);
            Local()->m_SpectateMembers[s.m_clientID->GetValues()] = s;
        }
    }
    bool Recorded(const std::string& call) {
        return std::find(provider->calls.begin(), provider->calls.end(), call) != provider->calls.end();
    }

    // Declared before h, so it is destroyed after the runtime, and calls recorded up to then can
    // still be read.
    std::shared_ptr<RecordingProvider> provider = std::make_shared<RecordingProvider>();
    ZorvikTest::RuntimeHarness h;
};

// --- the host side ---

TEST_F(SpectateProcessTest, TheHostAsksRefusesFullOrDeniesByItsStateAndLimit) {
    // The limit applies only with both the allow and the permission flag. The cases below also try
    // each of these two without the other.
    const std::int32_t permission = NetSessions::NoSpectate | NetSessions::AllowSpectate | NetSessions::PermissionSpectate;
    const std::int32_t open = NetSessions::NoSpectate | NetSessions::AllowSpectate;
    struct Case {
        const char* name;
        bool busy;
        bool online;
        std::int32_t flags;
        int spectators;
        int otherJoins;      // join requests waiting in their blocking query
        int otherSpectates;  // spectate requests waiting on their prompt
        std::optional<SR> answer;  // none: the host user is asked
    };
    // The new request counts itself along with the listed spectators and everything still pending.
    // 19 + 1 = 20 is asked; one waiting join or spectate makes 19 + 1 + 1 = 21, which is Full.
    // Without the limit even 25 + 1 + 1 = 27 is asked. Busy and offline hosts deny although their
    // lists are empty.
    const std::vector<Case> cases = {
        {"1 + 19 is within the limit", false, true, permission, 19, 0, 0, std::nullopt},
        {"a pending join makes 21", false, true, permission, 19, 1, 0, SR::Full},
        {"a pending spectate makes 21", false, true, permission, 19, 0, 1, SR::Full},
        {"open spectating has no limit", false, true, open, 25, 1, 0, std::nullopt},
        {"permission without allow has no limit", false, true, NetSessions::PermissionSpectate, 25, 1, 0,
         std::nullopt},
        {"busy", true, true, permission, 0, 0, 0, SR::Deny},
        {"offline", false, false, open, 0, 0, 0, SR::Deny},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The session and flags outlive a case, so each one starts from an empty list and a free,
        // online host. That state is also needed for raising the other requests: a busy or offline
        // host would deny them at once and nothing would be pending.
        Local()->ClearSpectatorList();
        SystemMenu::SetSystemBusy(false, SystemMenu::BusyReason::UserSet);
        NetSessions::m_online(true);
        NetSessions::spectateFlags(c.flags);
        AddSpectators(c.spectators);
        std::vector<NetSession::JoinResponse> joinAnswers;
        std::vector<SR> otherAnswers;
        for (int i = 0; i < c.otherJoins; ++i) Joiner("J" + std::to_string(i), joinAnswers);
        for (int i = 0; i < c.otherSpectates; ++i) Spectator("S" + std::to_string(i), otherAnswers);
        // The state under test is applied only now, after the other requests are in place and just
        // before Bob's.
        SystemMenu::SetSystemBusy(c.busy, SystemMenu::BusyReason::UserSet);
        NetSessions::m_online(c.online);

        // Taken after the other requests, whose spectate prompts are already counted, so that a
        // difference of one can only be Bob's prompt.
        const std::size_t shownBefore = ZorvikTest::NotificationDriver::Shown().size();
        std::vector<SR> answers;
        Spectator("Bob", answers);
        if (c.answer) {
            // Decided at once, without asking the host user.
            EXPECT_EQ(answers, std::vector<SR>{*c.answer});
            EXPECT_EQ(ZorvikTest::NotificationDriver::Shown().size(), shownBefore);
        } else {
            // No answer yet: the decision is left to the host's user, through a prompt with the
            // allow and deny buttons.
            EXPECT_TRUE(answers.empty());
            ASSERT_EQ(ZorvikTest::NotificationDriver::Shown().size(), shownBefore + 1);
            const std::string asked = "Bob " + Text(LocalizedStrings::Notification_WouldLikeToWatch);
            EXPECT_EQ(ZorvikTest::NotificationDriver::Shown().back(), asked);
            Notification* prompt = Asked(asked);
            ASSERT_NE(prompt, nullptr);
            EXPECT_EQ(prompt->response1Text->text, Text(LocalizedStrings::Notifications_Allow));
            EXPECT_EQ(prompt->response2Text->text, Text(LocalizedStrings::Notifications_Deny));
            EXPECT_FLOAT_EQ(prompt->displayTimeout, 30.0f);
        }
        // The others are still waiting, untouched by this decision.
        EXPECT_TRUE(joinAnswers.empty());
        EXPECT_TRUE(otherAnswers.empty());
        // Joins and spectates share this list. Bob adds an entry only when he is asked: the first
        // case gives 0 + 0 + 1 = 1, the pending join case 1 + 0 + 0 = 1, as a refused request is
        // not kept.
        EXPECT_EQ(Sets().m_incomingJoins.size(),
                  static_cast<std::size_t>(c.otherJoins + c.otherSpectates + (c.answer ? 0 : 1)));
        // Empties the list for the next case, and does so while the answer vectors that the
        // pending requests refer to still exist.
        SessionConnector::CancelAllPending();
    }
}

// Button 1 accepts and button 2 denies. Either one removes the request, so a second press finds no
// prompt and adds no answer.
TEST_F(SpectateProcessTest, ThePromptAnswersOnce) {
    for (int button : {1, 2}) {
        SCOPED_TRACE(button);
        std::vector<SR> answers;
        Spectator("Bob", answers);
        // 20 s is within the prompt's 30 s display time, so the button is still there to be
        // pressed.
        h.StepSeconds(20);
        EXPECT_TRUE(answers.empty());
        EXPECT_TRUE(ZorvikTest::NotificationDriver::Select(button));
        EXPECT_EQ(answers, std::vector<SR>{button == 1 ? SR::Accept : SR::Deny});
        EXPECT_TRUE(Sets().m_incomingJoins.empty());
        EXPECT_FALSE(ZorvikTest::NotificationDriver::Select(button)) << "nothing left to answer";
        EXPECT_EQ(answers.size(), 1u);
    }
}

// Time alone never settles this request within the 60 s stepped here; the requester's cancel
// removes it, and even then no answer goes out.
TEST_F(SpectateProcessTest, AnUnansweredRequestStaysWithoutALimitOfItsOwn) {
    std::vector<SR> answers;
    ClientGUID* client = Spectator("Bob", answers);
    // Past the prompt's display time and the join's 35 s: no answer, still held.
    h.StepSeconds(60);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(Sets().m_incomingJoins.size(), 1u);
    // Until the requester gives up.
    NetSession::AllSessions().OnJoinRequestCancel.Raise(Local(), client);
    EXPECT_TRUE(Sets().m_incomingJoins.empty());
    EXPECT_TRUE(answers.empty());
}

// The waiting join does not hold up the two spectates, and their open prompts do not hold up the
// join when its turn comes.
TEST_F(SpectateProcessTest, SpectateRequestsTakeNoJoinSlotAndAreAskedSideBySide) {
    std::vector<NetSession::JoinResponse> joinAnswers;
    Joiner("Jo", joinAnswers);
    std::vector<SR> bob, cy;
    Spectator("Bob", bob);
    Spectator("Cy", cy);
    // Both prompts at once, while the join is still in its blocking query.
    ASSERT_EQ(ZorvikTest::NotificationDriver::Shown().size(), 2u);
    // Prompts appear in the order in which the requests were raised. The join came first but is
    // not among them yet.
    EXPECT_EQ(ZorvikTest::NotificationDriver::Shown()[0], "Bob " + Text(LocalizedStrings::Notification_WouldLikeToWatch));
    EXPECT_EQ(ZorvikTest::NotificationDriver::Shown()[1], "Cy " + Text(LocalizedStrings::Notification_WouldLikeToWatch));
    // And the join reaches its own prompt behind nobody.
    h.StepSeconds(10.5);
    ASSERT_EQ(ZorvikTest::NotificationDriver::Shown().size(), 3u);
    // Unlike the spectate text, the join text is appended to the name without a space in between.
    EXPECT_EQ(ZorvikTest::NotificationDriver::Shown()[2], "Jo" + Text(LocalizedStrings::Notifications_JoinReq));
    SessionConnector::ReportProcesses();
    // The report counts the shared list, so its three "joins" are one join and two spectates.
    h.ExpectLogged("Connector : 3 joins requests received  ");
    SessionConnector::CancelAllPending();
}

// Every way of cancelling must take Bob's prompt down and leave his answers empty. Cy's request
// stands beside it, so that a cancel aimed at one client is tried with another still waiting.
TEST_F(SpectateProcessTest, CancelledSpectateRequestsWithdrawThePromptAndSendNoAnswer) {
    struct Case {
        const char* name;
        std::function<void(ClientGUID*)> cancel;
    };
    const std::vector<Case> cases = {
        {"the host's own join", [](ClientGUID*) { SessionConnector::Join(SessionGUID::MakeNew()); }},
        {"the host's own spectate", [](ClientGUID*) { SessionConnector::Spectate(SessionGUID::MakeNew()); }},
        {"cancel all pending", [](ClientGUID*) { SessionConnector::CancelAllPending(); }},
        {"the requester's cancel",
         [this](ClientGUID* client) { NetSession::AllSessions().OnJoinRequestCancel.Raise(Local(), client); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SR> answers, other;
        ClientGUID* client = Spectator("Bob", answers);
        Spectator("Cy", other);
        // Bob was raised first on an empty list, so his request is at the front. The handle is
        // copied before the cancel, which may remove the entry it is read from.
        const auto prompt = Sets().m_incomingJoins.front()->notification;
        c.cancel(client);
        EXPECT_FALSE(SessionUI::IsShowing(prompt)) << "withdrawn";
        EXPECT_EQ(Asked("Bob " + Text(LocalizedStrings::Notification_WouldLikeToWatch)), nullptr);
        EXPECT_TRUE(answers.empty());
        // The first call clears whatever the case left, Cy's request at least after the
        // requester's cancel. The second finds nothing pending and must not cancel a finished
        // process again, which the log check after the loop would reveal.
        SessionConnector::CancelAllPending();
        SessionConnector::CancelAllPending();
        EXPECT_TRUE(other.empty());
        EXPECT_TRUE(Sets().m_incomingJoins.empty());
    }
    h.ExpectNotLogged("Trying to cancel a join process which has already finished");
}

// --- the spectating side ---

TEST_F(SpectateProcessTest, SpectatingAnUnknownSessionWaitsTenSecondsForItsRecord) {
    // The id is new, so no record of it exists and the process has to wait.
    SessionGUID* id = SessionGUID::MakeNew();
    SessionConnector::Spectate(id);
    ASSERT_NE(Sets().m_currentJoinProcess, nullptr);
    h.ExpectNotLogged("Trying to join session ID " + id->ToString() + ", but client hasn't received the session info");
    // The process watches the session so that its record can arrive. The watch must be released
    // however the process ends, which the count of 0 below checks.
    EXPECT_EQ(NetSessions::WatchCount(id), 1);
    EXPECT_EQ(ZorvikTest::LoopingUISound(), ZorvikTest::UISoundName(Zorvik::UISound::waiting));
    // The attempt is recorded at the start, before it is known whether the session can be found.
    EXPECT_TRUE(Recorded("event JoinUser/Attempted/<none>"));
    // 9.5 s leaves the process waiting in silence. Another second makes 10.5 s, past the limit of
    // ten, and it gives up with one notification.
    h.StepSeconds(9.5);
    EXPECT_NE(Sets().m_currentJoinProcess, nullptr);
    EXPECT_TRUE(ZorvikTest::NotificationDriver::Shown().empty());
    h.StepSeconds(1);
    EXPECT_EQ(Sets().m_currentJoinProcess, nullptr);
    EXPECT_EQ(ZorvikTest::NotificationDriver::Shown(), std::vector<std::string>{Text(LocalizedStrings::Notifications_JoinFailedNoUser)});
    h.ExpectLogged("Couldn't find info for session " + id->ToString());
    EXPECT_EQ(NetSessions::WatchCount(id), 0);
    EXPECT_EQ(ZorvikTest::LoopingUISound(), "");
}

// The record comes 5 s into the ten, so the wait ends by finding it and not by its limit.
TEST_F(SpectateProcessTest, ARecordArrivingWhileWaitingLetsTheSpectateGoOnToItsRequest) {
    SessionGUID* id = SessionGUID::MakeNew();
    SessionConnector::Spectate(id);
    h.StepSeconds(5);
    NetSessions::AddSession(ZorvikTest::OtherHostsSession(id));
    // Only 5.5 s have passed, so the end cannot be the timeout. The text confirms it: JoinFailed,
    // where a record that never came gives JoinFailedNoUser.
    h.StepSeconds(0.5);
    // The record is found and checked; this client (without an account) cannot send the request.
    EXPECT_EQ(Sets().m_currentJoinProcess, nullptr);
    EXPECT_EQ(ZorvikTest::NotificationDriver::Shown(), std::vector<std::string>{Text(LocalizedStrings::Notifications_JoinFailed)});
    EXPECT_EQ(ZorvikTest::CountUISound(Zorvik::UISound::failure), 1);
    EXPECT_EQ(ZorvikTest::LastUISound(), ZorvikTest::UISoundName(Zorvik::UISound::failure));
    // A failure after the record was found must clean up as well: the watch is released and the
    // waiting flag is off.
    EXPECT_EQ(NetSessions::WatchCount(id), 0);
    EXPECT_FALSE(NetClient::update().isWaitingToJoin);
}

// No frame is stepped: the process is already over when Spectate returns. The user is told at once
// that the user can't be found, and no waiting sound is left looping.
TEST_F(SpectateProcessTest, ANullSessionCannotBeFound) {
    SessionConnector::Spectate(nullptr);
    EXPECT_EQ(Sets().m_currentJoinProcess, nullptr);
    EXPECT_EQ(ZorvikTest::NotificationDriver::Shown(), std::vector<std::string>{Text(LocalizedStrings::Notifications_CantFindUser)});
    EXPECT_EQ(ZorvikTest::LoopingUISound(), "");
}

TEST_F(SpectateProcessTest, SpectateAndJoinShareTheOneOutgoingProcess) {
    SessionGUID* first = SessionGUID::MakeNew();
    SessionGUID* second = SessionGUID::MakeNew();
    SessionConnector::Spectate(first);
    // Kept so that its finished flag can still be read once m_currentJoinProcess has moved on to
    // the next process.
    auto spectating = Sets().m_currentJoinProcess;
    SessionConnector::Spectate(second);
    // Starting another spectate finishes the first and moves the watch with it: the old session
    // falls to 0 and the new one has 1. A watch left on the first would never be released by the
    // process that replaced it.
    EXPECT_TRUE(spectating->finished);
    EXPECT_EQ(NetSessions::WatchCount(first), 0);
    EXPECT_EQ(NetSessions::WatchCount(second), 1);
    auto again = Sets().m_currentJoinProcess;
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, spectating);

    // A join of a known session ends the spectate before it starts.
    SessionGUID* known = SessionGUID::MakeNew();
    NetSessions::AddSession(ZorvikTest::OtherHostsSession(known));
    SessionConnector::Join(known);
    EXPECT_TRUE(again->finished);
    EXPECT_EQ(NetSessions::WatchCount(second), 0);
    // Longer than the ten seconds a spectate waits for its record. If a cancelled one were still
    // running, its JoinFailedNoUser would show up next to the join's own message.
    h.StepSeconds(11);
    // Only the join's own outcome is told; the cancelled spectate says nothing.
    EXPECT_EQ(ZorvikTest::NotificationDriver::Shown(), std::vector<std::string>{Text(LocalizedStrings::Notifications_JoinFailed)});
}

}  // namespace
