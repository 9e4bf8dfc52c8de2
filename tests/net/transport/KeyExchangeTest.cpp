#include "net/transport/KeyExchange.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/ProfileTestApp.h"
#include "backend/ServerUtils.h"
#include "standin/BackendStandIn.h"
#include "support/HttpPump.h"
#include "standin/StandInAuthority.h"
#include "standin/StandInProfiles.h"
#include "foundation/ObjectSync.h"
#include "net/sessions/NetClient.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/MyClientID.h"
#include "platform/crypto/Base64.h"
#include "storage/KeySignatureValidation.h"
#include "support/RuntimeHarness.h"

namespace {

using nlohmann::json;
using Zorvik::KeyExchange;
using ZorvikTest::BackendStandIn;
using ZorvikTest::PumpUntil;

// One app run signed in at the stand-in, with its key exchange.
struct Client {
    // Sets up neither a relay nor client comms, so key shares travel only where Route() sends
    // them. The account id must exist before it is registered with the backend and used in
    // AuthIDs.
    Client(BackendStandIn& backend, const char* name) : h(ZorvikTest::HarnessOptions{.name = name}) {
        auto scope = h.Enter();
        app = ZorvikTest::AddProfileBackend(backend.URL(), false);
        EXPECT_TRUE(PumpUntil(h, [&] { return Zorvik::Server::ready() && app.backend.account->id; }, 3000));
        id = *app.backend.account->id;
        backend.AddAccount({id, app.backend.account->token.value_or(""), std::string(name) + "@example.org", true});
        clientID = Zorvik::MyClientID();
        kx = app.backend.object->AddComponent<KeyExchange>();
        EXPECT_TRUE(kx->WaitForKeyPair(30));
    }
    bool Ready() {
        // Turns true only once a signature from the authority has been verified, which is later
        // than the key pair the constructor waits for.
        auto scope = h.Enter();
        return kx->P2PKeyExchangeReady();
    }
    KeyExchange::AuthID Auth() const { return KeyExchange::MakeAuthID(clientID, id); }
    // The profile the backend hands out for this client.
    json Profile() {
        // Needs the key pair but not its signature, so a profile can be published straight after
        // construction. After sign-out there is no key JSON, and this must not be called.
        auto scope = h.Enter();
        const auto bytes = clientID->Bytes();
        return {{"clientID", Zorvik::ServerUtils::ToBase64URL(bytes)}, {"publicKey", *kx->GetMyPublicKeyJson()}};
    }
    template <class F>
    auto Do(F&& f) {
        auto scope = h.Enter();
        return f(*kx);
    }

