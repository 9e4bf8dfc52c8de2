#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/ProfileTestApp.h"
#include "backend/ServerUtils.h"
#include "fixtures/backend/BackendStandIn.h"
#include "fixtures/backend/HttpPump.h"
#include "fixtures/backend/StandInProfiles.h"
#include "foundation/HandlerKey.h"
#include "net/relayserver/RelayServer.h"
#include "net/sessions/NetClient.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/KeyExchange.h"
#include "net/transport/NetReliableUpdater.h"
#include "net/transport/RelayConfig.h"
#include "net/transport/RelayNode.h"
#include "net/transport/RelayNodeCrypt.h"
#include "net/transport/StreamGUID.h"
#include "platform/net/UdpSocket.h"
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
        id = Zorvik::NetClient::MyClientID();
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
    }
    void Frame() {
        auto scope = h.Enter();
        if (auto* socket = RelayNode::Class().m_sendClient.get(); socket && socket->IsBound()) socket->WaitReadable(1);
        ZorvikTest::PumpUntil(h, [n = 0]() mutable { return n++ > 0; }, 2);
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
};

}  // namespace

// Keys made, signed by the stand-in's authority, exchanged as key shares over
// reliable channels to each other's "ClientComms" server through the relay,
// then used to wrap the sender key of an encrypted stream.
TEST(KeyExchangeRelayTest, TwoRuntimesExchangeKeysAndHearEachOtherThroughTheRelay) {
    ZorvikTest::BackendStandIn backend;
    backend.Start();
    Zorvik::RelayServerOptions o;
    o.masterPort = 0;
    o.relayPorts = {0};
    Zorvik::RelayServer relay(o);
    relay.Start();
    App a(backend, relay.MasterPort(), "kxr-a"), b(backend, relay.MasterPort(), "kxr-b");
    std::vector<App*> all{&a, &b};
    auto& profiles = backend.Area<ZorvikTest::StandInProfiles>();
    profiles.SetProfile(a.account, a.Profile());
    profiles.SetProfile(b.account, b.Profile());
    a.view.members = {a.Me(), b.Me()};
    b.view = a.view;
    int frame = 0;
    auto run = [&](const std::function<bool()>& cond, int frames = 3000) {
        for (int i = 0; i < frames; ++i) {
            if (cond()) return true;
            for (App* m : all) m->Frame();
            if (++frame % 30 == 0)
                for (App* m : all)
                    m->Do([] {
                        Crypt::UpdateAndSendKeys();
                        return 0;
                    });
        }
        return cond();
    };
    ASSERT_TRUE(run([&] { return a.Online() && b.Online(); }));
    ASSERT_TRUE(run([&] { return a.Do([&] { return a.kx->P2PKeyExchangeReady(); }) &&
                                 b.Do([&] { return b.kx->P2PKeyExchangeReady(); }); }));
    // The first key update asks for the peers' keys, which starts the exchange.
    ASSERT_TRUE(run([&] {
        return a.Do([&] { return a.kx->GetTransmissionReceiveKey(b.Auth()).has_value(); }) &&
               b.Do([&] { return b.kx->GetTransmissionReceiveKey(a.Auth()).has_value(); });
    }));
    ASSERT_TRUE(run([&] { return b.Do([&] { return Crypt::KeysOf(a.id->GetValues()) != nullptr; }); }));

    const Bytes voice(200, 0x42);
    a.Do([&] {
        MemoryStream payload(voice);
        payload.SetPosition(payload.Length());
        Crypt::PublishRaw(a.voice, payload, false, false);
        return 0;
    });
    ASSERT_TRUE(run([&] { return !b.heard.empty(); }));
    EXPECT_EQ(b.heard, std::vector<Bytes>{voice});
    a.h.ExpectNoErrors();
    b.h.ExpectNoErrors();
}
