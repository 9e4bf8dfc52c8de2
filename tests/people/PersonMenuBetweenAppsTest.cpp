// The person menu between three signed-in apps on a relay on loopback and
// the backend stand-in, each choice taken as the user takes it: select the
// person's bubble on the connections screen, pick the choice, answer the
// question. Ada joins Ben's session; Ben, the host, kicks Cy and makes Ada
// host; Ada invites Cy. An invite below the session's minimum version and a
// join without headphones when the build requires them are refused before
// anything is sent. A friends-only host is watched by a friend only, who ends
// up as its spectator, and a suspended one not at all. Befriending a stranger
// offers a first message.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ConnectionScreenGlobals.h"
#include "backend/AccountSync.h"
#include "backend/Features.h"
#include "backend/ServerEvents.h"
#include "backend/ServerUtils.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "people/ConnectionScreenBubbleView.h"
#include "people/ConnectionScreenPersonMenu.h"
#include "people/ConnectionScreenPersonViews.h"
#include "people/ConnectionScreenUI.h"
#include "people/FriendRequests.h"
#include "people/Friends.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/input/TouchScreenKeyboard.h"
#include "standin/StandInPeople.h"
#include "standin/StandInProfiles.h"
#include "standin/StandInReports.h"
#include "support/DialogAnswers.h"
#include "support/SessionApp.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/FlatKeyboard.h"
#include "ui/panes/UIStack.h"
#include "voice/DetectHeadphones.h"

