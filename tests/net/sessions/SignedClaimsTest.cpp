// Accounts claimed in join requests and invites are held to the key
// exchange: the client on the other end must have shown the authority-signed
// key of the account it names. Three signed-in runtimes with their key
// exchanges (keys signed by the stand-in's authority) on a relay on loopback.
// Cal, whom Ada has blocked, names Bea's account; Bea names her own.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/HandlerKey.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "net/transport/KeyExchange.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetReliable.h"
#include "people/Friends.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "foundation/ProductVersion.h"
#include "support/SessionApp.h"
#include "support/NotificationDriver.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;

namespace {

class SignedClaimsTest : public ZorvikTest::SessionAppsTest {
protected:
    void SetUp() override {
        SessionAppsTest::SetUp();
        a = &AddApp("Ada");
        b = &AddApp("Bea");
        c = &AddApp("Cal");
        ASSERT_TRUE(AllOnline());
        // As in the app, where the backend template places it.
        for (SessionApp* m : all)
            m->Do([&] {
                auto* go = Engine::GameObject::Create("KeyExchange");
                Engine::Object::DontDestroyOnLoad(go);
                EXPECT_TRUE(go->AddComponent<KeyExchange>()->WaitForKeyPair(30));
                return 0;
            });
        ASSERT_TRUE(Run([&] {
            for (SessionApp* m : all)
                if (!m->Do([] { return KeyExchange::instance()->P2PKeyExchangeReady(); })) return false;
            return true;
        }));
        const std::string cAccount = c->account;
        a->Do([&] {
            a->friends->SetState(cAccount, FriendState::BLOCKED);
            return 0;
        });
        for (SessionApp* m : {b, c})
            m->Do([&] {
                NetSessions::WatchSession(SessionApp::Session(*a));
                return 0;
            });
        ASSERT_TRUE(Run([&] { return Knows(*b, *a) && Knows(*c, *a); }));
    }

    // What Ada's key exchange holds of Cal, as a claim of Cal's own account.
    KeyExchange::Claim AdaSeesCalAs(const std::string& account) {
        return a->Do([&] { return KeyExchange::instance()->CheckClaim(SessionApp::Id(*c), account); });
    }
    // Ada and Cal exchange keys as two clients who met do.
    void AdaAndCalMeet() {
        const std::string aAccount = a->account;
        c->Do([&] {
            KeyExchange::instance()->GetTransmissionSendKey(KeyExchange::MakeAuthID(SessionApp::Id(*a), aAccount));
            return 0;
        });
        ASSERT_TRUE(Run([&] { return AdaSeesCalAs(c->account) == KeyExchange::Claim::Proven; }));
    }
    std::size_t Shown(SessionApp& m) {
        return m.Do([] { return ZorvikTest::NotificationDriver::Shown().size(); });
    }

    SessionApp* a = nullptr;
    SessionApp* b = nullptr;
    SessionApp* c = nullptr;
};

}  // namespace

