// The conversation road of the key exchange: two signed-in runtimes whose
// messaging endpoints talk through the relay, and the steps on their own
// against keys the stand-in authority signed or did not.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/ProfileTestApp.h"
#include "standin/BackendStandIn.h"
#include "support/HttpPump.h"
#include "standin/StandInAuthority.h"
#include "foundation/GUIDComparer.h"
#include "net/relayserver/RelayServer.h"
#include "net/sessions/NetClient.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/Conversation.h"
#include "net/transport/Endpoint.h"
#include "net/transport/KeyExchange.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetReliableUpdater.h"
#include "net/transport/RelayConfig.h"
#include "net/transport/RelayNode.h"
#include "platform/net/UdpSocket.h"
#include "support/RelayPeer.h"
#include "support/RuntimeHarness.h"

using Zorvik::Conversation;
using Zorvik::KeyExchange;
using Zorvik::NetValue;
using Zorvik::RelayNode;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A signed-in app run with its control channel; on the relay when given its port.
struct App {
    // The order matters. The run is pumped until the server is ready and an account id exists,
    // because the account entry and every later AuthID need that id. The relay and client comms
    // come before the KeyExchange component. With the default port of -1 the relay part is
    // skipped, which is enough for the tests that call the steps by hand.
    App(ZorvikTest::BackendStandIn& backend, const char* name, int masterPort = -1)
        : h(ZorvikTest::HarnessOptions{.name = name}) {
        auto scope = h.Enter();
        app = ZorvikTest::AddProfileBackend(backend.URL(), false);
        EXPECT_TRUE(ZorvikTest::PumpUntil(h, [&] { return Zorvik::Server::ready() && app.backend.account->id; }, 3000));
        account = *app.backend.account->id;
        backend.AddAccount({account, app.backend.account->token.value_or(""), std::string(name) + "@example.org", true});
        if (masterPort >= 0) {
            app.backend.object->AddComponent<Zorvik::NetReliableUpdater>();
            RelayNode::Initialise();
            RelayNode::EnableRelayTraffic();
            RelayNode::SetMasterRelay("127.0.0.1:" + std::to_string(masterPort), false);
            Zorvik::NetClient::InitClientComms();
        }
        id = Zorvik::MyClientID();
        kx = app.backend.object->AddComponent<KeyExchange>();
        // This waits for the local key pair only. The authority's signature arrives later, while
        // the run is pumped, so tests still wait on Ready() before they show the key to a peer.
        EXPECT_TRUE(kx->WaitForKeyPair(30));
    }
    // Both conditions are needed: the online flag alone does not show that there is a relay in the
    // list to talk through.
    bool Online() {
        auto scope = h.Enter();
        return Zorvik::RelayConfig::instance().IsOnline() && !Zorvik::RelayConfig::instance().RelayList().empty();
    }
    template <class F>
    auto Do(F&& f) {
        // Per-run state such as MyClientID() and RelayConfig::instance() is reached inside an
        // entered scope. Calling into kx without it would not act for this app.
        auto scope = h.Enter();
        return f(*kx);
    }
    bool Ready() {
        return Do([](KeyExchange& k) { return k.P2PKeyExchangeReady(); });
    }
    // Reads id at the time of the call, so a test that changes the client id must update that
    // member first or it keeps building the old AuthID.
    KeyExchange::AuthID Auth() const { return KeyExchange::MakeAuthID(id, account); }

    // Declared before app so that it is built first and destroyed last, and the profile objects go
    // while their runtime still exists.
    ZorvikTest::RuntimeHarness h;
    ZorvikTest::ProfileObjects app;
    std::string account;
    Zorvik::ClientGUID* id = nullptr;
    KeyExchange* kx = nullptr;
};

// Runs the listed apps together, since an exchange needs frames on both sides. frames bounds the
// wait, so a condition that stays false fails the caller's assertion instead of hanging.
bool RunAll(const std::vector<App*>& apps, const std::function<bool()>& cond, int frames = 3000) {
    return ZorvikTest::RunPeers(apps, cond, frames);
}

}  // namespace