namespace {

using ZorvikTest::SessionApp;
using L = Zorvik::LocalizedStrings;

// An id without a localized string gives an empty text, so a lookup by label simply fails to match
// instead of throwing.
std::string Text(Zorvik::LocalizedStrings id) { return Zorvik::LocalString::Get(id).value_or(std::string()); }

// Order matters to the helpers. Features comes before Add, because Add copies the feature list as
// it stands at that moment. Befriend and Suggest come after AllOnline, because they dereference
// the session ids of the apps. Select comes before Choose, because Choose works on whatever menu
// is open.
class PersonMenuBetweenAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    // Signed in with the friends lists and the first-time tutorials seen.
    // The backend's features document of every account of the test.
    void Features(std::vector<Zorvik::Feature> features) {
        // Kept for the apps added later. An app that was added before this call keeps the list it
        // was given.
        m_features = features;
        nlohmann::json names = nlohmann::json::array();
        for (auto f : features) names.push_back(Zorvik::Features::NameOf(f));
        backend.Area<ZorvikTest::StandInProfiles>().SetDefaultFeatures(nlohmann::json{{"features", names}}.dump());
    }
    SessionApp& Add(const char* name) {
        // A local copy, so that the build callback captures the list by value and does not reach
        // back into the fixture.
        const std::vector<Zorvik::Feature> features = m_features;
        ZorvikTest::SessionAppOptions o;
        o.profile = {{"completed", {{"onboarding", true}, {"ParloIntro", true}, {"OrbiqIntro", true}}}};
        o.build = [features] {
            ZorvikTest::LendScreenGlobals();
            ZorvikTest::AddDialogHost();
            auto* go = Engine::GameObject::Create("People");
            // The components sit on an object that is kept across scene loads, so they outlive a
            // change of experience.
            Engine::Object::DontDestroyOnLoad(go);
            go->AddComponent<Zorvik::AccountSync>();
            go->AddComponent<Zorvik::ServerEvents>();
            go->AddComponent<Zorvik::FriendRequests>();
            // Set from the same list as the backend's document, so that the app and the backend
            // agree on the features from the start.
            go->AddComponent<Zorvik::Features>()->enabledFeatures =
                std::set<Zorvik::Feature>(features.begin(), features.end());
        };
        SessionApp& m = AddApp(name, std::move(o));
        people().SetName(m.account, name);
        return m;
    }
    std::vector<Zorvik::Feature> m_features;
    ZorvikTest::StandInPeople& people() { return backend.Area<ZorvikTest::StandInPeople>(); }
    static std::string ClientText(const SessionApp& m) { return Zorvik::ServerUtils::ToBase64URL(SessionApp::Id(m)->Bytes()); }
    // A relation is stored for one direction, so both are written to make each the other's friend.
    // The clients are those of the running apps, so this has to follow their sign-in.
    void Befriend(SessionApp& a, SessionApp& b) {
        people().SetRelation(a.account, b.account, "FRIEND", 0);
        people().SetRelation(b.account, a.account, "FRIEND", 0);
        people().SetClient(a.account, ClientText(a));
        people().SetClient(b.account, ClientText(b));
    }
    // The backend suggests these people to m (with their clients).
    void Suggest(SessionApp& m, std::vector<SessionApp*> others) {
        // One way only: m is told about the others, and they are told nothing about m. This gives
        // a person a bubble on m's screen without making them a friend.
        nlohmann::json list = nlohmann::json::array();
        for (SessionApp* o : others) list.push_back({{"id", o->account}, {"name", o->name}, {"clientID", ClientText(*o)}});
        backend.SetDocument("/user/" + m.account + "/friends/suggested", nlohmann::json{{"suggested", list}}.dump());
    }
    // Takes no app and reads the screen of the current one, so it belongs inside m.Do, as do Menu
    // and Shown below. Null means that the screen or its bubbles are not there yet, which the
    // waiting callers treat as "try again next frame".
    static Zorvik::ConnectionScreenBubbleView* Bubbles() {
        Zorvik::ConnectionScreenUI* root = Zorvik::ConnectionScreenUI::Open();
        return root && root->m_bubblesView ? root->m_bubblesView->GetComponent<Zorvik::ConnectionScreenBubbleView>()
                                           : nullptr;
    }
    static Zorvik::ConnectionScreenPersonMenu* Menu() {
        auto* view = Bubbles();
        return view && view->m_connectionScreenViews ? view->m_connectionScreenViews->m_menu.get() : nullptr;
    }
    // Skips an entry that has no bubble or no person yet, so a caller may use both on a non-null
    // result without checking them.
    static std::shared_ptr<Zorvik::PersonView> Shown(const std::string& account) {
        auto* view = Bubbles();
        if (!view || !view->m_connectionScreenViews) return nullptr;
        for (const auto& v : view->m_connectionScreenViews->currentViews)
            if (v->id == account && v->bubbleNode && v->person) return v;
        return nullptr;
    }
    void OpenScreen(SessionApp& m) {
        m.Do([] { Zorvik::ConnectionScreenUI::Show(); });
    }
    // Waits until m's screen shows the person online (and in a session when
    // asked), selects the bubble and waits for the menu on them; its choices.
    std::vector<std::string> Select(SessionApp& m, const SessionApp& who, bool inSession = true) {
        // With inSession false, being online is enough, which suits adding a friend. Otherwise the
        // person must also carry a session GUID, since the choices about sessions need one. The
        // limit is 3600 frames.
        EXPECT_TRUE(Run([&] {
            return m.Do([&] {
                auto v = Shown(who.account);
                return v && v->person->isOnline && (!inSession || v->person->sessionGUID.has_value());
            });
        }, 60 * 60)) << m.name << " never showed " << who.name;
        // The view is looked up again instead of being kept from the wait, as the list belongs to
        // the screen and may be rebuilt. A failed ASSERT here leaves only the lambda, so the wait
        // below still runs.
        m.Do([&] {
            auto v = Shown(who.account);
            ASSERT_TRUE(v && v->bubbleNode->GetAction());
            v->bubbleNode->GetAction()(v->bubbleNode.get());
        });
        // An open menu is not enough: it may still be on the person selected before, as when Ben
        // goes from Cy to Ada. So the account is compared as well.
        EXPECT_TRUE(Run([&] {
            return m.Do([&] {
                auto* menu = Menu();
                return menu && menu->currentPerson() && menu->currentPerson()->accountID == who.account;
            });
        }, 60 * 5)) << m.name << "'s menu never opened on " << who.name;
        // The labels are copied out as strings, so the caller's list stays valid after the menu
        // changes or closes. It is a snapshot; Choose searches the live choices again.
        return m.Do([] {
            std::vector<std::string> labels;
            if (auto* menu = Menu())
                for (const auto& c : menu->choices()) labels.push_back(c.label);
            return labels;
        });
    }
    // Acts on the open menu without checking whose it is, so Select must have put it on the right
    // person. A missing label is recorded as a failure, but the test continues.
    void Choose(SessionApp& m, L label) {
        m.Do([&] {
            auto* menu = Menu();
            ASSERT_NE(menu, nullptr);
            for (const auto& c : menu->choices())
                if (c.label == Text(label)) {
                    // A copy: the choice may close the menu that holds it.
                    auto action = c.action;
                    action();
                    // Leaves at once, because the loop walks over choices that may have gone with
                    // the menu.
                    return;
                }
            ADD_FAILURE() << m.name << ": no choice " << Text(label);
        });
    }
    // Waits for the open dialog with exactly that text and presses the button.
    bool Press(SessionApp& m, const std::string& text, Zorvik::DialogButtons button = Zorvik::DialogButtons::yes) {
        // The press is part of the condition: it is tried until PressDialog reports success, and
        // that ends the wait. The dialog may therefore open some frames after the choice. After
        // 300 frames without success the result is false.
        return Run([&] {
            return m.Do([&] { return ZorvikTest::PressDialog(ZorvikTest::DialogWithText(text), button); });
        }, 60 * 5);
    }
    std::vector<std::string> DialogTexts(SessionApp& m) {
        return m.Do([] {
            std::vector<std::string> texts;
            for (auto* d : ZorvikTest::OpenDialogs()) texts.push_back(d->text());
            return texts;
        });
    }
    // The host index and members of m's active session (a host change may
    // give the session a new id).
    static std::int32_t HostIndex(SessionApp& m) {
        // Without an active session this gives -1, so a caller comparing it with a member's index
        // must first know that the index is not -1 too.
        return m.Do([&] {
            const Zorvik::NetSession* s = Zorvik::NetObjects::ActiveSession();
            return s ? s->info.m_hostClientIndex : -1;
        });
    }
    // Looks at the session m is in now, whoever hosts it, so it still works after the host has
    // changed.
    static bool InActive(SessionApp& m, const SessionApp& who) {
        return m.Do([&] {
            const Zorvik::NetSession* s = Zorvik::NetObjects::ActiveSession();
            return s && s->GetMember(SessionApp::Id(who)) != nullptr;
        });
    }
    // The index of who in the host's session, as m's app knows it. It is -1 both when m does not
    // know the session and when who is not a member of it.
    static std::int32_t IndexIn(SessionApp& m, const SessionApp& host, const SessionApp& who) {
        return m.Do([&] {
            const Zorvik::NetSession* s = Zorvik::NetSessions::GetSessionInfo(SessionApp::Session(host));
            const auto* member = s ? s->GetMember(SessionApp::Id(who)) : nullptr;
            return member ? member->m_clientIndex : -1;
        });
    }
    bool RunFor(int frames) {
        // The condition turns true on check frames + 1, and the limit of frames + 2 lies just
        // beyond it. RunFor(30) thus ends at check 31 of at most 32, by its own count and not by
        // running out of time.
        int n = 0;
        Run([&] { return ++n > frames; }, frames + 2);
        return true;
    }
    static bool Logged(SessionApp& m, const std::string& head, const std::string& part) {
        const auto lines = m.h.Messages();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            // Searching backwards from position 0 can match only at the start, so head must open
            // the line. An empty part is found in any line, which leaves head as the sole test.
            return l.rfind(head, 0) == 0 && l.find(part) != std::string::npos;
        });
    }
    std::size_t BackendEvents(const SessionApp& m, const std::string& name, const std::string& bodyPart) {
        const auto events = backend.Area<ZorvikTest::StandInReports>().Analytics();
        return static_cast<std::size_t>(std::count_if(events.begin(), events.end(), [&](const auto& e) {
            // The account and the event name must match exactly, while bodyPart may stand anywhere
            // in the body.
            return e.accountId == m.account && e.event == name && e.body.find(bodyPart) != std::string::npos;
        }));
    }
};

