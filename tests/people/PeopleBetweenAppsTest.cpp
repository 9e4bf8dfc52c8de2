// The people model of one app fed by others through the real relay: a
// friend's presence (busy, spectate mode, session, platform) reaches it, and
// a third app that speaks in the friend's name, or lists the friend's account
// in its own session with its own client, is believed in nothing; nor is a
// bare UDP socket at the relay that sends presence records in their name.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "backend/AccountSync.h"
#include "backend/ServerEvents.h"
#include "backend/ServerUtils.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/MyClientID.h"
#include "net/transport/RelayNode.h"
#include "people/FriendRequests.h"
#include "people/Friends.h"
#include "people/People.h"
#include "QuietScreenView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "standin/StandInPeople.h"
#include "support/BareRelaySocket.h"
#include "support/PeopleServices.h"
#include "support/SessionApp.h"

namespace {

using Zorvik::People;
using Zorvik::WhereSeen;
using ZorvikTest::SessionApp;
using ZorvikTest::StandInPeople;

using QuietView = ZorvikTest::QuietScreenView;

class PeopleBetweenAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    static ZorvikTest::SessionAppOptions Lists() {
        ZorvikTest::SessionAppOptions o;
        o.build = [] {
            ZorvikTest::AddPeopleServices();
        };
        return o;
    }
    StandInPeople& people() { return backend.Area<StandInPeople>(); }
    void Befriend(const SessionApp& a, const SessionApp& b) {
        people().SetRelation(a.account, b.account, "FRIEND", 0);
        people().SetRelation(b.account, a.account, "FRIEND", 0);
    }
    static std::string ClientText(const SessionApp& m) {
        const auto bytes = SessionApp::Id(m)->Bytes();
        return Zorvik::ServerUtils::ToBase64URL(bytes);
    }
};