// No profile on the backend carries a key, so the fetch road can never
// finish: every key learnt here came by the conversation.
TEST(KeyExchangeConversationTest, TwoRuntimesSwapSignedKeysAndBlobsAndStopTheirFetchRoads) {
    ZorvikTest::BackendStandIn backend;
    backend.Start();
    const auto relay = ZorvikTest::StartLoopbackRelay();
    App x(backend, "kxc-a", relay->MasterPort()), y(backend, "kxc-b", relay->MasterPort());
    // The peer whose id orders first starts the conversation. Which app that is depends on the ids
    // of this run, so the test works out the roles with the same ordering instead of assuming that
    // x starts.
    const bool xFirst = Zorvik::GUIDComparer<Zorvik::ClientGUID>::Compare(x.id, y.id) <= 0;
    App& starter = xFirst ? x : y;
    App& answerer = xFirst ? y : x;
    std::vector<App*> all{&x, &y};
    ASSERT_TRUE(RunAll(all, [&] { return x.Online() && y.Online(); }));
    // Both sides need a signed key before either asks, as each step that shows a key must also
    // show the authority's signature for it.
    ASSERT_TRUE(RunAll(all, [&] { return x.Ready() && y.Ready(); }));
    for (App* a : all) a->Do([](KeyExchange&) {
        EXPECT_TRUE(Zorvik::NetClient::ClientCommsEndpoint());
        return 0;
    });

    // Both ask at once: both start the fetch road, only the starter the conversation.
    const auto xForY = x.Do([&](KeyExchange& k) { return k.GetTransmissionSendKey(y.Auth()); });
    const auto yForX = y.Do([&](KeyExchange& k) { return k.GetTransmissionSendKey(x.Auth()); });
    // Turns a missing key into empty bytes, so the same helper serves as a polling condition and
    // as a value to compare.
    auto receiveKey = [](App& at, App& from) {
        return at.Do([&](KeyExchange& k) {
            auto key = k.GetTransmissionReceiveKey(from.Auth());
            return key ? key->key : Bytes();
        });
    };
    ASSERT_TRUE(RunAll(all, [&] { return !receiveKey(x, y).empty() && !receiveKey(y, x).empty(); }));
    // The comparison is crosswise: the key x uses to send to y must be the one y holds for
    // receiving from x, and the other way round.
    EXPECT_EQ(receiveKey(y, x), xForY.key);
    EXPECT_EQ(receiveKey(x, y), yForX.key);
    EXPECT_EQ(starter.h.LogCount("StartConversation KeyExchangeConversation"), 1);
    EXPECT_EQ(answerer.h.LogCount("StartConversation KeyExchangeConversation"), 0);
    // The keys may be in place a little before the conversation closes, because the answerer logs
    // this line in its last step. Waiting for it lets the log checks below see a finished
    // exchange.
    ASSERT_TRUE(RunAll(all, [&] { return answerer.h.LogCount("#4 END") >= 1; }));
    const std::string kxchg = "KXCHG A= " + starter.account + " B=" + answerer.account;
    starter.h.ExpectLogged(kxchg);
    answerer.h.ExpectLogged(kxchg);
    // The verified key stopped each side's fetch road ("FCRT" in the
    // conversation's log, which the other side prints too).
    EXPECT_GE(starter.h.LogCount("FCRT"), 1);
    EXPECT_GE(answerer.h.LogCount("FCRT"), 1);
    for (App* a : all) {
        a->h.ExpectNoErrors();
        a->Do([&](KeyExchange& k) {
            for (App* peer : all)
                if (peer != a) {
                    // Three things must hold at once: the record still exists, it has the peer's
                    // public key, and no fetch task is attached to it any more.
                    auto record = k.FindClientInfo(peer->Auth());
                    EXPECT_TRUE(record && record->publicKey && !record->fetchTask);
                }
            return 0;
        });
    }
    // A fetch road left running would drop the record after 30 s.
    ZorvikTest::PumpSeconds(x.h, 32);
    ZorvikTest::PumpSeconds(y.h, 32);
    EXPECT_EQ(receiveKey(y, x), xForY.key);
    EXPECT_EQ(receiveKey(x, y), yForX.key);
    // A count of zero means something only while this text matches the logged line letter for
    // letter, so a change to the message must be made here too.
    EXPECT_EQ(x.h.LogCount("Timed out out waiting for public key for " + y.account, Engine::LogType::Error), 0);
    EXPECT_EQ(y.h.LogCount("Timed out out waiting for public key for " + x.account, Engine::LogType::Error), 0);
}