// One continuous story in which each step needs the one before: Cy must be seated to be kicked,
// Ada must be seated to become host, and Ada must be host before Ben's forged calls mean anything.
TEST_F(PersonMenuBetweenAppsTest, JoinFromTheMenuThenTheHostKicksAndHandsOverAndTheNewHostInvites) {
    auto& ada = Add("Ada");
    auto& ben = Add("Ben");
    auto& cy = Add("Cy");
    ASSERT_TRUE(AllOnline());
    Befriend(ada, ben);
    // Cy is suggested to both and is a friend of neither, so kicking and inviting him are tried on
    // a stranger.
    Suggest(ben, {&cy});
    Suggest(ada, {&cy});
    // A fatal failure inside the helper would return from the helper alone; this macro stops the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(JoinAccepted(cy, ben));
    ASSERT_TRUE(Run([&] { return MemberOf(ben, ben, cy); }));

    // Ada joins Ben from his bubble.
    OpenScreen(ada);
    ASSERT_TRUE(Run([&] { return Knows(ada, ben); }));
    const auto adaSees = Select(ada, ben);
    ASSERT_FALSE(adaSees.empty());
    EXPECT_EQ(adaSees.front(), Text(L::Connections_Join));
    Choose(ada, L::Connections_Join);
    ASSERT_TRUE(Press(ada, Text(L::Connections_Join) + " Ben?"));
    EXPECT_TRUE(Logged(ada, "Attempting to join Ben (ID: " + ben.account + ") with session ID ", ""));
    // Ada's yes only asks. Ben has to answer in his own app before either app lists her as a
    // member.
    ASSERT_NO_FATAL_FAILURE(Answer(ben, 1));
    ASSERT_TRUE(Run([&] { return MemberOf(ben, ben, ada) && MemberOf(ada, ben, ada); }));

    // Ben, the host, kicks Cy from the menu.
    OpenScreen(ben);
    const auto benSeesCy = Select(ben, cy);
    EXPECT_EQ(std::count(benSeesCy.begin(), benSeesCy.end(), Text(L::Connections_Join)), 0) << "Cy is in our session";
    ASSERT_NE(std::find(benSeesCy.begin(), benSeesCy.end(), Text(L::Connections_Kick)), benSeesCy.end());
    Choose(ben, L::Connections_Kick);
    ASSERT_TRUE(Press(ben, Text(L::Connections_Kick) + " Cy?"));
    // Checked in Ada's app too, as the kick has to reach the other members and not just the host
    // who gave it.
    ASSERT_TRUE(Run([&] { return !MemberOf(ben, ben, cy) && !MemberOf(ada, ben, cy); }));

    // And makes Ada host.
    RunFor(30);
    // Ben's screen was not opened again after the kick, so this moves the selection from Cy to
    // Ada.
    const auto benSeesAda = Select(ben, ada);
    ASSERT_NE(std::find(benSeesAda.begin(), benSeesAda.end(), Text(L::Connections_MakeHost)), benSeesAda.end());
    Choose(ben, L::Connections_MakeHost);
    ASSERT_TRUE(Press(ben, Text(L::Connections_Make) + " Ada " + Text(L::Connections_Host) + "?"));
    const std::int32_t adaIndex = IndexIn(ben, ben, ada);
    // Guards the wait below. With an index of -1, two apps without a session would also report -1
    // and the comparison would hold.
    ASSERT_GE(adaIndex, 0);
    ASSERT_TRUE(Run([&] { return HostIndex(ben) == adaIndex && HostIndex(ada) == adaIndex; }));

    // Ben, no longer host, is offered neither on Ada; his forged kick and
    // host change move nobody.
    RunFor(30);
    const auto benNow = Select(ben, ada);
    EXPECT_EQ(std::count(benNow.begin(), benNow.end(), Text(L::Connections_Kick)), 0);
    EXPECT_EQ(std::count(benNow.begin(), benNow.end(), Text(L::Connections_MakeHost)), 0);
    // Calls the session directly and so goes round the menu, which no longer offers these choices.
    // What is tested is that the session itself does not give way.
    ben.Do([&] {
        Zorvik::NetSession* s = Zorvik::NetObjects::ActiveSession();
        ASSERT_NE(s, nullptr);
        s->ForceClientLeave(SessionApp::Id(ada), Zorvik::NetSession::ForceLeaveReason::ManualKick);
        s->MakeHost(SessionApp::Id(ben));
    });
    // Time for the forged messages to arrive. Checked at once, an unchanged session would prove
    // nothing.
    RunFor(120);
    // Both apps are asked, since a forged kick could take effect in one app's member list and not
    // in the other's.
    EXPECT_TRUE(InActive(ada, ben) && InActive(ben, ada));
    EXPECT_EQ(HostIndex(ada), adaIndex);
    EXPECT_EQ(HostIndex(ben), adaIndex);
    ben.Do([] { Zorvik::UIStack::instance()->Pop(); });

    // Ada, host now, invites Cy; Cy's app is asked. (Her join closed her screen.)
    RunFor(30);
    OpenScreen(ada);
    const auto adaSeesCy = Select(ada, cy);
    ASSERT_NE(std::find(adaSeesCy.begin(), adaSeesCy.end(), Text(L::Connections_Invite)), adaSeesCy.end());
    Choose(ada, L::Connections_Invite);
    ASSERT_TRUE(Press(ada, Text(L::Connections_Invite) + " Cy?"));
    // Judged by what arrives in Cy's app, not by Ada's app having tried to send.
    ASSERT_TRUE(Run([&] {
        return cy.Do([] { return !Zorvik::SessionConnector::Class().m_incomingInvites.empty(); });
    })) << "Cy's app never got the invite";
}