TEST_F(PeopleBetweenAppsTest, AFriendsPresenceReachesTheModelAndAThirdAppSpeakingInTheirNameIsNotBelieved) {
    auto& ada = AddApp("Ada", Lists());
    auto& ben = AddApp("Ben", Lists());
    auto& cy = AddApp("Cy", Lists());
    ASSERT_TRUE(AllOnline());
    people().SetName(ben.account, "Ben");
    people().SetName(cy.account, "Cy");
    Befriend(ada, ben);
    Befriend(ada, cy);
    people().SetClient(ben.account, ClientText(ben));
    people().SetClient(cy.account, ClientText(cy));
    ASSERT_TRUE(Run([&] {
        return ada.Do([&] {
            const auto f = Zorvik::Friends::Find(ben.account);
            const auto g = Zorvik::Friends::Find(cy.account);
            return f && f->clientId && g && g->clientId;
        });
    }, 60 * 60));

    QuietView view;
    std::unique_ptr<People> model;
    ada.Do([&] {
        model = std::make_unique<People>();
        model->Init(&view);
        model->RefreshStatus();
    });
    const auto refreshed = [&](const std::function<bool(const Zorvik::Person&)>& cond, const std::string& account) {
        return Run([&] {
            return ada.Do([&] {
                model->RefreshStatus();
                const auto p = model->GetPerson(account);
                return p && cond(*p);
            });
        }, 60 * 30);
    };

    // Ben is busy, lets friends spectate and plays on "Quest".
    ben.Do([] {
        Zorvik::NetClient::SetBusyState(true);
        Zorvik::NetSessions::m_spectableMode(Zorvik::NetSessions::AllowSpectate | Zorvik::NetSessions::FriendsOnly);
        Zorvik::NetClient::Class().lastKnownPlatform = "Quest";
        Zorvik::NetClient::SendLiveClientUpdate();
    });
    ASSERT_TRUE(refreshed([](const Zorvik::Person& p) { return p.isOnline && p.isBusy && p.lastKnownPlatform == "Quest"; },
                          ben.account));
    ada.Do([&] {
        const auto b = model->GetPerson(ben.account);
        // Busy: the mode he set carries the suspension the busy state holds.
        EXPECT_EQ(b->personalSpectateMode, Zorvik::NetSessions::AllowSpectate | Zorvik::NetSessions::FriendsOnly |
                                               Zorvik::NetSessions::Suspended);
        ASSERT_TRUE(b->sessionGUID);
        EXPECT_EQ(*b->sessionGUID, SessionApp::Session(ben)->GetValues());
        EXPECT_EQ(b->clientGUID, SessionApp::Id(ben)->GetValues());
    });
    ASSERT_TRUE(refreshed([](const Zorvik::Person& p) { return p.isOnline; }, cy.account));

    // Cy lists Ben's account in its own session with its own client, and
    // publishes presence records in Ben's name on its own stream.
    cy.Do([&] {
        Zorvik::NetSession* own = Zorvik::NetSessions::LocalSession();
        ASSERT_NE(own, nullptr);
        Zorvik::NetSession::MemberInfo m;
        m.m_accountID = ben.account;
        m.m_clientID = Zorvik::MyClientID();
        m.m_clientIndex = 1;
        m.m_displayName = std::string("Ben (really Cy)");
        own->info.m_members.push_back(m);
        Zorvik::NetSessions::TriggerAnnounceSend();
    });
    for (int round = 0; round < 10; ++round) {
        cy.Do([&] {
            Zorvik::NetClient::LiveClientUpdateV2 forged;
            forged.myAccountID = ben.account;
            forged.myCurrentSession = SessionApp::Session(cy);
            forged.myCurrentSessionsHost = Zorvik::MyClientID();
            forged.sessionBeingJoined = SessionApp::Session(cy);
            forged.m_payload["BusyState"] = Zorvik::NetValue(false);
            forged.m_payload["LastKnownPlatform"] = Zorvik::NetValue(std::string("forged"));
            Zorvik::RelayNode::Publish(Zorvik::NetClient::GetClientUpdateStreamID(Zorvik::MyClientID()),
                                       Zorvik::NetValue(forged), true);
        });
        Run([] { return false; }, 30);
        ada.Do([&] { model->RefreshStatus(); });
    }
    ada.Do([&] {
        const auto b = model->GetPerson(ben.account);
        EXPECT_EQ(b->clientGUID, SessionApp::Id(ben)->GetValues()) << "the link moved to Cy's client";
        EXPECT_TRUE(b->isBusy);
        EXPECT_EQ(b->lastKnownPlatform, "Quest");
        EXPECT_EQ(*b->sessionGUID, SessionApp::Session(ben)->GetValues());
    });
    EXPECT_TRUE(Knows(ada, cy)) << "Ada watched Cy's session, so its announce was heard";

    ada.Do([&] { model.reset(); });
}

