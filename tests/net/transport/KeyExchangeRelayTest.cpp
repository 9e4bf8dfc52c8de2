#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/ProfileTestApp.h"
#include "backend/ServerUtils.h"
#include "standin/BackendStandIn.h"
#include "support/HttpPump.h"
#include "standin/StandInProfiles.h"
#include "foundation/HandlerKey.h"
#include "net/relayserver/RelayServer.h"
#include "net/sessions/NetClient.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/KeyExchange.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetReliableUpdater.h"
#include "net/transport/RelayConfig.h"
#include "net/transport/RelayNode.h"
#include "net/transport/RelayNodeCrypt.h"
#include "net/transport/StreamGUID.h"
#include "support/RelayPeer.h"
#include "support/RuntimeHarness.h"

using Zorvik::KeyExchange;
using Zorvik::MemoryStream;
using Zorvik::RelayNode;
using Crypt = Zorvik::RelayNodeCrypt;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A signed-in app run on the relay: its key exchange answers on its
// "ClientComms" server, its voice stream is encrypted.
struct App {
    App(ZorvikTest::BackendStandIn& backend, std::uint16_t masterPort, const char* name)
        : h(ZorvikTest::HarnessOptions{.name = name}) {
        auto scope = h.Enter();
        app = ZorvikTest::AddProfileBackend(backend.URL(), false);
        EXPECT_TRUE(ZorvikTest::PumpUntil(h, [&] { return Zorvik::Server::ready() && app.backend.account->id; }, 3000));
        account = *app.backend.account->id;
        backend.AddAccount({account, app.backend.account->token.value_or(""), std::string(name) + "@example.org", true});
        app.backend.object->AddComponent<Zorvik::NetReliableUpdater>();
        RelayNode::Initialise();
        RelayNode::EnableRelayTraffic();
        RelayNode::SetMasterRelay("127.0.0.1:" + std::to_string(masterPort), false);
        id = Zorvik::MyClientID();
        Zorvik::NetClient::InitClientComms();
        kx = app.backend.object->AddComponent<KeyExchange>();
        EXPECT_TRUE(kx->WaitForKeyPair(30));
        keyStream = Zorvik::StreamGUID::GetGlobal("KeyExchangeRelayTest.KeyExchange", "2.10");
        voice = Zorvik::StreamGUID::GetGlobal("KeyExchangeRelayTest.Voice", "2.10");
        Crypt::SetSessionSource([this] { return std::optional<Crypt::SessionView>(view); });
        Crypt::SetKeyExchangeStream(keyStream);
        Crypt::BeginSubscribe(voice, Crypt::Callback(Zorvik::HandlerKey(this, 1), [this](MemoryStream& m) {
            const auto bytes = m.GetBuffer();
            heard.emplace_back(bytes.begin(), bytes.end());
        }));
        // What reaches this client on the stream, sealed.
        RelayNode::BeginSubscribe(voice, RelayNode::StreamReceiverCallback(Zorvik::HandlerKey(this, 2), [this](MemoryStream&) {
            ++rawCount;
        }));
    }
    bool Online() {
        auto scope = h.Enter();
        return Zorvik::RelayConfig::instance().IsOnline() && !Zorvik::RelayConfig::instance().RelayList().empty();
    }
    template <class F>
    auto Do(F&& f) {
        auto scope = h.Enter();
        return f();
    }
    nlohmann::json Profile() {
        auto scope = h.Enter();
        return {{"clientID", Zorvik::ServerUtils::ToBase64URL(id->Bytes())}, {"publicKey", *kx->GetMyPublicKeyJson()}};
    }
    KeyExchange::AuthID Auth() const { return KeyExchange::MakeAuthID(id, account); }
    Crypt::SessionMember Me() const { return {id, account}; }

    ZorvikTest::RuntimeHarness h;
    ZorvikTest::ProfileObjects app;
    std::string account;
    Zorvik::ClientGUID* id = nullptr;
    KeyExchange* kx = nullptr;
    Zorvik::StreamGUID* keyStream = nullptr;
    Zorvik::StreamGUID* voice = nullptr;
    Crypt::SessionView view;
    std::vector<Bytes> heard;
    int rawCount = 0;
};

void Publish(App& from, const Bytes& voice) {
    from.Do([&] {
        MemoryStream payload(voice);
        payload.SetPosition(payload.Length());
        Crypt::PublishRaw(from.voice, payload, false, false);
        return 0;
    });
}

}  // namespace