// Cal asks to join in Bea's name, on its own channel: the host's blocked
// check would pass (Bea is not blocked), but the key exchange shows no such
// key from Cal; refused without a prompt, whether Ada already knows Cal's own
// account (at once) or knows nothing of Cal (when the wait is over). Bea's own
// request reaches Ada's user.
TEST_F(SignedClaimsTest, AJoinRequestInAnotherAccountsNameIsRefusedWithoutAPrompt) {
    struct Case {
        const char* what;
        bool meetFirst;
        const char* logged;
    };
    const Case cases[] = {
        {"Cal unknown to Ada", false, "Join request denied: no signed key of the account came from "},
        {"Cal's own key known to Ada", true, "Join request denied: the account id is not the one "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        if (k.meetFirst) {
            ASSERT_NO_FATAL_FAILURE(AdaAndCalMeet());
        }
        const std::size_t shown = Shown(*a);
        auto answers = std::make_shared<std::vector<NetSession::JoinResponse>>();
        std::shared_ptr<NetReliable> channel;
        const std::string bAccount = b->account;
        c->Do([&] {
            channel = NetReliable::Create(SessionApp::Session(*a), NetSession::kMembershipName);
            channel->AddOnReceive(NetReliable::ReceiveFunc(HandlerKey(answers.get(), 1), [answers](const NetValue& v) {
                if (const auto* r = v.As<NetSession::JoinResponseMsg>()) answers->push_back(r->m_response);
            }));
            NetSession::JoinRequestMsg forged;
            forged.m_joiningClientID = Zorvik::MyClientID();
            forged.m_accountID = bAccount;
            forged.m_displayName = std::string("Bea");
            forged.m_clientProductVersion = ProductVersion::VERSION();
            channel->Send(NetValue(forged));
            return 0;
        });
        ASSERT_TRUE(Run([&] { return answers->size() == 2; }, 2400)) << answers->size();
        EXPECT_EQ(*answers, (std::vector<NetSession::JoinResponse>{NetSession::JoinResponse::Pending,
                                                                   NetSession::JoinResponse::Deny}));
        EXPECT_TRUE(a->LoggedStarting(k.logged));
        EXPECT_EQ(Shown(*a), shown) << "Ada's user was not asked";
        EXPECT_FALSE(MemberOf(*a, *a, *c));
        c->Do([&] {
            channel->Close(0);
            return 0;
        });
        a->h.ClearLog();
    }

    b->Do([&] {
        SessionConnector::Join(SessionApp::Session(*a));
        return 0;
    });
    ASSERT_NO_FATAL_FAILURE(Answer(*a, 1));
    ASSERT_TRUE(Run([&] { return MemberOf(*a, *a, *b) && MemberOf(*b, *a, *b); }));
}

// Cal, not blocked here, invites Ada to its own session in Bea's name: Ada
// takes it for Cal's session (Cal is its host), but the key Cal has shown is
// its own account's: declined without a prompt. Bea's own invite prompts Ada.
TEST_F(SignedClaimsTest, AnInviteInAnotherAccountsNameIsDeclinedWithoutAPrompt) {
    const std::string cAccount = c->account;
    a->Do([&] {
        a->friends->SetState(cAccount, FriendState::UNKNOWN);
        return 0;
    });
    ASSERT_NO_FATAL_FAILURE(AdaAndCalMeet());
    const std::size_t shown = Shown(*a);
    auto answers = std::make_shared<std::vector<NetSession::InviteResponse>>();
    std::shared_ptr<NetReliable> channel;
    const std::string bAccount = b->account;
    c->Do([&] {
        channel = NetReliable::Create(SessionApp::Id(*a), NetClient::kCommsName);
        channel->AddOnReceive(NetReliable::ReceiveFunc(HandlerKey(answers.get(), 1), [answers](const NetValue& v) {
            if (const auto* r = v.As<NetSession::InviteResponseMsg>()) answers->push_back(r->response);
        }));
        NetClient::InviteMsg forged;
        forged.m_accountID = bAccount;
        forged.m_inviterName = std::string("Bea");
        forged.m_sessionID = NetSessions::LocalSession()->info.m_sessionID;
        channel->Send(NetValue(forged));
        return 0;
    });
    ASSERT_TRUE(Run([&] { return !answers->empty(); }, 2400));
    EXPECT_EQ(*answers, std::vector<NetSession::InviteResponse>{NetSession::InviteResponse::Decline});
    EXPECT_TRUE(a->LoggedStarting("Declining an invite whose sender did not show the signed key of " + bAccount));
    EXPECT_EQ(Shown(*a), shown);

    const std::string aAccount = a->account;
    b->Do([&] {
        SessionConnector::Invite(aAccount, SessionApp::Id(*a));
        return 0;
    });
    ASSERT_TRUE(Run([&] { return a->OpenPrompt() != nullptr; }, 2400));
}