// A client id change drops the records made with the old id and declares the
// conversation at the new id's endpoint: a peer that starts the exchange with
// the new id is answered, and both learn fresh transmission keys.
TEST(KeyExchangeConversationTest, AfterAClientIdChangeThePeersExchangeKeysWithTheNewId) {
    ZorvikTest::BackendStandIn backend;
    backend.Start();
    const auto relay = ZorvikTest::StartLoopbackRelay();
    App x(backend, "kxid-a", relay->MasterPort()), y(backend, "kxid-b", relay->MasterPort());
    std::vector<App*> all{&x, &y};
    ASSERT_TRUE(RunAll(all, [&] { return x.Online() && y.Online(); }));
    ASSERT_TRUE(RunAll(all, [&] { return x.Ready() && y.Ready(); }));
    auto receiveKey = [](App& at, App& from) {
        return at.Do([&](KeyExchange& k) {
            auto key = k.GetTransmissionReceiveKey(from.Auth());
            return key ? key->key : Bytes();
        });
    };
    x.Do([&](KeyExchange& k) { return k.GetTransmissionSendKey(y.Auth()); });
    y.Do([&](KeyExchange& k) { return k.GetTransmissionSendKey(x.Auth()); });
    ASSERT_TRUE(RunAll(all, [&] { return !receiveKey(x, y).empty() && !receiveKey(y, x).empty(); }));
    // Kept to show later that y made a new key for the new id and did not hand out the old one
    // again.
    const Bytes oldFromY = receiveKey(x, y);
    // The count so far depends on the first round: 1 if y ordered first and x answered, 0 if x
    // started. The check at the end therefore compares with this value plus one.
    const int answeredBefore = x.h.LogCount("Initiating conversation KeyExchangeConversation");

    // New ids until x orders after y: then y starts, and x must answer at its new endpoint.
    const bool ordered = x.Do([&](KeyExchange&) {
        // Stops at the first id that orders after y's. If 64 tries bring none, it returns false
        // and the assertion below ends the test, since with the roles the other way round x would
        // not be the one answering.
        for (int i = 0; i < 64; ++i) {
            Zorvik::NetClient::ChangeClientGUID();
            if (Zorvik::GUIDComparer<Zorvik::ClientGUID>::Compare(Zorvik::MyClientID(), y.id) > 0)
                return true;
        }
        return false;
    });
    ASSERT_TRUE(ordered);
    // The member still points to the id from before the change. Without this line Auth() would
    // name the old id, and y would ask for a peer that is gone.
    x.id = x.Do([](KeyExchange&) { return Zorvik::MyClientID(); });
    // The limit is only two frames: the old records must go promptly with the id change, not by
    // waiting for some timeout.
    ASSERT_TRUE(RunAll(all, [&] { return x.Do([](KeyExchange& k) { return k.RecordCount() == 0; }); }, 2))
        << "x dropped the records of its old id";

    // An AuthID includes the client id, so y sees x's new id as a peer it has no record for. Both
    // sides ask again, and the exchange runs from the beginning.
    const auto xForY = x.Do([&](KeyExchange& k) { return k.GetTransmissionSendKey(y.Auth()); });
    const auto yForX = y.Do([&](KeyExchange& k) { return k.GetTransmissionSendKey(x.Auth()); });
    ASSERT_TRUE(RunAll(all, [&] { return !receiveKey(x, y).empty() && !receiveKey(y, x).empty(); }));
    EXPECT_EQ(receiveKey(y, x), xForY.key);
    EXPECT_EQ(receiveKey(x, y), yForX.key);
    EXPECT_NE(receiveKey(x, y), oldFromY);
    EXPECT_EQ(x.h.LogCount("Initiating conversation KeyExchangeConversation"), answeredBefore + 1)
        << "x answered y's conversation at its new endpoint";
}

// The steps alone, fed what a peer might show.
class KeyExchangeStepsTest : public ::testing::Test {
protected:
    void SetUp() override { backend.Start(); }
    // Builds the conversation at `at` as it would for the pair.
    std::unique_ptr<Conversation> Build(App& at, const KeyExchange::AuthID& a, const KeyExchange::AuthID& b) {
        return at.Do([&](KeyExchange& k) {
            // The conversation gets null for its first two arguments, as nothing is sent here.
            // KeyExchangeConversation only fills in the steps, which the tests then call directly
            // with values of their choice.
            auto conv = std::make_unique<Conversation>(nullptr, nullptr, 1, 1);
            k.KeyExchangeConversation(*conv, a, b);
            return conv;
        });
    }
    // Steps are counted from zero here but from one in the conversation's log: index 3 is the step
    // that logs "#4 END". An empty result means the step has nothing to send back, either because
    // it refused or because it was the last.
    Conversation::Result Step(App& at, Conversation& conv, std::size_t i, const std::vector<NetValue>& values) {
        return at.Do([&](KeyExchange&) { return conv.StageAt(i)(values); });
    }
    static bool Logged(const Conversation& conv, const std::string& line) {
        // Compares whole lines, so an expected "IDFail" entry must name both accounts in the right
        // order.
        for (const auto& l : conv.debugLog)
            if (l == line) return true;
        return false;
    }
    // A fixture member, so it outlives the App objects that the test bodies create and that talk
    // to it.
    ZorvikTest::BackendStandIn backend;
};