TEST_F(PersonMenuBetweenAppsTest, AnOldClientIsNotInvitedAndNoHeadphonesStopsAJoinWhenTheBuildRequiresThem) {
    // Has to come before Add, which hands this list to the apps.
    Features({Zorvik::Feature::ForceHeadsetRequired});
    auto& ada = Add("Ada");
    auto& ben = Add("Ben");
    ASSERT_TRUE(AllOnline());
    Befriend(ada, ben);
    // Ada's session takes no client older than 99.
    ada.Do([] { Zorvik::NetObjects::ActiveSession()->info.m_sessionMinProductVersion = std::string("99.0"); });
    OpenScreen(ada);
    const auto choices = Select(ada, ben);
    ASSERT_NE(std::find(choices.begin(), choices.end(), Text(L::Connections_Invite)), choices.end());
    Choose(ada, L::Connections_Invite);
    ASSERT_TRUE(Press(ada, Text(L::Connections_Invite) + " Ben?"));
    ASSERT_TRUE(Run([&] {
        const auto notes = ada.Notes();
        // The name and version are joined on without spaces, so any spacing around "Ben" and
        // "99.0" has to come from the localized strings.
        const std::string expected =
            Text(L::Notifications_CantInvite) + "Ben" + Text(L::Notifications_RequireVersion) + "99.0";
        return std::find(notes.begin(), notes.end(), expected) != notes.end();
    }, 60 * 3));
    // Gives a wrongly sent invite time to show up before both ends are checked: no invite process
    // at Ada, no incoming invite at Ben.
    RunFor(120);
    EXPECT_TRUE(ada.Do([] { return Zorvik::SessionConnector::Class().m_currentInviteProcesses.empty(); }));
    EXPECT_TRUE(ben.Do([] { return Zorvik::SessionConnector::Class().m_incomingInvites.empty(); }));

    // No headphones: join shows only the microphone notice.
    ada.Do([] { Zorvik::DetectHeadphones::SetHeadphonesConnected(false); });
    // There is no new Select, so this relies on the menu still being on Ben after the refused
    // invite.
    Choose(ada, L::Connections_Join);
    RunFor(10);
    // Compares the whole list of open dialogs, so a join question shown next to the notice would
    // fail here.
    EXPECT_EQ(DialogTexts(ada), std::vector<std::string>{Text(L::Connections_ConnectMicrophone)});
    // The event travels to the backend on its own time, hence the wait. Requiring a count of
    // exactly 1 means that two events seen together would not pass.
    ASSERT_TRUE(Run([&] { return BackendEvents(ada, "JoinUserFailed", "UserMic") == 1; }, 60 * 10));
    EXPECT_TRUE(ada.Do([] { return !Zorvik::SessionConnector::Class().m_currentJoinProcess; }));
    EXPECT_FALSE(ben.OpenPrompt());
}

