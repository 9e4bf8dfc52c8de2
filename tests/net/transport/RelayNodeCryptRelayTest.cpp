/*
 * Sends encrypted voice between three client runtimes through a real relay on loopback and checks
 * who can open it. Each Member subscribes to the voice stream twice, once through the crypt layer
 * for opened payloads and once on the relay node for the sealed bytes, so a test can tell a frame
 * that was refused from one that never arrived. KeyedRun steps the runtimes together and runs the
 * key update in each. A test starts the members, exchanges their transmission keys, sets their
 * views of the session, waits for the subscriptions and keys, and only then publishes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/GUID.h"
#include "foundation/HandlerKey.h"
#include "net/relayserver/RelayServer.h"
#include "net/transport/KeyExchange.h"
#include "net/transport/MyClientID.h"
#include "net/transport/RelayConfig.h"
#include "net/transport/RelayNode.h"
#include "net/transport/RelayNodeCrypt.h"
#include "net/transport/RelayPackets.h"
#include "net/transport/SessionGUID.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/GameObject.h"
#include "platform/net/UdpSocket.h"
#include "support/RelayPeer.h"
#include "support/RuntimeHarness.h"

using Zorvik::KeyExchange;
using Zorvik::MemoryStream;
using Zorvik::RelayConfig;
using Zorvik::RelayNode;
using Zorvik::StreamGUID;
using Crypt = Zorvik::RelayNodeCrypt;
using Bytes = std::vector<std::uint8_t>;

namespace {

// One client on the relay, with its encrypted voice stream.
struct Member {
    explicit Member(const char* name) : h(ZorvikTest::HarnessOptions{.name = name}), account(name) {}
    // With a session id, the streams are the session's, derived from its id.
    void Start(std::uint16_t masterPort, const std::optional<Zorvik::GuidData>& sessionId = std::nullopt) {
        // The relay node and crypt calls are static and act on the runtime entered here; without
        // the scope a member would set up another client's state.
        auto scope = h.Enter();
        RelayNode::Initialise();
        RelayNode::EnableRelayTraffic();
        RelayNode::SetMasterRelay("127.0.0.1:" + std::to_string(masterPort), false);
        kx = Engine::GameObject::Create("KeyExchange")->AddComponent<KeyExchange>();
        id = Zorvik::MyClientID();
        if (sessionId) {
            const auto bytes = sessionId->Bytes();
            session = Zorvik::SessionGUID::FromBytes(bytes);
            // Both streams derive from the session id, so members given the same id meet on the
            // same streams, and a change of that id moves them.
            keyStream = StreamGUID::Get(session, Crypt::kKeyExchangeStreamName, Crypt::kCompatibility);
            voice = StreamGUID::Get(session, "RelayNodeCryptRelayTest.Voice", "2.10");
        } else {
            // Global streams depend on the name and version alone, so the three runtimes agree on
            // them without a session.
            keyStream = StreamGUID::GetGlobal("RelayNodeCryptRelayTest.KeyExchange", "2.10");
            voice = StreamGUID::GetGlobal("RelayNodeCryptRelayTest.Voice", "2.10");
        }
        // The view is copied afresh at each call, so a test changes the membership by assigning to
        // view and the next key update sees it. The lambda holds this, so a started Member must
        // not be moved.
        Crypt::SetSessionSource([this] { return std::optional<Crypt::SessionView>(view); });
        Crypt::SetKeyExchangeStream(keyStream);
        // The keys (this, 1) and (this, 2) keep the two subscriptions of one owner apart.
        Crypt::BeginSubscribe(voice, Crypt::Callback(Zorvik::HandlerKey(this, 1), [this](MemoryStream& m) {
            const auto bytes = m.GetBuffer();
            heard.emplace_back(bytes.begin(), bytes.end());
        }));
        // What reaches this client on the stream, sealed.
        RelayNode::BeginSubscribe(voice, RelayNode::StreamReceiverCallback(Zorvik::HandlerKey(this, 2), [this](MemoryStream& m) {
            const auto bytes = m.GetBuffer();
            raw.emplace_back(bytes.begin(), bytes.end());
        }));
    }
    bool Online() {
        auto scope = h.Enter();
        return RelayConfig::instance().IsOnline() && !RelayConfig::instance().RelayList().empty();
    }
    // Code that touches a member's runtime goes through here. The auto return type drops
    // references, so a result is copied out before the scope ends, though a returned pointer still
    // refers to the runtime's own data.
    template <class F>
    auto Do(F&& f) {
        auto scope = h.Enter();
        return f();
    }
    Crypt::SessionMember Me() const { return {id, account}; }
    KeyExchange::AuthID Auth() const { return KeyExchange::MakeAuthID(id, account); }

    ZorvikTest::RuntimeHarness h;
    std::string account;
    // The pointers below are not owned: they refer to objects of the runtime h, and Start fills
    // them in.
    KeyExchange* kx = nullptr;
    Zorvik::ClientGUID* id = nullptr;
    Zorvik::SessionGUID* session = nullptr;
    StreamGUID* keyStream = nullptr;
    StreamGUID* voice = nullptr;
    // What this client believes about the session. Each member has its own, so a test can make
    // them disagree.
    Crypt::SessionView view;
    std::vector<Bytes> heard;
    std::vector<Bytes> raw;
};

// The outcome of the peer key exchange between two members.
void Exchanged(Member& a, Member& b) {
    // The key one side sends with must be the key the other receives with, so the two are copied
    // across in both directions, in place of an exchange over the relay.
    const auto ab = a.Do([&] { return a.kx->GetClientInfo(b.Auth(), false)->transmissionSendKey; });
    const auto ba = b.Do([&] { return b.kx->GetClientInfo(a.Auth(), false)->transmissionSendKey; });
    b.Do([&] { return b.kx->GetClientInfo(a.Auth(), false)->transmissionReceiveKey = ab; });
    a.Do([&] { return a.kx->GetClientInfo(b.Auth(), false)->transmissionReceiveKey = ba; });
}

void Publish(Member& m, const Bytes& voice) {
    m.Do([&] {
        MemoryStream payload(voice);
        // The position is put at the end, as it would be after writing the payload.
        payload.SetPosition(payload.Length());
        Crypt::PublishRaw(m.voice, payload, false, false);
        return 0;
    });
}

// Frames every member; every 30th frame runs the key update, as the
// replicated-objects tick does.
struct KeyedRun {
    std::vector<Member*> all;
    // Kept between calls, so the updates stay 30 frames apart over several runs. The default limit
    // of 1500 frames leaves room for 50 updates.
    int frame = 0;
    bool operator()(const std::function<bool()>& cond, int frames = 1500) {
        return ZorvikTest::RunPeers(all, cond, frames, ZorvikTest::RuntimeHarness::kFrame, [&](int) {
            if (++frame % 30 == 0)
                for (Member* m : all) m->Do([] {
                    Crypt::UpdateAndSendKeys();
                    return 0;
                });
        });
    }
};

}  // namespace

// Three runtimes through a relay on loopback: a and b share a session, c
// subscribes the same streams from outside it.
TEST(RelayNodeCryptRelayTest, OnlyTheSessionsMembersHearAnEncryptedStream) {
    // Declared before the members, so it is destroyed after them and outlives their connections.
    const auto relay = ZorvikTest::StartLoopbackRelay();
    Member a("crypt-relay-a"), b("crypt-relay-b"), c("crypt-relay-c");
    std::vector<Member*> all{&a, &b, &c};
    for (Member* m : all) m->Start(relay->MasterPort());
    Exchanged(a, b);
    // c gets transmission keys with a as well, so what shuts it out later is its absence from the
    // member list and not a missing exchange.
    Exchanged(a, c);
    a.view.members = {a.Me(), b.Me()};
    b.view = a.view;
    c.view.members = {c.Me()};
    KeyedRun run{all};
    ASSERT_TRUE(run([&] { return a.Online() && b.Online() && c.Online(); }));
    // Waits for all three on both streams, since a block or frame published earlier could miss a
    // client that was still subscribing.
    ASSERT_TRUE(run([&] {
        return relay->SubscriberCount(a.voice->Bytes()) == 3 && relay->SubscriberCount(a.keyStream->Bytes()) == 3;
    }));
    ASSERT_TRUE(run([&] { return b.Do([&] { return Crypt::KeysOf(a.id->GetValues()) != nullptr; }); }));

    const Bytes voice(200, 0x42);
    a.Do([&] {
        MemoryStream payload(voice);
        payload.SetPosition(payload.Length());
        Crypt::PublishRaw(a.voice, payload, false, false);
        return 0;
    });
    ASSERT_TRUE(run([&] { return !b.heard.empty() && !c.raw.empty(); }));
    EXPECT_EQ(b.heard, std::vector<Bytes>{voice});
    EXPECT_NE(c.raw.front(), voice);
    // The sealed frame is 242 bytes, 42 more than the voice, and the relay's tail follows it.
    EXPECT_EQ(c.raw.front().size(), 16u + 4 + 2 + 200 + 20 + Zorvik::RelayPackets::kDataTailSize);
    EXPECT_TRUE(c.heard.empty()) << "c is no member: the block holds nothing for it";
    EXPECT_EQ(c.Do([&] { return Crypt::KeysOf(a.id->GetValues()); }), nullptr);

    // c publishes a's frame again as its own: the relay tail names c.
    const Bytes captured(c.raw.front().begin(), c.raw.front().end() - Zorvik::RelayPackets::kDataTailSize);
    // Growth of raw at b shows that the replayed frame arrived, so an unchanged heard means it was
    // refused and not lost.
    const std::size_t rawAtB = b.raw.size();
    c.Do([&] {
        MemoryStream payload(captured);
        payload.SetPosition(payload.Length());
        // Published through the relay node and not the crypt layer, because the captured bytes are
        // already sealed.
        RelayNode::PublishRaw(c.voice, payload, false, false);
        return 0;
    });
    ASSERT_TRUE(run([&] { return b.raw.size() > rawAtB; }));
    EXPECT_EQ(b.heard.size(), 1u) << "a frame with a forged sender is dropped";

    a.h.ExpectNoErrors();
    b.h.ExpectNoErrors();
}

// A session id change (host migration) changes the session's stream ids in
// place at every member: the key-block subscription and the encrypted stream
// follow, and the next key, made for a new member, reaches every member on
// the new stream ids.
TEST(RelayNodeCryptRelayTest, KeyBlocksAndEncryptedStreamsFollowASessionIdChange) {
    const auto relay = ZorvikTest::StartLoopbackRelay();
    const Zorvik::GuidData sessionId{0x1122334455667788ull, 0x99AABBCCDDEEFF00ull};
    Member a("crypt-sid-a"), b("crypt-sid-b"), c("crypt-sid-c");
    std::vector<Member*> all{&a, &b, &c};
    for (Member* m : all) m->Start(relay->MasterPort(), sessionId);
    Exchanged(a, b);
    Exchanged(a, c);
    Exchanged(b, c);
    for (Member* m : {&a, &b}) m->view.members = {a.Me(), b.Me()};
    c.view.members = {c.Me()};
    KeyedRun run{all};
    // Reads the stream ids at each call, so after the session id change the same lambda counts
    // subscribers on the new ids.
    auto subscribed = [&](std::size_t n) {
        return relay->SubscriberCount(a.voice->Bytes()) == n && relay->SubscriberCount(a.keyStream->Bytes()) == n;
    };
    ASSERT_TRUE(run([&] { return a.Online() && b.Online() && c.Online(); }));
    ASSERT_TRUE(run([&] { return subscribed(3); }));
    ASSERT_TRUE(run([&] { return b.Do([&] { return Crypt::KeysOf(a.id->GetValues()) != nullptr; }); }));
    const Bytes before(200, 0x11);
    Publish(a, before);
    ASSERT_TRUE(run([&] { return !b.heard.empty(); }));
    EXPECT_EQ(b.heard.back(), before);

    // A copy of the values, because the StreamGUID object stays the same and is changed in place.
    const Zorvik::GuidData oldKeyStream = a.keyStream->GetValues();
    Zorvik::GuidData fresh = sessionId;
    // XOR with a nonzero constant cannot give back the old value, so the new id is sure to differ.
    fresh.v1 ^= 0x0F0E0D0C0B0A0908ull;
    // Each runtime has its own ids, so the change must be made in every one of them.
    for (Member* m : all) m->Do([&] {
        EXPECT_TRUE(Zorvik::GUID::ChangeGUIDValues(sessionId, fresh, true));
        return 0;
    });
    ASSERT_NE(a.keyStream->GetValues(), oldKeyStream) << "the key stream is the session's";
    ASSERT_TRUE(run([&] { return subscribed(3); }));

    // c joins after the change: a new key, announced on the new key stream.
    for (Member* m : all) m->view.members = {a.Me(), b.Me(), c.Me()};
    // Read before any further frame runs, because the next key update hands this id out and moves
    // nextKeyID on.
    const std::int32_t newKey = a.Do([] { return Crypt::Class().nextKeyID; });
    ASSERT_TRUE(run([&] {
        return c.Do([&] {
            const auto* keys = Crypt::KeysOf(a.id->GetValues());
            return keys && keys->allKeys.count(newKey);
        });
    }));
    // A new key is announced first and used later. Until the pending key is taken into use, a
    // seals with the old one, which c does not hold.
    ASSERT_TRUE(run([&] { return a.Do([] { return !Crypt::Class().newKey.has_value(); }); }));
    const Bytes after(200, 0x22);
    Publish(a, after);
    ASSERT_TRUE(run([&] { return !c.heard.empty() && b.heard.back() == after; }));
    // Only the later frame: the one sent before c joined was never opened there.
    EXPECT_EQ(c.heard, std::vector<Bytes>{after});
    for (Member* m : all) m->h.ExpectNoErrors();
}