    // First of the members, so the runtime is destroyed after the objects that live in it.
    ZorvikTest::RuntimeHarness h;
    ZorvikTest::ProfileObjects app;
    std::string id;
    Zorvik::ClientGUID* clientID = nullptr;
    KeyExchange* kx = nullptr;
};

bool RunAll(const std::vector<Client*>& clients, const std::function<bool()>& cond, int rounds = 3000) {
    return ZorvikTest::RunPeers(clients, cond, rounds);
}

// Blobs go straight to the other client's control channel entry.
void Route(Client& from, const std::vector<Client*>& to, int* sent = nullptr) {
    from.Do([&](KeyExchange& kx) {
        // The list of clients is copied into the sender, but the clients and the counter are held
        // by pointer, so they must stay alive for as long as this client may send.
        kx.SetKeyShareSender([to, sent](Zorvik::ClientGUID* dst, const Zorvik::NetClient::KeyShareMsg& m) {
            // Counts every attempt before looking for a receiver, so a message for a client
            // outside the list is dropped yet still counted. A count of zero thus means that
            // nothing was sent at all.
            if (sent) ++*sent;
            // Ids are compared by value, as each runtime holds its own id objects. Delivery enters
            // the receiver's scope inside the sender's, so the blob is handled at once and as the
            // receiver.
            for (Client* c : to)
                if (c->clientID->GetValues() == dst->GetValues())
                    c->Do([&](KeyExchange& peer) {
                        // The sender's identity is rebuilt from the message's own fields, so it is
                        // only a claim; the receiving side has to check it against the blob.
                        peer.ReceiveKeyShareBlob(KeyExchange::MakeAuthID(m.clientID, m.accountID.value_or("")),
                                                 m.keyShareBlob);
                        return 0;
                    });
        });
        return 0;
    });
}

class KeyExchangeTest : public ::testing::Test {
protected:
    void SetUp() override { backend.Start(); }
    ZorvikTest::StandInAuthority& authority() { return backend.Area<ZorvikTest::StandInAuthority>(); }
    ZorvikTest::StandInProfiles& profiles() { return backend.Area<ZorvikTest::StandInProfiles>(); }
    // Lives in the fixture, so it is there before the clients of a test sign in and until after
    // they are destroyed.
    BackendStandIn backend;
};

TEST_F(KeyExchangeTest, OurKeyIsSignedByTheAuthorityAndTheSignatureVerifies) {
    Client a(backend, "kx-a");
    ASSERT_TRUE(PumpUntil(a.h, [&] { return a.Ready(); }, 600));
    auto scope = a.h.Enter();
    const json keyJson = *a.kx->GetMyPublicKeyJson();
    EXPECT_EQ(keyJson["accID"], a.id);
    const auto spki = Engine::Base64::Decode(keyJson["key"].get<std::string>());
    EXPECT_NO_THROW(Zorvik::RSA::PublicKey::Import(keyJson["key"].get<std::string>()));
    EXPECT_GT(spki.size(), 128u);

    // The blob held is exactly the text the authority signed, and its
    // signature verifies under the authority's key as fetched.
    ASSERT_TRUE(a.kx->myPublicKeyBlob && a.kx->myPublicKeyBlobSignature);
    const std::string blob(a.kx->myPublicKeyBlob->begin(), a.kx->myPublicKeyBlob->end());
    // The list must hold exactly one entry, so this also shows that a good signature is not
    // followed by another request.
    EXPECT_EQ(authority().Signed(), std::vector<std::string>{blob});
    // This compares parsed values, while the signature check below uses the stored bytes. JSON
    // written out again could differ in its bytes, which is why the signed text itself has to be
    // kept.
    EXPECT_EQ(json::parse(blob), keyJson);
    EXPECT_EQ(a.kx->ServerPublicKey(), authority().PublicKeyDer());
    EXPECT_TRUE(Zorvik::KeySignatureValidation::IsValid(*a.kx->myPublicKeyBlob, *a.kx->myPublicKeyBlobSignature,
                                                        authority().PublicKeyDer()));
    a.h.ExpectLogged("KXCG : Keygen done : " + KeyExchange::KeyInfoFromJson(keyJson));
    a.h.ExpectNoErrors();
}

TEST_F(KeyExchangeTest, RefusedOrBadSigningIsRetriedUntilASignatureVerifies) {
    authority().SetForgeSignatures(true);
    Client a(backend, "kx-a");
    // Two failures, not one, show that the client tries again after a signature that does not
    // verify.
    ASSERT_TRUE(PumpUntil(a.h, [&] { return a.h.LogCount("Failed to validate server signing of own public key!") >= 2; },
                          1200));
    EXPECT_FALSE(a.Ready()) << "a signature over other bytes is not accepted";
    {
        auto scope = a.h.Enter();
        // The blob stays unset until its signature has verified, so no other code can pick up a
        // key with a bad one.
        EXPECT_FALSE(a.kx->myPublicKeyBlob);
    }
    authority().SetForgeSignatures(false);
    // Refusal is switched on before any more frames are pumped. With a pump between these two
    // lines, a good signature could get through and the refused case would not be reached.
    authority().SetRefuseSigning(true);
    ASSERT_TRUE(PumpUntil(a.h, [&] {
        // A match at position 0 means the message starts with this text; what follows it is left
        // open.
        for (const auto& m : a.h.Messages(Engine::LogType::Error))
            if (m.rfind("Server signing failed : ", 0) == 0) return true;
        return false;
    }, 600));
    EXPECT_FALSE(a.Ready());
    authority().SetRefuseSigning(false);
    ASSERT_TRUE(PumpUntil(a.h, [&] { return a.Ready(); }, 600));
    // Every retry fetches the authority key again before signing.
    EXPECT_GE(backend.Count("GET", "/authority/key"), 4u);
}

TEST_F(KeyExchangeTest, SigningAnotherAccountsKeyIsRefused) {
    Client a(backend, "kx-a");
    ASSERT_TRUE(PumpUntil(a.h, [&] { return a.Ready(); }, 600));
    auto scope = a.h.Enter();
    // Sent while signed in as a, but the body names another account, so the refusal must come from
    // comparing the two.
    auto req = Zorvik::Server::POST(Zorvik::Server::URL() + "/authority/sign",
                                    json{{"accID", "SOMEONE1"}, {"key", "AAAA"}}.dump());
    bool done = false;
    // The coroutine reaches req and done through the lambda object, so that object needs a name
    // and must outlive the wait. A temporary lambda would be gone when the coroutine resumes.
    auto task = [&]() -> Engine::Coroutine {
        co_await req->Send();
        done = true;
    };
    a.kx->StartCoroutine(task());
    ASSERT_TRUE(PumpUntil(a.h, [&] { return done; }, 600));
    EXPECT_EQ(req->response.status(), 401);
}

TEST_F(KeyExchangeTest, TwoClientsLearnEachOthersTransmissionKeysOverTheFetchRoad) {
    Client a(backend, "kx-a"), b(backend, "kx-b");
    // Both profiles are published before anyone asks, so the first fetch on each side can already
    // find the peer's key and client id.
    profiles().SetProfile(a.id, a.Profile());
    profiles().SetProfile(b.id, b.Profile());
    int sentByA = 0, sentByB = 0;
    Route(a, {&b}, &sentByA);
    Route(b, {&a}, &sentByB);

    // The send key is returned at once, before anything is known about the peer. The exchange
    // itself then runs in the frames pumped below.
    const auto aForB = a.Do([&](KeyExchange& kx) { return kx.GetTransmissionSendKey(b.Auth()); });
    const auto bForA = b.Do([&](KeyExchange& kx) { return kx.GetTransmissionSendKey(a.Auth()); });
    EXPECT_EQ(aForB.key.size(), 16u);
    EXPECT_NE(aForB.key, bForA.key);
    ASSERT_TRUE(RunAll({&a, &b}, [&] {
        return a.Do([&](KeyExchange& kx) { return kx.GetTransmissionReceiveKey(b.Auth()).has_value(); }) &&
               b.Do([&](KeyExchange& kx) { return kx.GetTransmissionReceiveKey(a.Auth()).has_value(); });
    }));
    EXPECT_EQ(b.Do([&](KeyExchange& kx) { return kx.GetTransmissionReceiveKey(a.Auth())->key; }), aForB.key);
    EXPECT_EQ(a.Do([&](KeyExchange& kx) { return kx.GetTransmissionReceiveKey(b.Auth())->key; }), bForA.key);
    // One blob in each direction is enough; a peer that already has its key is not sent another.
    EXPECT_EQ(sentByA, 1);
    EXPECT_EQ(sentByB, 1);
    // Each side read the other's blob exactly once.
    const int with = a.h.LogCount("KXCG RSA validate signature Valid for " + b.id) +
                     b.h.LogCount("KXCG RSA validate signature Valid for " + a.id);
    EXPECT_EQ(with, 2);
    a.h.ExpectNoErrors();
    b.h.ExpectNoErrors();
}

// A blob that a peer could not have made for us changes nothing: damaged
// bytes, another receiver, or a sender other than the one it claims.
TEST_F(KeyExchangeTest, BlobsThatAreDamagedOrMeantForAnotherClientChangeNothing) {
    Client a(backend, "kx-a"), b(backend, "kx-b");
    profiles().SetProfile(a.id, a.Profile());
    profiles().SetProfile(b.id, b.Profile());
    Route(a, {&b});
    Route(b, {&a});
    a.Do([&](KeyExchange& kx) { return kx.GetTransmissionSendKey(b.Auth()); });
    ASSERT_TRUE(RunAll({&a, &b}, [&] {
        return b.Do([&](KeyExchange& kx) { return kx.GetTransmissionReceiveKey(a.Auth()).has_value(); });
    }));
    // The key from the normal exchange is the baseline: after each bad blob b must still hold
    // exactly this one.
    const auto learnt = b.Do([&](KeyExchange& kx) { return kx.GetTransmissionReceiveKey(a.Auth())->key; });
    auto bKey = b.Do([](KeyExchange& kx) { return Zorvik::RSA::PublicKey::Import((*kx.GetMyPublicKeyJson())["key"].get<std::string>()); });
    auto aKey = a.Do([](KeyExchange& kx) { return Zorvik::RSA::PublicKey::Import((*kx.GetMyPublicKeyJson())["key"].get<std::string>()); });

    // A blob from a for b with a new send key: the untouched one would install it.
    auto makeBlob = [&](Zorvik::ClientGUID* dst) {
        return a.Do([&](KeyExchange& kx) {
            // Fills a's record for the given client id by hand, with b's public key and a fresh
            // send key, so a valid blob can be made without a lookup. The new key is returned too,
            // for comparison with what b installs.
            auto record = kx.GetClientInfo(KeyExchange::MakeAuthID(dst, b.id), false);
            record->publicKey = bKey;
            record->transmissionSendKey = Zorvik::AES::GenerateKey();
            return std::make_pair(kx.CreateOutgoingKeyShareBlob(*record), record->transmissionSendKey.key);
        });
    };
    auto receiveKey = [&](const KeyExchange::AuthID& from) {
        return b.Do([&](KeyExchange& kx) {
            auto r = kx.GetTransmissionReceiveKey(from);
            return r ? r->key : std::vector<std::uint8_t>();
        });
    };
    auto deliver = [&](const KeyExchange::AuthID& from, const std::vector<std::uint8_t>& blob) {
        b.Do([&](KeyExchange& kx) {
            kx.ReceiveKeyShareBlob(from, blob);
            return 0;
        });
    };
    const auto [good, goodKey] = makeBlob(b.clientID);
    // Flip a bit in the cipher half, in the signature half; cut it short.
    for (std::size_t at : {std::size_t{5}, std::size_t{200}}) {
        // Each round damages a fresh copy, so only one bit is wrong at a time and the good blob
        // remains for the end of the test.
        auto bad = good;
        bad[at] ^= 0x01;
        deliver(a.Auth(), bad);
        EXPECT_EQ(receiveKey(a.Auth()), learnt) << "bit " << at;
    }
    // Cutting to 255 bytes and sending nothing at all must both be turned down without an
    // exception, which would end the test here.
    deliver(a.Auth(), std::vector<std::uint8_t>(good.begin(), good.begin() + 255));
    deliver(a.Auth(), {});
    EXPECT_EQ(receiveKey(a.Auth()), learnt);
    // At least one, not an exact number, as a blob may be turned down before its signature is
    // looked at.
    EXPECT_GE(b.h.LogCount("KXCG RSA validate signature INVALID for " + a.id), 1);

    // Meant for another client id.
    Zorvik::ClientGUID* other = b.Do([](KeyExchange&) { return Zorvik::ClientGUID::MakeNew("other"); });
    // b can open this blob and a's signature on it is good, since it was made with b's key by a.
    // Only the client id it was meant for differs.
    deliver(a.Auth(), makeBlob(other).first);
    EXPECT_EQ(receiveKey(a.Auth()), learnt);

    // Claimed as coming from another client id of a's account: signed by a,
    // but its srcClientID is a's own, so it is not taken for the other id.
    const auto fake = KeyExchange::MakeAuthID(other, a.id);
    b.Do([&](KeyExchange& kx) {
        // Gives the false identity a's real public key, so the signature check passes and the
        // sender id inside the blob is what decides.
        kx.GetClientInfo(fake, false)->publicKey = aKey;
        return 0;
    });
    deliver(fake, good);
    EXPECT_TRUE(receiveKey(fake).empty());

    // The untouched blob does install the new key.
    deliver(a.Auth(), good);
    // Shows that the refusals above came from the changes and not from a blob that could not work
    // anyway. It has to be last, because it replaces the key the earlier checks compare with.
    EXPECT_EQ(receiveKey(a.Auth()), goodKey);
}

TEST_F(KeyExchangeTest, SignOutDropsEverythingAndMakesNoKey) {
    Client a(backend, "kx-a");
    ASSERT_TRUE(PumpUntil(a.h, [&] { return a.Ready(); }, 600));
    auto scope = a.h.Enter();
    // Creates a record first, so that the drop to zero after sign-out shows something was removed.
    a.kx->GetTransmissionSendKey(KeyExchange::MakeAuthID(Zorvik::ClientGUID::MakeNew("x"), "PEER0001"));
    EXPECT_EQ(a.kx->RecordCount(), 1u);
    // Publishing an empty account id is how this run is signed out. The checks follow without a
    // frame in between, so the clean-up must happen during the call.
    Zorvik::ObjectSync::Publish(std::shared_ptr<Zorvik::Account::ID>());
    EXPECT_EQ(a.kx->RecordCount(), 0u);
    EXPECT_FALSE(a.kx->P2PKeyExchangeReady());
    EXPECT_FALSE(a.kx->GetMyPublicKeyJson());
    EXPECT_FALSE(a.kx->myPublicKeyBlob);
    // With a wait of zero this only reports whether a pair exists, so a signed-out client must
    // answer false at once.
    EXPECT_FALSE(a.kx->WaitForKeyPair(0));
    const auto signedBefore = authority().Signed().size();
    // Three seconds leave room for a left-over retry to reach the authority, which would add to
    // the signed list.
    ZorvikTest::PumpSeconds(a.h, 3);
    EXPECT_EQ(authority().Signed().size(), signedBefore);
}

TEST_F(KeyExchangeTest, AProfileNamingAnotherClientIdIsRetriedUntilTheRecordTimesOut) {
    Client a(backend, "kx-a"), b(backend, "kx-b");
    json stale = b.Profile();
    // Only the client id is replaced; the key in the profile is still b's real one. The mismatch
    // alone must therefore keep a from using it.
    stale["clientID"] = Zorvik::ServerUtils::ToBase64URL(std::vector<std::uint8_t>(16, 7));
    profiles().SetProfile(b.id, stale);
    int sent = 0;
    Route(a, {&b}, &sent);
    a.Do([&](KeyExchange& kx) { return kx.GetTransmissionSendKey(b.Auth()); });
    // The limit must reach past the record's timeout, as the profile stays wrong and only the
    // timeout removes the record.
    ASSERT_TRUE(PumpUntil(a.h, [&] { return a.Do([](KeyExchange& kx) { return kx.RecordCount() == 0; }); }, 2400));
    a.h.ExpectLogged("Timed out out waiting for public key for " + b.id, Engine::LogType::Error);
    // No blob may leave, since there was no accepted public key to make it for.
    EXPECT_EQ(sent, 0);
}

TEST_F(KeyExchangeTest, ThePurgeKeepsTheMostRecentlyUsedRecords) {
    Client a(backend, "kx-a");
    auto scope = a.h.Enter();
    std::vector<KeyExchange::AuthID> ids;
    for (int i = 0; i < 53; ++i) {
        ids.push_back(KeyExchange::MakeAuthID(Zorvik::ClientGUID::MakeNew("p"), "PEER" + std::to_string(1000 + i)));
        a.kx->GetClientInfo(ids.back(), false);
        // One frame between records gives each its own time of last use. Without it the purge
        // would have no clear order to go by.
        a.h.StepFrames(1);
    }
    a.kx->GetClientInfo(ids[0], false);  // used again: now the newest
    a.kx->PurgeOlderRecords(KeyExchange::kMaxRecords);
    // 53 records less the limit of 50 leaves three to drop. Entry 0 was just used again, so the
    // oldest are 1, 2 and 3, and entry 4 is the oldest that stays.
    EXPECT_EQ(a.kx->RecordCount(), 50u);
    EXPECT_TRUE(a.kx->FindClientInfo(ids[0]));
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(a.kx->FindClientInfo(ids[i])) << i;
    EXPECT_TRUE(a.kx->FindClientInfo(ids[4]));
}

TEST(KeyExchangeSummaryTest, KeyAndByteSummariesNameWhatIsMissing) {
    EXPECT_EQ(KeyExchange::KeyInfoFromJson(json::object()), "key(NOKEY : accID=NOACCID : cid=NOCID : t=NOTIME)");
    const std::string full = KeyExchange::KeyInfoFromJson({{"key", "abc"}, {"accID", "A1"}, {"tcid3", "c"}, {"time", 5}});
    EXPECT_EQ(full.rfind("key(key=", 0), 0u);
    // The length is 8 for the opening, 47 for sixteen groups of three characters without the last
    // separator, and 26 for the rest, so 81. The digits themselves are not compared.
    EXPECT_EQ(full.size(), std::string("key(key=").size() + 16 * 3 - 1 + std::string(" : accID=A1 : cid=c : t=5)").size())
        << full;
    EXPECT_NE(full.find(" : accID=A1 : cid=c : t=5)"), std::string::npos);
    const std::vector<std::uint8_t> none;
    // The summary opens with the length even for an empty array, so a log line can tell empty from
    // missing.
    EXPECT_EQ(KeyExchange::SummariseArray(none).rfind("0[", 0), 0u);
    EXPECT_EQ(KeyExchange::SummariseArray(std::vector<std::uint8_t>(256, 1)).rfind("256[", 0), 0u);
}

TEST(KeyExchangeComparerTest, AuthIDsAreEqualOnlyWhenBothHalvesMatch) {
    ZorvikTest::RuntimeHarness h;
    auto* c1 = Zorvik::ClientGUID::MakeNew("a");
    auto* c2 = Zorvik::ClientGUID::MakeNew("b");
    // One object does both jobs a hash container needs: called with two ids it compares them, with
    // one id it returns the hash.
    const KeyExchange::ClientKeyComparer eq;
    EXPECT_TRUE(eq(KeyExchange::MakeAuthID(c1, "A"), KeyExchange::MakeAuthID(c1, "A")));
    EXPECT_FALSE(eq(KeyExchange::MakeAuthID(c1, "A"), KeyExchange::MakeAuthID(c2, "A")));
    EXPECT_FALSE(eq(KeyExchange::MakeAuthID(c1, "A"), KeyExchange::MakeAuthID(c1, "B")));
    // The hash covers both halves (keyed per process): equal ids hash equal,
    // one account under two client ids does not share a hash.
    EXPECT_EQ(eq(KeyExchange::MakeAuthID(c1, "A")), eq(KeyExchange::MakeAuthID(c1, "A")));
    EXPECT_NE(eq(KeyExchange::MakeAuthID(c1, "A")), eq(KeyExchange::MakeAuthID(c2, "A")));
    EXPECT_NE(eq(KeyExchange::MakeAuthID(c1, "A")), eq(KeyExchange::MakeAuthID(c1, "B")));
}

}  // namespace