TEST_F(PeopleBetweenAppsTest, PresenceInAFriendsNameFromABareSocketAtTheRelayIsNotBelieved) {
    auto& ada = AddApp("Ada", Lists());
    auto& ben = AddApp("Ben", Lists());
    ASSERT_TRUE(AllOnline());
    people().SetName(ben.account, "Ben");
    Befriend(ada, ben);
    people().SetClient(ben.account, ClientText(ben));
    ASSERT_TRUE(Run([&] {
        return ada.Do([&] {
            const auto f = Zorvik::Friends::Find(ben.account);
            return f && f->clientId;
        });
    }, 60 * 60));

    QuietView view;
    std::unique_ptr<People> model;
    ada.Do([&] {
        model = std::make_unique<People>();
        model->Init(&view);
        model->RefreshStatus();
    });
    const std::array<std::uint8_t, 16> elsewhere{0xE1, 0x5E};
    // Every look at Ben in Ada's model, from here on, checks that nothing
    // forged ever shows.
    bool forgedShown = false;
    const auto refreshed = [&](const std::function<bool(const Zorvik::Person&)>& cond) {
        return Run([&] {
            return ada.Do([&] {
                model->RefreshStatus();
                const auto p = model->GetPerson(ben.account);
                if (p && (p->lastKnownPlatform == "forged" ||
                          (p->sessionGUID && *p->sessionGUID == Zorvik::SessionGUID::FromBytes(elsewhere)->GetValues())))
                    forgedShown = true;
                return p && cond(*p);
            });
        }, 60 * 30);
    };

    ben.Do([] {
        Zorvik::NetClient::SetBusyState(true);
        Zorvik::NetClient::Class().lastKnownPlatform = "Quest";
        Zorvik::NetClient::SendLiveClientUpdate();
    });
    ASSERT_TRUE(refreshed([](const Zorvik::Person& p) { return p.isOnline && p.isBusy && p.lastKnownPlatform == "Quest"; }));

    // Records as Ben's client lays them out, but not busy, on another
    // platform and in another session.
    using Bytes = ZorvikTest::BareRelaySocket::Bytes;
    const Bytes record = ben.Do([&] {
        Zorvik::NetClient::LiveClientUpdateV2 forged = Zorvik::NetClient::update();
        forged.myAccountID = ben.account;
        forged.myCurrentSession = Zorvik::SessionGUID::FromBytes(elsewhere);
        forged.m_payload["BusyState"] = Zorvik::NetValue(false);
        forged.m_payload["LastKnownPlatform"] = Zorvik::NetValue(std::string("forged"));
        return ZorvikTest::BareRelaySocket::Serialised(Zorvik::NetValue(forged));
    });
    const auto bensStream = ben.Do([&] { return Zorvik::NetClient::GetClientUpdateStreamID(Zorvik::MyClientID())->Bytes(); });

    ZorvikTest::BareRelaySocket socket(*relay);
    const std::array<std::uint8_t, 16> own{0x5A, 0xC4, 0x7E};
    socket.Register(own);
    ASSERT_TRUE(Run([&] { return socket.BoundAs() == own; }, 600)) << "the socket is registered as itself";

    // The tail names Ben: the relay drops it.
    auto& stats = relay->GetStats();
    const std::uint64_t dropped = stats.senderDropped.load();
    socket.Send(record, bensStream, ben.id);
    ASSERT_TRUE(Run([&] { return stats.senderDropped.load() == dropped + 1; }, 600));

    // The tail names the socket itself, truly: the relay delivers it on
    // Ben's stream, and Ada's client drops it as not Ben's (or, were it
    // believed, the model shows it).
    const std::string droppedLine =
        "Dropped presence record not sent by " + ada.Do([&] { return SessionApp::Id(ben)->ToString(); });
    const int before = ada.h.LogCount(droppedLine);
    socket.Send(record, bensStream, own);
    ASSERT_TRUE(refreshed([&](const Zorvik::Person&) { return forgedShown || ada.h.LogCount(droppedLine) > before; }))
        << "the record reached Ada";
    EXPECT_FALSE(forgedShown) << "Ada's model showed the socket's record";
    ada.Do([&] {
        const auto b = model->GetPerson(ben.account);
        EXPECT_TRUE(b->isBusy);
        EXPECT_EQ(b->lastKnownPlatform, "Quest");
        ASSERT_TRUE(b->sessionGUID);
        EXPECT_EQ(*b->sessionGUID, SessionApp::Session(ben)->GetValues());
    });

    // Ben's own next record still comes through.
    ben.Do([] {
        Zorvik::NetClient::SetBusyState(false);
        Zorvik::NetClient::Class().lastKnownPlatform = "Pico";
        Zorvik::NetClient::SendLiveClientUpdate();
    });
    ASSERT_TRUE(refreshed([](const Zorvik::Person& p) { return !p.isBusy && p.lastKnownPlatform == "Pico"; }));
    ada.Do([&] {
        const auto b = model->GetPerson(ben.account);
        ASSERT_TRUE(b->sessionGUID);
        EXPECT_EQ(*b->sessionGUID, SessionApp::Session(ben)->GetValues());
    });
    EXPECT_FALSE(forgedShown) << "Ada's model showed the socket's record";

    ada.Do([&] { model.reset(); });
}

}  // namespace