TEST_F(KeyExchangeStepsTest, AnAnswerTakesOnlyAKeyTheAuthoritySignedForTheStartersAccount) {
    // No relay port is given, so these two have no road to each other except the values the test
    // passes from one to the other.
    App a(backend, "kxs-a"), b(backend, "kxs-b");
    ASSERT_TRUE(RunAll({&a, &b}, [&] { return a.Ready() && b.Ready(); }));
    const Bytes aBlob = a.Do([](KeyExchange& k) { return *k.myPublicKeyBlob; });
    const Bytes aSig = a.Do([](KeyExchange& k) { return *k.myPublicKeyBlobSignature; });
    const Bytes bBlob = b.Do([](KeyExchange& k) { return *k.myPublicKeyBlob; });
    const Bytes bSig = b.Do([](KeyExchange& k) { return *k.myPublicKeyBlobSignature; });
    Bytes flipped = aBlob;
    // One bit in the middle changes and the length stays the same, so only the signature check can
    // tell this blob from the genuine one.
    flipped[flipped.size() / 2] ^= 0x01;

    struct Case {
        const char* what;
        Bytes blob, sig;
        std::string line;  // the conversation log's verdict
    };
    // The first three cases fail at the signature. The fourth is b's key with b's own valid
    // signature, so it passes that check and is stopped only because its account is not the one
    // the conversation names as starter.
    const std::vector<Case> cases = {
        {"a byte of the key changed", flipped, aSig, "SigFail"},
        {"another key's signature", aBlob, bSig, "SigFail"},
        {"no signature", aBlob, {}, "SigFail"},
        {"another account's signed key", bBlob, bSig, "IDFail " + a.account + " != " + b.account},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto starter = a.Auth();
        auto conv = Build(b, starter, b.Auth());
        EXPECT_FALSE(Step(b, *conv, 1, {NetValue(c.blob), NetValue(c.sig)}));
        EXPECT_TRUE(Logged(*conv, c.line));
        b.Do([&](KeyExchange& k) {
            auto record = k.FindClientInfo(starter);
            // Accepts either outcome of a refusal: no record for the starter, or a record without
            // a public key. What must not be there is a key taken from a refused answer.
            EXPECT_FALSE(record && record->publicKey);
            return 0;
        });
    }

    // The genuine key: taken, and the answer carries b's signed key and a
    // blob for a that a can read.
    auto conv = Build(b, a.Auth(), b.Auth());
    const auto answer = Step(b, *conv, 1, {NetValue(aBlob), NetValue(aSig)});
    ASSERT_TRUE(answer);
    // The three values are b's key blob, its signature and the transmission key blob made for a.
    ASSERT_EQ(answer->size(), 3u);
    EXPECT_EQ(*(*answer)[0].As<Bytes>(), bBlob);
    EXPECT_EQ(*(*answer)[1].As<Bytes>(), bSig);
    auto aConv = Build(a, a.Auth(), b.Auth());
    // The starter's side of the exchange: it checks b's signed key, takes b's transmission key
    // from the third value and returns a blob of its own for b.
    const auto last = Step(a, *aConv, 2, *answer);
    ASSERT_TRUE(last);
    // Asking again must return the key already sent in the answer. A fresh key on each call would
    // make this comparison fail.
    const auto bForA = b.Do([&](KeyExchange& k) { return k.GetTransmissionSendKey(a.Auth()).key; });
    EXPECT_EQ(a.Do([&](KeyExchange& k) { return k.GetTransmissionReceiveKey(b.Auth())->key; }), bForA);
    // This empty result is success, not refusal; the key comparison and the log line that follow
    // tell the two apart.
    EXPECT_FALSE(Step(b, *conv, 3, *last)) << "the last step ends the conversation";
    const auto aForB = a.Do([&](KeyExchange& k) { return k.GetTransmissionSendKey(b.Auth()).key; });
    EXPECT_EQ(b.Do([&](KeyExchange& k) { return k.GetTransmissionReceiveKey(a.Auth())->key; }), aForB);
    EXPECT_TRUE(Logged(*conv, "#4 END"));
}

