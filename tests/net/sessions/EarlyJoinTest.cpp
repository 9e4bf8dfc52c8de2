// A join asked before this client's key is signed by the authority, through
// the relay on loopback with both key exchanges running. Of two clients only
// the one whose id orders first starts their key conversation, and only once
// its own key is signed: the joiner's request waits for its signed key, and
// the host's check of the request waits for its own. Either way the host's
// user is asked and the join goes through.

#include <gtest/gtest.h>

#include <string>

#include "foundation/GUIDComparer.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "net/transport/KeyExchange.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "standin/StandInAuthority.h"
#include "support/SessionApp.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;

namespace {

class EarlyJoinTest : public ZorvikTest::SessionAppsTest {
protected:
    // The key exchange, as the backend template places it in the app.
    static void AddKeyExchange(SessionApp& m) {
        m.Do([] {
            auto* go = Engine::GameObject::Create("KeyExchange");
            Engine::Object::DontDestroyOnLoad(go);
            EXPECT_TRUE(go->AddComponent<KeyExchange>()->WaitForKeyPair(30));
            return 0;
        });
    }
    static bool Signed(SessionApp& m) {
        return m.Do([] { return KeyExchange::instance()->P2PKeyExchangeReady(); });
    }
    ZorvikTest::StandInAuthority& Authority() { return backend.Area<ZorvikTest::StandInAuthority>(); }

    // Of two apps, the one whose id orders first (the one that starts their
    // key conversation), then the other.
    static std::pair<SessionApp*, SessionApp*> InOrder(SessionApp& x, SessionApp& y) {
        const bool xFirst = x.Do([&] { return GUIDComparer<ClientGUID>::Compare(SessionApp::Id(x), SessionApp::Id(y)) < 0; });
        return xFirst ? std::pair{&x, &y} : std::pair{&y, &x};
    }
};

}  // namespace

TEST_F(EarlyJoinTest, AJoinAskedBeforeTheKeysAreSignedWaitsForThemAndIsAccepted) {
    struct Case {
        const char* what;
        bool joinerOrdersFirst;  // else the host does
    };
    const Case cases[] = {
        {"the joiner starts the conversation: its request waits for its own key", true},
        {"the host starts the conversation: its check waits for its own key", false},
    };
    const char* names[][2] = {{"Ada", "Bea"}, {"Cal", "Dan"}};
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SessionApp& x = AddApp(names[n][0]);
        SessionApp& y = AddApp(names[n][1]);
        ++n;
        ASSERT_TRUE(AllOnline());
        const auto [first, second] = InOrder(x, y);
        SessionApp& joiner = k.joinerOrdersFirst ? *first : *second;
        SessionApp& host = k.joinerOrdersFirst ? *second : *first;
        if (!k.joinerOrdersFirst) {
            // The joiner's key is signed already; the host's is not.
            AddKeyExchange(joiner);
            ASSERT_TRUE(Run([&] { return Signed(joiner); }));
        }
        Authority().SetRefuseSigning(true);
        if (k.joinerOrdersFirst) AddKeyExchange(joiner);
        AddKeyExchange(host);

        Watch(joiner, host);
        ASSERT_TRUE(Run([&] { return Knows(joiner, host); }));
        joiner.Do([&] {
            SessionConnector::Join(SessionApp::Session(host));
            return 0;
        });
        // A while with the host's key unsigned (and the joiner's, first case).
        Run([] { return false; }, 240);
        EXPECT_EQ(k.joinerOrdersFirst, joiner.LoggedStarting("Join request waits for this client's signed key"));
        EXPECT_EQ(host.OpenPrompt(), nullptr);

        Authority().SetRefuseSigning(false);
        ASSERT_TRUE(Run([&] { return Signed(joiner) && Signed(host); }));
        ASSERT_NO_FATAL_FAILURE(Answer(host, 1));
        EXPECT_TRUE(Run([&] { return MemberOf(joiner, host, joiner) && MemberOf(host, host, joiner); }));
    }
}
