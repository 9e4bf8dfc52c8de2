// Three signed-in apps on one relay and the backend stand-in: a friend
// request with its first message, answered in the dialog, and presence that
// only the client holding an account can give it.

#include <gtest/gtest.h>

#include <string>

#include "backend/AccountSync.h"
#include "backend/ServerEvents.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/KeyExchange.h"
#include "people/FriendRequests.h"
#include "people/FriendUser.h"
#include "people/Friends.h"
#include "people/MessageHandler.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "standin/StandInPeople.h"
#include "support/DialogAnswers.h"
#include "support/SessionApp.h"

namespace {

using Zorvik::Friends;
using ZorvikTest::SessionApp;

class FriendsBetweenAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    // With the key exchange, the account sync (which publishes the verified
    // address), the event stream, messaging and the friend requests.
    static ZorvikTest::SessionAppOptions People() {
        ZorvikTest::SessionAppOptions o;
        o.talk = true;
        o.build = [] {
            auto* go = Engine::GameObject::Create("People");
            Engine::Object::DontDestroyOnLoad(go);
            go->AddComponent<Zorvik::AccountSync>();
            go->AddComponent<Zorvik::ServerEvents>();
            go->AddComponent<Zorvik::MessageHandler>();
            go->AddComponent<Zorvik::FriendRequests>();
        };
        return o;
    }
    SessionApp& Add(const char* name) {
        SessionApp& m = AddApp(name, People());
        backend.Area<ZorvikTest::StandInPeople>().SetName(m.account, name);
        return m;
    }
    bool Listening(SessionApp& m) {
        return m.Do([] {
            return Friends::exists() && Friends::instance()->path && Zorvik::FriendRequests::exists() &&
                   Zorvik::FriendRequests::instance()->path;
        });
    }
    static bool IsFriend(SessionApp& m, const SessionApp& other) {
        return m.Do([&] { return Friends::IsFriend(other.account); });
    }
    static std::optional<Zorvik::Friend> EntryOf(SessionApp& m, const SessionApp& other) {
        return m.Do([&] { return Friends::Find(other.account); });
    }
    static double Now(SessionApp& m) {
        return m.Do([] { return Engine::Time::realtimeSinceStartup(); });
    }
};

TEST_F(FriendsBetweenAppsTest, ABefriendingWithAMessageIsAnsweredInTheDialogAndBothBecomeFriends) {
    auto& ada = Add("Ada");
    auto& ben = Add("Ben");
    auto& cy = Add("Cy");
    ASSERT_TRUE(AllOnline());
    ASSERT_TRUE(Run([&] { return Listening(ada) && Listening(ben) && Listening(cy); }, 60 * 60));

    const double asked = Now(ben);
    ada.Do([&] { return Zorvik::FriendUser::Friend(ben.account, std::string("Hello <b>Ben</b>")); });
    auto& people = backend.Area<ZorvikTest::StandInPeople>();
    const std::string adaThread = ZorvikTest::StandInPeople::ThreadOf(ada.account, ben.account);
    ASSERT_TRUE(Run([&] { return !people.Messages(adaThread).empty(); }));
    // A third person writes to Ben in the same minute, after Ada.
    cy.Do([&] {
        Zorvik::MessageHandler::instance()->PostMessage("Cy was here", ben.account);
        return 0;
    });

    Zorvik::DialogBox* dialog = nullptr;
    ASSERT_TRUE(Run([&] { return (dialog = ben.Do([] { return ZorvikTest::LastDialog(); })) != nullptr; }))
        << "Ben was never asked";
    EXPECT_LE(Now(ben) - asked, 14.0);
    const std::string text = ben.Do([&] { return dialog->text(); });
    EXPECT_EQ(text, "Ada\nFriend req\n\n\"<color=#a0a0a0><i>Hello <noparse><</noparse>b>Ben<noparse><</noparse>/b> "
                    "<color=#ffffff>\"</i>\n\nAccept now");
    ASSERT_TRUE(Run([&] { return !people.Messages(ZorvikTest::StandInPeople::ThreadOf(cy.account, ben.account)).empty(); }));

    ASSERT_TRUE(ben.Do([&] { return ZorvikTest::PressDialog(dialog, Zorvik::DialogButtons::yes); }));
    ASSERT_TRUE(Run([&] { return IsFriend(ada, ben) && IsFriend(ben, ada); }, 60 * 60));
    ASSERT_TRUE(Run([&] {
        const auto a = ada.Notes(), b = ben.Notes();
        return std::find(a.begin(), a.end(), "Ben Is friend") != a.end() &&
               std::find(b.begin(), b.end(), "Ada Is friend") != b.end();
    }));
    // Accepting Ada's request told Ben nothing more and posted no message.
    EXPECT_EQ(people.Messages(adaThread).size(), 1u);
}

TEST_F(FriendsBetweenAppsTest, OnlyTheClientThatHoldsAnAccountShowsItInASession) {
    auto& ada = Add("Ada");
    auto& ben = Add("Ben");
    auto& cy = Add("Cy");
    ASSERT_TRUE(AllOnline());
    ASSERT_TRUE(Run([&] {
        for (SessionApp* m : all)
            if (!m->Do([] { return Zorvik::KeyExchange::instance()->P2PKeyExchangeReady(); })) return false;
        return true;
    }));
    auto& people = backend.Area<ZorvikTest::StandInPeople>();
    people.SetRelation(ada.account, ben.account, "FRIEND", 100);
    ASSERT_TRUE(Run([&] { return IsFriend(ada, ben); }, 60 * 60));
    ASSERT_FALSE(EntryOf(ada, ben)->online());

    Watch(ada, cy);
    ASSERT_TRUE(Run([&] { return Knows(ada, cy); })) << "Ada never saw Cy's session";
    // Cy's session then lists Ben's account with Cy's own client.
    cy.Do([&] {
        for (auto& m : Zorvik::NetSessions::LocalSession()->info.m_members)
            if (m.m_accountID && *m.m_accountID == cy.account) m.m_accountID = ben.account;
        Zorvik::NetSessions::TriggerAnnounceSend();
        return 0;
    });
    ASSERT_TRUE(Run([&] {
        return ada.Do([&] {
            const Zorvik::NetSession* s = Zorvik::NetSessions::GetSessionInfo(SessionApp::Session(cy));
            return s && s->GetMemberByAccount(ben.account) != nullptr;
        });
    })) << "Ada never saw Ben's account in Cy's session";
    // A while on: the key exchange with Cy's client has had its time.
    ZorvikTest::RunPeers(all, [] { return false; }, 60 * 20);
    EXPECT_FALSE(EntryOf(ada, ben)->online());
    EXPECT_FALSE(EntryOf(ada, ben)->clientId);

    // Ben's own session does show him, once Ada and Ben have exchanged keys
    // as two clients who met do.
    ben.Do([&] {
        Zorvik::KeyExchange::instance()->GetTransmissionSendKey(
            Zorvik::KeyExchange::MakeAuthID(SessionApp::Id(ada), ada.account));
        return 0;
    });
    Watch(ada, ben);
    ASSERT_TRUE(Run([&] { return EntryOf(ada, ben)->online(); }, 60 * 60));
    EXPECT_EQ(EntryOf(ada, ben)->clientId, SessionApp::Id(ben)->GetValues());
    EXPECT_EQ(EntryOf(ada, ben)->sessionId, SessionApp::Session(ben)->GetValues());
}

}  // namespace