TEST_F(KeyExchangeStepsTest, TheStarterRefusesAnAnswerWithAForgedKeyAndKeepsNoBlobFromIt) {
    App a(backend, "kxs-a"), b(backend, "kxs-b");
    ASSERT_TRUE(RunAll({&a, &b}, [&] { return a.Ready() && b.Ready(); }));
    auto bConv = Build(b, a.Auth(), b.Auth());
    const Bytes aBlob = a.Do([](KeyExchange& k) { return *k.myPublicKeyBlob; });
    const Bytes aSig = a.Do([](KeyExchange& k) { return *k.myPublicKeyBlobSignature; });
    auto answer = Step(b, *bConv, 1, {NetValue(aBlob), NetValue(aSig)});
    ASSERT_TRUE(answer);
    // b shows a's own signed key back instead of its own.
    auto forged = *answer;
    // The pair put in is genuine, so its signature verifies; only its account is wrong for b. The
    // third value stays b's real blob, which a must leave alone because the key shown with it was
    // refused.
    forged[0] = NetValue(aBlob);
    forged[1] = NetValue(aSig);
    auto aConv = Build(a, a.Auth(), b.Auth());
    EXPECT_FALSE(Step(a, *aConv, 2, forged));
    EXPECT_TRUE(Logged(*aConv, "IDFail " + b.account + " != " + a.account));
    a.Do([&](KeyExchange& k) {
        auto record = k.FindClientInfo(b.Auth());
        // Checks both halves: neither the public key nor the transmission key from the same answer
        // may remain in a record.
        EXPECT_FALSE(record && (record->publicKey || record->transmissionReceiveKey));
        return 0;
    });
}

TEST_F(KeyExchangeStepsTest, WithoutASignedKeyOfItsOwnTheAnswerFailsWithAnError) {
    App a(backend, "kxs-a");
    // a has to be signed before refusal is switched on, as its key and signature are the input for
    // b's step.
    ASSERT_TRUE(RunAll({&a}, [&] { return a.Ready(); }));
    // b comes after the authority began refusing.
    backend.Area<ZorvikTest::StandInAuthority>().SetRefuseSigning(true);
    App b(backend, "kxs-b");
    // Gives b time to ask for a signature and be refused. Its constructor succeeds all the same,
    // since a key pair needs no authority.
    ZorvikTest::PumpSeconds(b.h, 2);
    ASSERT_FALSE(b.Ready());
    const Bytes aBlob = a.Do([](KeyExchange& k) { return *k.myPublicKeyBlob; });
    const Bytes aSig = a.Do([](KeyExchange& k) { return *k.myPublicKeyBlobSignature; });
    auto conv = Build(b, a.Auth(), b.Auth());
    // Thrown, the step stays to run again on the starter's next repeat.
    EXPECT_THROW(Step(b, *conv, 1, {NetValue(aBlob), NetValue(aSig)}), std::runtime_error);
}

// The developer aids: the four-step demonstration passes its values on, and
// the key check reports the account and the signature each second.
TEST_F(KeyExchangeStepsTest, TheDeveloperAidsLogTheirStepsAndTheKeysAccount) {
    App a(backend, "kxs-dev");
    a.h.Log().SetCapture(true);
    ASSERT_TRUE(RunAll({&a}, [&] { return a.Ready(); }));
    a.Do([&](KeyExchange&) {
        Conversation conv(nullptr, nullptr, 1, 1);
        // The same AuthID stands on both sides, so one runtime can play both parts and every
        // logged step names the same account.
        KeyExchange::TestConversation(conv, a.Auth(), a.Auth());
        Conversation::Result r = conv.StageAt(0)({});
        // Each step's result is the next one's input. An early empty result would also leave r
        // empty, so the check after the loop is not enough alone; the ordered log lines show that
        // all four steps ran.
        for (std::size_t i = 1; r && i < 4; ++i) r = conv.StageAt(i)(*r);
        EXPECT_FALSE(r) << "the last step returns nothing";
        return 0;
    });
    a.h.ExpectLoggedInOrder({"Calling TestConversation with id = " + a.account, "Step 0 has id : " + a.account,
                             "Step 1 has id : " + a.account + " and resp Just the first string",
                             "Step 2 has id : " + a.account + " and next Just the next string with float 15",
                             "Step 3 has run 12345"});

    a.Do([](KeyExchange& k) {
        k.StartCoroutine(k.CheckKeyExchange());
        return 0;
    });
    const std::string line = "myAccountID = " + a.account + " Block account ID = " + a.account + " hasSignature= True";
    EXPECT_EQ(a.h.LogCount(line), 0);
    // Reports are due at 1, 2 and 3 seconds and the next at 4, so 3.05 seconds gives exactly
    // three, with a small margin for frame rounding. The zero count before it shows that the check
    // waits before its first report.
    a.h.StepSeconds(3.05);
    EXPECT_EQ(a.h.LogCount(line), 3);
}