TEST_F(PersonMenuBetweenAppsTest, AFriendsOnlyHostIsSpectatedByAFriendOnlyAndASuspendedOneNotAtAll) {
    Features({Zorvik::Feature::Spectate, Zorvik::Feature::Orbiq2});
    auto& ada = Add("Ada");
    auto& ben = Add("Ben");
    auto& cy = Add("Cy");
    ASSERT_TRUE(AllOnline());
    Befriend(ada, ben);
    Suggest(cy, {&ben});
    ben.Do([] {
        // The mode is a set of bit flags joined with |. Other apps read it from the "Spectate"
        // value of the announced session, so the announce is triggered right after the change.
        Zorvik::NetSessions::m_spectableMode(Zorvik::NetSessions::AllowSpectate | Zorvik::NetSessions::FriendsOnly);
        Zorvik::NetSessions::TriggerAnnounceSend();
    });

    OpenScreen(cy);
    // Cy waits until Ben's session says who may watch.
    ASSERT_TRUE(Run([&] {
        // Waits for exactly these two flags in Cy's copy of the session. Without this, a missing
        // choice below could just mean that the announce had not arrived.
        return cy.Do([&] {
            auto v = Shown(ben.account);
            const Zorvik::NetSession* s = Zorvik::NetSessions::GetSessionInfo(SessionApp::Session(ben));
            return v && s && Zorvik::NetSession::PayloadInt(s->info, "Spectate").value_or(0) ==
                                 (Zorvik::NetSessions::AllowSpectate | Zorvik::NetSessions::FriendsOnly);
        });
    }, 60 * 60));
    const auto stranger = Select(cy, ben);
    EXPECT_EQ(std::count(stranger.begin(), stranger.end(), Text(L::Connections_Spectate)), 0);

    OpenScreen(ada);
    ASSERT_TRUE(Run([&] {
        // Select waits for the person to be online and in a session, not for the right to watch,
        // so that is awaited here first.
        return ada.Do([&] {
            auto v = Shown(ben.account);
            return v && v->person->IsSpectable(nullptr);
        });
    }, 60 * 60));
    // Suspended after Ada's menu is open: the choice is there, the watch is not.
    const auto beforeSuspend = Select(ada, ben);
    ASSERT_NE(std::find(beforeSuspend.begin(), beforeSuspend.end(), Text(L::Connections_Spectate)),
              beforeSuspend.end());
    ben.Do([] {
        Zorvik::NetSessions::m_spectableMode(Zorvik::NetSessions::AllowSpectate | Zorvik::NetSessions::FriendsOnly |
                                             Zorvik::NetSessions::Suspended);
        Zorvik::NetSessions::TriggerAnnounceSend();
    });
    ASSERT_TRUE(Run([&] {
        // The new flag must have reached Ada's app before she chooses, or her choice would be
        // judged by the old announce. One bit is tested here, whatever the others are.
        return ada.Do([&] {
            const Zorvik::NetSession* s = Zorvik::NetSessions::GetSessionInfo(SessionApp::Session(ben));
            return s && (Zorvik::NetSession::PayloadInt(s->info, "Spectate").value_or(0) & Zorvik::NetSessions::Suspended);
        });
    }));
    Choose(ada, L::Connections_Spectate);
    ASSERT_TRUE(Run([&] {
        const auto notes = ada.Notes();
        return std::find(notes.begin(), notes.end(), Text(L::Notifications_CantSpectate)) != notes.end();
    }, 60 * 3));
    // Leaves time for a switch that should not happen; the log, the spectator flag and the active
    // session are then checked separately.
    RunFor(120);
    EXPECT_FALSE(Logged(ada, "ExperienceSession loading experience", "")) << "no switch to a suspended session";
    EXPECT_FALSE(ada.Do([] { return Zorvik::ExperienceSession::GetIsSpectator(); }));
    EXPECT_NE(ada.Do([] { return Zorvik::NetObjects::ActiveSession(); }),
              ada.Do([&] { return Zorvik::NetSessions::GetSessionInfo(SessionApp::Session(ben)); }));

    // Not suspended any more: Ada watches.
    ben.Do([] {
        Zorvik::NetSessions::m_spectableMode(Zorvik::NetSessions::AllowSpectate | Zorvik::NetSessions::FriendsOnly);
        Zorvik::NetSessions::TriggerAnnounceSend();
    });
    OpenScreen(ada);
    // Ada's app may still hold the suspended announce, so she waits until Ben counts as watchable
    // again.
    ASSERT_TRUE(Run([&] {
        return ada.Do([&] {
            auto v = Shown(ben.account);
            return v && v->person->IsSpectable(nullptr);
        });
    }, 60 * 60));
    const auto friendSees = Select(ada, ben);
    ASSERT_NE(std::find(friendSees.begin(), friendSees.end(), Text(L::Connections_Spectate)), friendSees.end());
    Choose(ada, L::Connections_Spectate);
    // The choice hands Ben's session to the session switch, which loads his
    // experience and attaches Ada there as its spectator, not as a member.
    ASSERT_TRUE(Run([&] { return Logged(ada, "ExperienceSession loading experience Lounge on join", ""); }, 60 * 10))
        << "Ada's switch to Ben's session never started";
    // All of this must hold in the same frame: the layer and the experience session both say
    // spectator, and the active session is the very object her app keeps for Ben's session.
    ASSERT_TRUE(Run([&] {
        return ada.Do([&] {
            const Zorvik::NetSession* active = Zorvik::NetObjects::ActiveSession();
            return ada.layer->IsSpectator() && Zorvik::ExperienceSession::GetIsSpectator() && active &&
                   active == Zorvik::NetSessions::GetSessionInfo(SessionApp::Session(ben));
        });
    }, 60 * 30)) << "Ada never watched Ben's session";
    EXPECT_FALSE(ada.h.LogContains("ClientSwitchSession join failed - dropping back to local session"));
    // Ben counts one watcher, from her pings, and seats no one new.
    ASSERT_TRUE(Run([&] {
        return ben.Do([] { return Zorvik::NetSessions::LocalSession()->GetSpectatorCount() == 1; });
    }, 60 * 30)) << "Ben never counted Ada as a spectator";
    // Watching and membership are separate: Ada is counted by GetSpectatorCount above but must be
    // missing from the member list, in Ben's app here and in her own below.
    EXPECT_FALSE(ben.Do([&] { return Zorvik::NetSessions::LocalSession()->GetMember(SessionApp::Id(ada)) != nullptr; }));
    EXPECT_FALSE(InActive(ada, ada)) << "a spectator takes no seat";
    // Ben's mode changed several times with Cy's screen open, and none of it may have made the
    // stranger a spectator.
    EXPECT_FALSE(cy.Do([&] { return cy.layer->IsSpectator(); }));
}