// Keys made, signed by the stand-in's authority, exchanged as key shares over
// reliable channels to each other's "ClientComms" server through the relay,
// then used to wrap the sender key of an encrypted stream. A third runtime
// that has exchanged keys with the sender but is not in the session receives
// the sealed frames and cannot open them, until it joins: then the sender
// makes a new key for the new recipient set, and the newcomer opens what
// follows.
TEST(KeyExchangeRelayTest, TwoRuntimesExchangeKeysAndHearEachOtherThroughTheRelay) {
    ZorvikTest::BackendStandIn backend;
    backend.Start();
    const auto relay = ZorvikTest::StartLoopbackRelay();
    App a(backend, relay->MasterPort(), "kxr-a"), b(backend, relay->MasterPort(), "kxr-b"),
        c(backend, relay->MasterPort(), "kxr-c");
    std::vector<App*> all{&a, &b, &c};
    auto& profiles = backend.Area<ZorvikTest::StandInProfiles>();
    for (App* m : all) profiles.SetProfile(m->account, m->Profile());
    a.view.members = {a.Me(), b.Me()};
    b.view = a.view;
    c.view.members = {c.Me()};
    int frame = 0;
    auto run = [&](const std::function<bool()>& cond, int frames = 3000) {
        return ZorvikTest::RunPeers(all, cond, frames, ZorvikTest::RuntimeHarness::kFrame, [&](int) {
            if (++frame % 30 == 0)
                for (App* m : all)
                    m->Do([] {
                        Crypt::UpdateAndSendKeys();
                        return 0;
                    });
        });
    };
    auto hasReceiveKey = [](App& at, App& from) {
        return at.Do([&] { return at.kx->GetTransmissionReceiveKey(from.Auth()).has_value(); });
    };
    ASSERT_TRUE(run([&] { return a.Online() && b.Online() && c.Online(); }));
    ASSERT_TRUE(run([&] {
        return a.Do([&] { return a.kx->P2PKeyExchangeReady(); }) && b.Do([&] { return b.kx->P2PKeyExchangeReady(); });
    }));
    // The first key update asks for the peers' keys, which starts the exchange.
    ASSERT_TRUE(run([&] { return hasReceiveKey(a, b) && hasReceiveKey(b, a); }));
    ASSERT_TRUE(run([&] { return b.Do([&] { return Crypt::KeysOf(a.id->GetValues()) != nullptr; }); }));
    // c and a know each other (as friends do), yet c is not in the session.
    ASSERT_TRUE(run([&] { return hasReceiveKey(c, a) && hasReceiveKey(a, c); }));
    ASSERT_TRUE(run([&] { return relay->SubscriberCount(a.voice->Bytes()) == 3; }));

    const Bytes voice(200, 0x42);
    Publish(a, voice);
    ASSERT_TRUE(run([&] { return !b.heard.empty() && c.rawCount > 0; }));
    EXPECT_EQ(b.heard, std::vector<Bytes>{voice});
    EXPECT_TRUE(c.heard.empty()) << "c is no member: a's key block holds nothing for it";
    EXPECT_EQ(c.Do([&] { return Crypt::KeysOf(a.id->GetValues()); }), nullptr);

    // c joins: a new key for {b, c}, sealed with once its switch time has passed.
    for (App* m : all) m->view.members = {a.Me(), b.Me(), c.Me()};
    const std::int32_t next = a.Do([] { return Crypt::Class().nextKeyID; });
    ASSERT_TRUE(run([&] {
        return a.Do([&] { return Crypt::Class().currentKeyID == next; }) &&
               c.Do([&] {
                   const auto* keys = Crypt::KeysOf(a.id->GetValues());
                   return keys && keys->allKeys.count(next);
               }) &&
               b.Do([&] {
                   const auto* keys = Crypt::KeysOf(a.id->GetValues());
                   return keys && keys->allKeys.count(next);
               });
    }));
    const Bytes later(200, 0x43);
    Publish(a, later);
    ASSERT_TRUE(run([&] { return !c.heard.empty() && b.heard.size() == 2; }));
    EXPECT_EQ(c.heard, std::vector<Bytes>{later});
    EXPECT_EQ(b.heard.back(), later);
    for (App* m : all) m->h.ExpectNoErrors();
}