TEST_F(PersonMenuBetweenAppsTest, AddFriendAsksOffersAMessageAndPutsTheRequestWithIt) {
    Features({Zorvik::Feature::Messaging});
    auto& ada = Add("Ada");
    auto& cy = Add("Cy");
    ASSERT_TRUE(AllOnline());
    Suggest(ada, {&cy});
    OpenScreen(ada);
    // False, because adding a friend does not depend on the person's session.
    const auto choices = Select(ada, cy, false);
    ASSERT_NE(std::find(choices.begin(), choices.end(), Text(L::Connections_AddFriend)), choices.end());
    Choose(ada, L::Connections_AddFriend);
    RunFor(30);
    EXPECT_FALSE(people().Relation(ada.account, cy.account).has_value()) << "nothing before the answers";
    ASSERT_TRUE(Press(ada, Text(L::Connections_Friend) + " Cy?"));
    // The second question follows the yes to the first. Its text has a line break right after the
    // name, and DialogWithText is given the exact string.
    ASSERT_TRUE(Press(ada, Text(L::Connections_SendRequest1) + "Cy\n" + Text(L::Connections_SendRequest2)));
    ASSERT_TRUE(Run([&] { return ada.Do([] { return Zorvik::FlatKeyboard::IsActive(); }); }, 60 * 5));
    ada.Do([] {
        Zorvik::FlatKeyboard* k = Zorvik::FlatKeyboard::Current();
        ASSERT_NE(k, nullptr);
        // The keyboard has two forms. If there is a 2D one, the text is typed there and it is
        // finished as Done; otherwise the text is set on the pane and confirmed with its enter
        // key.
        if (k->keyboard2D) {
            k->keyboard2D->Type("Hello Cy");
            k->keyboard2D->Finish(Engine::TouchScreenKeyboard::Status::Done);
        } else {
            k->InputString = "Hello Cy";
            k->OnKeyEnter();
        }
    });
    ASSERT_TRUE(Run([&] {
        return people().Relation(ada.account, cy.account) == std::optional<std::string>("REQUESTED");
    }, 60 * 20));
    // Waited for separately, as the relation and the message need not show up in the same frame.
    // The thread belongs to both accounts, so the sender is checked along with the text.
    ASSERT_TRUE(Run([&] {
        const auto messages = people().Messages(ZorvikTest::StandInPeople::ThreadOf(ada.account, cy.account));
        return std::any_of(messages.begin(), messages.end(),
                           [&](const auto& m) { return m.from == ada.account && m.text == "Hello Cy"; });
    }, 60 * 20)) << "the first message never reached the stand-in";
}

}  // namespace
