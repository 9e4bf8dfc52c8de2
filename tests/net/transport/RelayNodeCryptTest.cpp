#include "net/transport/MyClientID.h"
#include "net/transport/RelayNodeCrypt.h"

#include <optional>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/GUID.h"
#include "foundation/HandlerKey.h"
#include "net/sessions/NetClient.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/KeyExchange.h"
#include "net/transport/RelayPackets.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/GameObject.h"
#include "recording/RelayRecord.h"
#include "PacketJournal.h"
#include "storage/LegacyAES.h"
#include "support/RuntimeHarness.h"
#include "support/Playback.h"

namespace {

using Zorvik::AES;
using Zorvik::GuidData;
using Zorvik::KeyExchange;
using Zorvik::MemoryStream;
using Zorvik::RelayRecord;
using Crypt = Zorvik::RelayNodeCrypt;
using Bytes = std::vector<std::uint8_t>;

// One client: its key exchange and the session as it sees it.
struct Peer {
    explicit Peer(const char* name) : h(ZorvikTest::HarnessOptions{.name = name}), account(name) {
        auto scope = h.Enter();
        kx = Engine::GameObject::Create("KeyExchange")->AddComponent<KeyExchange>();
        id = Zorvik::MyClientID();
        Crypt::SetSessionSource([this] { return std::optional<Crypt::SessionView>(view); });
    }
    GuidData Id() const { return id->GetValues(); }
    Crypt::SessionMember Member() const { return {id, account}; }
    KeyExchange::AuthID Auth() const { return KeyExchange::MakeAuthID(id, account); }
    template <class F>
    auto Do(F&& f) {
        auto scope = h.Enter();
        return f();
    }
    // The session's key-exchange stream, as every client derives it.
    Zorvik::StreamGUID* KeyStream() {
        return Do([] { return Zorvik::StreamGUID::GetGlobal("RelayNodeCryptTest.KeyExchange", "2.10"); });
    }
    Zorvik::StreamGUID* VoiceStream() {
        return Do([] { return Zorvik::StreamGUID::GetGlobal("RelayNodeCryptTest.Voice", "2.10"); });
    }
    Bytes Block() {
        return Do([] { return Crypt::Class().currentKeyBlock; });
    }
    Bytes Seal(const Bytes& plain) {
        return Do([&] { return Crypt::EncryptOneSend(plain); });
    }

    ZorvikTest::RuntimeHarness h;
    std::string account;
    KeyExchange* kx = nullptr;
    Zorvik::ClientGUID* id = nullptr;
    Crypt::SessionView view;
};

// As the relay delivers a payload of `sender` on `stream`: with its tail.
Bytes FromRelay(const Bytes& payload, Zorvik::StreamGUID* stream, const GuidData& sender) {
    return Zorvik::RelayPackets::BuildData(payload, stream->Bytes(), sender.Bytes());
}

// The peer key exchange done: each gives the other a transmission key.
void Exchanged(Peer& a, Peer& b) {
    const AES::Key ab = a.Do([&] { return a.kx->GetClientInfo(b.Auth(), false)->transmissionSendKey; });
    const AES::Key ba = b.Do([&] { return b.kx->GetClientInfo(a.Auth(), false)->transmissionSendKey; });
    b.Do([&] { return b.kx->GetClientInfo(a.Auth(), false)->transmissionReceiveKey = ab; });
    a.Do([&] { return a.kx->GetClientInfo(b.Auth(), false)->transmissionReceiveKey = ba; });
}

void ReceiveKeys(Peer& to, const Bytes& delivered) {
    to.Do([&] {
        MemoryStream m(delivered);
        Crypt::OnReceiveKeys(m);
        return 0;
    });
}

std::optional<Bytes> Open(Peer& at, const Bytes& delivered, Zorvik::StreamGUID* stream) {
    return at.Do([&] { return Crypt::Decrypt(delivered, stream); });
}

void Update(Peer& p) {
    p.Do([] {
        Crypt::UpdateAndSendKeys();
        return 0;
    });
}

struct Three : ::testing::Test {
    void SetUp() override {
        for (Peer* p : {&a, &b, &c}) p->Do([&] {
            Crypt::SetKeyExchangeStream(p->KeyStream());
            return 0;
        });
        Exchanged(a, b);
        Exchanged(a, c);
        Exchanged(b, c);
    }
    Peer a{"crypt-a"}, b{"crypt-b"}, c{"crypt-c"};
};

TEST_F(Three, AMembersFramesOpenAtAnotherMemberAndNotAtAnOutsider) {
    for (Peer* p : {&a, &b}) p->view.members = {a.Member(), b.Member()};
    c.view.members = {c.Member()};
    Update(a);
    const Bytes block = a.Block();
    ASSERT_EQ(block.size(), 4u + 16 + 4 + 4 + 32) << "one wrapped entry, for b";
    for (Peer* p : {&b, &c}) ReceiveKeys(*p, FromRelay(block, a.KeyStream(), a.Id()));

    const Bytes voice(200, 0x5A);
    const Bytes frame = a.Seal(voice);
    ASSERT_EQ(frame.size(), 16u + 4 + 2 + 200 + 16 + 4);
    EXPECT_EQ(Open(b, FromRelay(frame, a.VoiceStream(), a.Id()), a.VoiceStream()), voice);
    EXPECT_EQ(Open(c, FromRelay(frame, a.VoiceStream(), a.Id()), a.VoiceStream()), std::nullopt)
        << "the block holds no entry for a client outside the session";
    EXPECT_EQ(Open(a, frame, a.VoiceStream()), voice) << "our own frame, by loop-back";
    // The keyed ciphers are reused frame after frame.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Open(b, FromRelay(a.Seal(voice), a.VoiceStream(), a.Id()), a.VoiceStream()), voice);
    a.h.ExpectNoErrors();
}

TEST_F(Three, EveryFlippedBitOfAFrameIsRejected) {
    for (Peer* p : {&a, &b}) p->view.members = {a.Member(), b.Member()};
    Update(a);
    ReceiveKeys(b, FromRelay(a.Block(), a.KeyStream(), a.Id()));
    const Bytes voice(40, 0x33);
    const Bytes frame = a.Seal(voice);
    for (std::size_t bit = 0; bit < frame.size() * 8; ++bit) {
        Bytes bad = frame;
        bad[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
        std::optional<Bytes> got;
        try {
            got = Open(b, FromRelay(bad, a.VoiceStream(), a.Id()), a.VoiceStream());
        } catch (const std::exception&) {
            continue;
        }
        EXPECT_NE(got, voice) << "bit " << bit;
        EXPECT_FALSE(got) << "bit " << bit;
    }
    EXPECT_EQ(Open(b, FromRelay(frame, a.VoiceStream(), a.Id()), a.VoiceStream()), voice);
}

TEST_F(Three, AFrameOrBlockWhoseRelayTailNamesAnotherSenderIsRejected) {
    for (Peer* p : {&a, &b, &c}) p->view.members = {a.Member(), b.Member(), c.Member()};
    Update(a);
    ReceiveKeys(b, FromRelay(a.Block(), a.KeyStream(), a.Id()));
    const Bytes voice(30, 1);
    const Bytes frame = a.Seal(voice);
    // c replays a's frame as its own packet.
    EXPECT_EQ(Open(b, FromRelay(frame, a.VoiceStream(), c.Id()), a.VoiceStream()), std::nullopt);
    // No tail at all: only our own frames come by loop-back.
    EXPECT_EQ(Open(b, frame, a.VoiceStream()), std::nullopt);
    // A tail of another stream.
    EXPECT_EQ(Open(b, FromRelay(frame, a.KeyStream(), a.Id()), a.VoiceStream()), std::nullopt);
    EXPECT_EQ(Open(b, FromRelay(frame, a.VoiceStream(), a.Id()), a.VoiceStream()), voice);
    // While b plays a recording, packets from the relay keep the check.
    std::unique_ptr<ZorvikTest::Playback> playing;
    b.Do([&] {
        playing = std::make_unique<ZorvikTest::Playback>();
        return 0;
    });
    EXPECT_EQ(Open(b, FromRelay(frame, a.VoiceStream(), c.Id()), a.VoiceStream()), std::nullopt);
    EXPECT_EQ(Open(b, FromRelay(frame, a.VoiceStream(), a.Id()), a.VoiceStream()), voice);
    b.Do([&] {
        playing.reset();
        return 0;
    });

    // A block claiming to be a's, published by c, installs nothing.
    const std::size_t before = b.Do([&] { return Crypt::KeysOf(a.Id())->allKeys.size(); });
    Update(a);  // nothing changed: the same block
    Bytes forged = a.Block();
    forged[20] ^= 0x40;  // another key id
    ReceiveKeys(b, FromRelay(forged, a.KeyStream(), c.Id()));
    EXPECT_EQ(b.Do([&] { return Crypt::KeysOf(a.Id())->allKeys.size(); }), before);
}

// Mode 1 carries a key in clear: only while the session is announced open,
// only from a member, and never over a key id already held.
TEST_F(Three, ClearKeyBlocksAreTakenOnlyFromMembersOfAnOpenSession) {
    auto clearBlock = [](const GuidData& sender, std::int32_t keyId, const Bytes& key) {
        Bytes b = {1, 0, 0, 0};
        const auto id = sender.Bytes();
        b.insert(b.end(), id.begin(), id.end());
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(keyId) >> (8 * i)));
        b.insert(b.end(), key.begin(), key.end());
        return b;
    };
    const Bytes k1(16, 0x11), k2(16, 0x22);
    b.view.members = {a.Member(), b.Member()};
    const auto held = [&](std::int32_t id) -> std::optional<Bytes> {
        return b.Do([&]() -> std::optional<Bytes> {
            const auto* keys = Crypt::KeysOf(a.Id());
            if (!keys || !keys->allKeys.count(id)) return std::nullopt;
            return keys->allKeys.at(id).keyBytes.key;
        });
    };
    struct Case {
        const char* what;
        std::optional<std::int32_t> spectate;
        bool takeIt;
    };
    const Case cases[] = {
        {"no spectate entry", std::nullopt, false},
        {"spectate by permission only", Crypt::AllowSpectate | Crypt::PermissionSpectate, false},
        {"not allowed", 0, false},
        {"open", Crypt::AllowSpectate, true},
    };
    std::int32_t keyId = 7;
    for (const Case& t : cases) {
        b.view.spectate = t.spectate;
        ReceiveKeys(b, FromRelay(clearBlock(a.Id(), keyId, k1), a.KeyStream(), a.Id()));
        EXPECT_EQ(held(keyId).has_value(), t.takeIt) << t.what;
        ++keyId;
    }
    const std::int32_t taken = keyId - 1;
    // From a client that is not a member, even while open.
    ReceiveKeys(b, FromRelay(clearBlock(c.Id(), 50, k1), a.KeyStream(), c.Id()));
    EXPECT_FALSE(b.Do([&] { return Crypt::KeysOf(c.Id()) != nullptr && !Crypt::KeysOf(c.Id())->allKeys.empty(); }));
    // A member's key id is not swapped for other bytes, by it or anyone.
    ReceiveKeys(b, FromRelay(clearBlock(a.Id(), taken, k2), a.KeyStream(), a.Id()));
    EXPECT_EQ(held(taken), k1);
    ReceiveKeys(b, FromRelay(clearBlock(a.Id(), taken, k2), a.KeyStream(), c.Id()));
    EXPECT_EQ(held(taken), k1);
}

// A block in a member's name that names the member's next key id first (from
// whoever holds the member's relay claim or speaks on the LAN) does not keep
// the member unheard: its own key for that id opens its frames once
// announced, and from then on that id keeps it. Ids far from the member's
// are not held at all, and a clear block whose tail names someone else
// binds nothing.
TEST_F(Three, AForgedKeyForAMembersNextIdDoesNotStopItBeingHeard) {
    auto clearBlock = [](const GuidData& sender, std::int32_t keyId, const Bytes& key) {
        Bytes b = {1, 0, 0, 0};
        const auto id = sender.Bytes();
        b.insert(b.end(), id.begin(), id.end());
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(keyId) >> (8 * i)));
        b.insert(b.end(), key.begin(), key.end());
        return b;
    };
    auto held = [&](std::int32_t id) -> std::optional<Bytes> {
        return b.Do([&]() -> std::optional<Bytes> {
            const auto* keys = Crypt::KeysOf(a.Id());
            if (!keys || !keys->allKeys.count(id)) return std::nullopt;
            return keys->allKeys.at(id).keyBytes.key;
        });
    };
    a.view.members = {a.Member(), b.Member()};
    b.view = a.view;
    b.view.spectate = Crypt::AllowSpectate;  // b takes clear blocks from members
    Update(a);
    ReceiveKeys(b, FromRelay(a.Block(), a.KeyStream(), a.Id()));
    const Bytes voice(24, 7);
    ASSERT_EQ(Open(b, FromRelay(a.Seal(voice), a.VoiceStream(), a.Id()), a.VoiceStream()), voice);
    const std::int32_t next = a.Do([] { return Crypt::Class().nextKeyID; });
    const Bytes bogus(16, 0x66);

    ReceiveKeys(b, FromRelay(clearBlock(a.Id(), next, Bytes(16, 0x77)), a.KeyStream(), c.Id()));
    EXPECT_FALSE(held(next)) << "a clear block whose tail names another sender";
    ReceiveKeys(b, FromRelay(clearBlock(a.Id(), next + Crypt::kKeyIdWindow + 1, bogus), a.KeyStream(), a.Id()));
    EXPECT_FALSE(held(next + Crypt::kKeyIdWindow + 1)) << "an id far ahead of a's";
    ReceiveKeys(b, FromRelay(clearBlock(a.Id(), next, bogus), a.KeyStream(), a.Id()));
    ASSERT_EQ(held(next), bogus) << "the id was free: the forged key is held first";

    // a's member set changes: its next key, wrapped for b, switched to 2 s later.
    a.view.members = {a.Member(), b.Member(), c.Member()};
    b.view.members = a.view.members;
    Update(a);
    ASSERT_EQ(a.Do([] { return Crypt::Class().newKeyID; }), next);
    ReceiveKeys(b, FromRelay(a.Block(), a.KeyStream(), a.Id()));
    a.h.StepSeconds(2.1);
    Update(a);
    ASSERT_EQ(a.Do([] { return Crypt::Class().currentKeyID; }), next);
    const Bytes later(24, 8);
    EXPECT_EQ(Open(b, FromRelay(a.Seal(later), a.VoiceStream(), a.Id()), a.VoiceStream()), later);
    const Bytes real = a.Do([&] { return Crypt::KeysOf(a.Id())->allKeys.at(next).keyBytes.key; });
    EXPECT_EQ(held(next), real);

    // The key that opened a's frames keeps its id.
    ReceiveKeys(b, FromRelay(clearBlock(a.Id(), next, bogus), a.KeyStream(), a.Id()));
    EXPECT_EQ(held(next), real);
    EXPECT_EQ(Open(b, FromRelay(a.Seal(later), a.VoiceStream(), a.Id()), a.VoiceStream()), later);
}

TEST_F(Three, ASpectatorAdmittedByPermissionUnwrapsTheKeysWrappedForIt) {
    a.view.members = {a.Member(), b.Member()};
    a.view.spectators = {c.Member()};
    a.view.spectate = Crypt::AllowSpectate | Crypt::PermissionSpectate;
    c.view = a.view;
    c.view.isSpectator = true;
    Update(c);
    EXPECT_TRUE(c.Block().empty()) << "a spectator makes no key";
    Update(a);
    const Bytes block = a.Block();
    ASSERT_EQ(block.size(), 4u + 16 + 4 + 4 + 2 * 32);
    EXPECT_EQ(block[0], 0) << "wrapped: spectating needs permission";
    ReceiveKeys(c, FromRelay(block, a.KeyStream(), a.Id()));
    const Bytes voice(200, 9);
    EXPECT_EQ(Open(c, FromRelay(a.Seal(voice), a.VoiceStream(), a.Id()), a.VoiceStream()), voice);
}

TEST_F(Three, ANewRecipientGetsANewKeyThatIsUsedTwoSecondsLater) {
    a.view.members = {a.Member()};
    int blocks = 0;
    a.Do([&] {
        Zorvik::RelayNode::BeginSubscribe(a.KeyStream(), Crypt::Callback(Zorvik::HandlerKey(&blocks, 1),
                                                                        [&](MemoryStream&) { ++blocks; }));
        return 0;
    });
    Update(a);
    EXPECT_EQ(blocks, 0) << "alone: a key, but no block";
    const auto firstId = a.Do([] { return Crypt::Class().currentKeyID; });
    EXPECT_EQ(firstId, 1);
    Update(a);
    EXPECT_EQ(a.Do([] { return Crypt::Class().nextKeyID; }), 2) << "nothing changed, no new key";

    a.view.members = {a.Member(), b.Member()};
    Update(a);
    EXPECT_EQ(blocks, 1);
    auto ids = [&] { return a.Do([] { return std::make_pair(Crypt::Class().currentKeyID, Crypt::Class().newKeyID); }); };
    EXPECT_EQ(ids(), std::make_pair(1, 2)) << "announced, not yet used";
    a.h.StepSeconds(1.0);
    a.view.members = {a.Member(), b.Member(), c.Member()};
    Update(a);
    EXPECT_EQ(ids(), std::make_pair(1, 3)) << "the second change replaces the pending key";
    a.h.StepSeconds(0.9);
    Update(a);
    EXPECT_EQ(ids().first, 1) << "the first change's switch time stands";
    a.h.StepSeconds(0.2);
    Update(a);
    EXPECT_EQ(ids().first, 3);
    EXPECT_EQ(blocks, 4);

    // Frames of key 3 open at b once its block arrived.
    b.view.members = a.view.members;
    ReceiveKeys(b, FromRelay(a.Block(), a.KeyStream(), a.Id()));
    const Bytes voice(10, 4);
    EXPECT_EQ(Open(b, FromRelay(a.Seal(voice), a.VoiceStream(), a.Id()), a.VoiceStream()), voice);
}

// The recipients are compared as the next key would have them: a member list
// that does not list this client (as after an id change) is no change.
TEST_F(Three, AMemberListWithoutThisClientMakesOneKeyNotOnePerUpdate) {
    a.view.members = {b.Member(), c.Member()};
    Update(a);
    for (int i = 0; i < 3; ++i) Update(a);
    EXPECT_EQ(a.Do([] { return Crypt::Class().nextKeyID; }), 2);
    a.view.members = {b.Member()};
    Update(a);
    EXPECT_EQ(a.Do([] { return Crypt::Class().nextKeyID; }), 3) << "one recipient fewer";
    a.view.members = {a.Member(), b.Member()};
    Update(a);
    EXPECT_EQ(a.Do([] { return Crypt::Class().nextKeyID; }), 3) << "listing ourselves changes no recipient";
}

TEST_F(Three, OpeningTheSessionForSpectatorsSendsTheNextKeyInClearAndClosingItWrapsAgain) {
    for (Peer* p : {&a, &b}) p->view.members = {a.Member(), b.Member()};
    a.view.spectate = Crypt::AllowSpectate;
    Update(a);
    EXPECT_EQ(a.Block()[0], 0) << "the very first key is wrapped";
    Update(a);
    const Bytes open = a.Block();
    ASSERT_EQ(open.size(), 4u + 16 + 4 + 16);
    EXPECT_EQ(open[0], 1);
    // A spectator outside the target set takes the clear key of an open session.
    c.view = a.view;
    c.view.isSpectator = true;
    ReceiveKeys(c, FromRelay(open, a.KeyStream(), a.Id()));
    const Bytes voice(20, 3);
    a.h.StepSeconds(2.1);
    Update(a);
    EXPECT_EQ(Open(c, FromRelay(a.Seal(voice), a.VoiceStream(), a.Id()), a.VoiceStream()), voice);

    a.view.spectate = Crypt::AllowSpectate | Crypt::PermissionSpectate;
    Update(a);
    EXPECT_EQ(a.Block()[0], 0);
    EXPECT_EQ(a.Do([] { return Crypt::Class().newKeyID; }), 3);
}

TEST_F(Three, KeysUnusedForTenSecondsArePurgedAndTheirFramesDropped) {
    for (Peer* p : {&a, &b}) p->view.members = {a.Member(), b.Member()};
    Update(a);
    ReceiveKeys(b, FromRelay(a.Block(), a.KeyStream(), a.Id()));
    const Bytes frame = a.Seal(Bytes(8, 1));
    b.h.StepSeconds(10.5);
    b.Do([] {
        Crypt::PurgeOldClientKeys();
        return 0;
    });
    EXPECT_EQ(b.Do([&] { return Crypt::KeysOf(a.Id()); }), nullptr);
    EXPECT_EQ(Open(b, FromRelay(frame, a.VoiceStream(), a.Id()), a.VoiceStream()), std::nullopt);
}

TEST_F(Three, MalformedKeyBlocksAreIgnored) {
    b.view.members = {a.Member(), b.Member()};
    a.view.members = b.view.members;
    Update(a);
    const Bytes good = a.Block();
    std::vector<Bytes> bad;
    for (std::size_t n = 0; n < good.size(); n += 5) bad.push_back(Bytes(good.begin(), good.begin() + n));
    Bytes mode = good;
    mode[0] = 2;
    bad.push_back(mode);
    Bytes count = good;
    count[24] = 0xFF, count[25] = 0xFF, count[26] = 0xFF, count[27] = 0x7F;
    bad.push_back(count);
    Bytes negative = good;
    negative[27] = 0x80;
    bad.push_back(negative);
    for (const Bytes& block : bad) ReceiveKeys(b, FromRelay(block, a.KeyStream(), a.Id()));
    EXPECT_EQ(b.Do([&] { return Crypt::KeysOf(a.Id()); }), nullptr);
    ReceiveKeys(b, FromRelay(good, a.KeyStream(), a.Id()));
    EXPECT_NE(b.Do([&] { return Crypt::KeysOf(a.Id()); }), nullptr);
}

// While a recording is made the recorder gets every key this client makes or
// accepts, and every key it held when the recording started; nothing else.
TEST_F(Three, TheRecorderGetsTheKeysMadeOrAcceptedWhileRecording) {
    ZorvikTest::PacketJournal journalA, journalB;
    a.Do([&] {
        Zorvik::RelayNode::RegisterPacketTap(&journalA);
        return 0;
    });
    b.Do([&] {
        Zorvik::RelayNode::RegisterPacketTap(&journalB);
        return 0;
    });
    const auto recorded = [&](Peer& p, const GuidData& sender, std::int32_t id) -> std::optional<Bytes> {
        const auto& keys = (&p == &a ? journalA : journalB).keys;
        const auto it = keys.find({sender, id});
        return it == keys.end() ? std::nullopt : std::optional<Bytes>(it->second);
    };
    const auto keyBytes = [](Peer& p, bool pending) {
        return p.Do([pending] { return (pending ? *Crypt::Class().newKey : *Crypt::Class().currentKey).key; });
    };
    const auto members = [&](std::vector<Crypt::SessionMember> list) {
        for (Peer* p : {&a, &b}) p->view.members = list;
    };

    // Before the recording: key 1 current, key 2 pending, both held at b.
    members({a.Member(), b.Member()});
    Update(a);
    const Bytes key1 = keyBytes(a, false);
    ReceiveKeys(b, FromRelay(a.Block(), a.KeyStream(), a.Id()));
    members({a.Member(), b.Member(), c.Member()});
    Update(a);
    const Bytes key2 = keyBytes(a, true);
    ReceiveKeys(b, FromRelay(a.Block(), a.KeyStream(), a.Id()));
    for (std::int32_t id : {1, 2}) {
        EXPECT_EQ(recorded(a, a.Id(), id), std::nullopt) << "not recording";
        EXPECT_EQ(recorded(b, a.Id(), id), std::nullopt) << "not recording";
    }

    // The recording starts: what is held is captured.
    journalA.recording = journalB.recording = true;
    for (Peer* p : {&a, &b}) p->Do([] {
        Crypt::CaptureCurrentRecordingKeys();
        return 0;
    });
    EXPECT_EQ(recorded(a, a.Id(), 1), key1);
    EXPECT_EQ(recorded(a, a.Id(), 2), key2);
    EXPECT_EQ(recorded(b, a.Id(), 1), key1);
    EXPECT_EQ(recorded(b, a.Id(), 2), key2);

    // Made and accepted during the recording.
    members({a.Member(), b.Member()});
    Update(a);
    const Bytes key3 = keyBytes(a, true);
    EXPECT_EQ(recorded(a, a.Id(), 3), key3);
    ReceiveKeys(b, FromRelay(a.Block(), a.KeyStream(), a.Id()));
    EXPECT_EQ(recorded(b, a.Id(), 3), key3);
    // A block the reader refuses (a clear key while the session is not open) is not recorded.
    Bytes clear = {1, 0, 0, 0};
    const auto aId = a.Id().Bytes();
    clear.insert(clear.end(), aId.begin(), aId.end());
    clear.insert(clear.end(), {9, 0, 0, 0});
    clear.insert(clear.end(), 16, 0x77);
    ReceiveKeys(b, FromRelay(clear, a.KeyStream(), a.Id()));
    EXPECT_EQ(recorded(b, a.Id(), 9), std::nullopt);
    a.Do([&] {
        Zorvik::RelayNode::UnregisterPacketTap(&journalA);
        return 0;
    });
    b.Do([&] {
        Zorvik::RelayNode::UnregisterPacketTap(&journalB);
        return 0;
    });
}

// A new client id: the receivers know our keys under the old one, so a new
// key is announced under the new id and sealed with at once; the
// transmission keys exchanged with the old id do not carry over.
TEST_F(Three, AfterOurClientIdChangesTheNextUpdateAnnouncesAKeyUnderTheNewId) {
    for (Peer* p : {&a, &b}) p->view.members = {a.Member(), b.Member()};
    Update(a);
    ReceiveKeys(b, FromRelay(a.Block(), a.KeyStream(), a.Id()));
    const Bytes voice(50, 0x21);
    ASSERT_EQ(Open(b, FromRelay(a.Seal(voice), a.VoiceStream(), a.Id()), a.VoiceStream()), voice);
    const Bytes oldSendKey = a.Do([&] { return a.kx->FindClientInfo(b.Auth())->transmissionSendKey.key; });

    const GuidData oldId = a.Id();
    a.Do([] {
        Zorvik::NetClient::ChangeClientGUID();
        return 0;
    });
    a.id = a.Do([] { return Zorvik::MyClientID(); });
    ASSERT_NE(a.Id(), oldId);
    // The session lists the new id (as after joining again).
    for (Peer* p : {&a, &b}) p->view.members = {a.Member(), b.Member()};
    Update(a);
    const Bytes block = a.Block();
    ASSERT_GE(block.size(), 24u);
    EXPECT_EQ(Zorvik::GUID::ArrayToVals(block, 4), a.Id()) << "the block names the new id";
    EXPECT_FALSE(a.Do([] { return Crypt::Class().newKey.has_value(); })) << "in use at once";
    EXPECT_EQ(a.Do([] { return Crypt::Class().currentKeyID; }), 2);
    const Bytes frame = a.Seal(voice);
    EXPECT_EQ(Open(a, frame, a.VoiceStream()), voice) << "our own frame, by loop-back, under the new id";
    EXPECT_NE(a.Do([&] { return a.kx->FindClientInfo(b.Auth())->transmissionSendKey.key; }), oldSendKey)
        << "the records of the old id were dropped";

    // b exchanged keys with the old id only: the block needs a new exchange.
    ReceiveKeys(b, FromRelay(block, a.KeyStream(), a.Id()));
    EXPECT_EQ(Open(b, FromRelay(frame, a.VoiceStream(), a.Id()), a.VoiceStream()), std::nullopt);
    Exchanged(a, b);
    ReceiveKeys(b, FromRelay(block, a.KeyStream(), a.Id()));  // as re-sent at the next update
    EXPECT_EQ(Open(b, FromRelay(frame, a.VoiceStream(), a.Id()), a.VoiceStream()), voice);
}

TEST(RelayNodeCryptTest, SealingNeedsAKeyAndAFrameSizedPlaintext) {
    ZorvikTest::RuntimeHarness h;
    EXPECT_THROW(Crypt::EncryptOneSend(Bytes(10)), std::runtime_error);
    Crypt::InjectKey(Zorvik::MyClientID()->GetValues(), AES::GenerateKey(), 1);
    Crypt::Class().currentKey = AES::GenerateKey();
    Crypt::Class().currentKeyID = 1;
    EXPECT_EQ(Crypt::EncryptOneSend(Bytes(Crypt::kMaxPlain_bytes)).size(), Crypt::kFrameHeader_bytes + 2048);
    EXPECT_THROW(Crypt::EncryptOneSend(Bytes(Crypt::kMaxPlain_bytes + 1)), std::length_error);
}

// Voice is published every frame from the start; the session's first key
// comes with the first key update. What goes before is dropped and counted:
// one line when the first frame goes, one with the count once the key exists.
TEST_F(Three, FramesBeforeTheFirstSenderKeyAreDroppedAndCountedInTwoLines) {
    auto publish = [&](int n) {
        a.Do([&] {
            for (int i = 0; i < n; ++i) {
                MemoryStream m(Bytes(40, 0x5A));
                m.SetPosition(m.Length());
                Crypt::PublishRaw(a.VoiceStream(), m, false, false);
            }
            return 0;
        });
    };
    auto lines = [&](const std::string& head) {
        int n = 0;
        for (const auto& m : a.h.Messages())
            if (m.rfind(head, 0) == 0) ++n;
        return n;
    };
    a.h.Log().SetCapture(true);
    publish(50);
    EXPECT_EQ(lines("RelayNodeCrypt: no sender key yet"), 1);
    a.view.members = {a.Member(), b.Member()};
    Update(a);
    publish(3);
    EXPECT_EQ(lines("RelayNodeCrypt: 50 frame(s) dropped before the sender key"), 1);
    EXPECT_EQ(lines("RelayNodeCrypt: "), 2);
}

TEST(RelayNodeCryptTest, AnInjectedLegacyKeyIsFiledUnderTheIdInItsFirstBytes) {
    ZorvikTest::RuntimeHarness h;
    Bytes key(32);
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 7 + 1);
    const GuidData sender = Zorvik::MyClientID()->GetValues();
    Crypt::InjectLegacyKey(sender, key);
    EXPECT_EQ(Crypt::IDFromLegacyKey(key), 0x160F0801);
    ASSERT_NE(Crypt::KeysOf(sender), nullptr);
    EXPECT_TRUE(Crypt::KeysOf(sender)->allKeys.count(0x160F0801));
    EXPECT_THROW(Crypt::InjectLegacyKey(sender, Bytes(16)), std::invalid_argument);
}

}  // namespace

namespace {

// Frames of a recording made by an older version, played back: sealed in the
// legacy form under a key the player injected, and kept while it plays.
TEST(RelayNodeCryptTest, ARecordingsLegacyKeysOpenItsFramesAndAreKeptWhileItPlays) {
    ZorvikTest::RuntimeHarness h;
    const GuidData sender{0x0102030405060708ull, 0x1112131415161718ull};
    Bytes legacyKey = Zorvik::LegacyAES::GenerateKey();
    ASSERT_EQ(legacyKey.size(), 32u);
    const std::int32_t keyId = Crypt::IDFromLegacyKey(legacyKey);
    Zorvik::StreamGUID* stream = Zorvik::StreamGUID::GetGlobal("RelayNodeCryptTest.Played", "2.10");
    auto playing = std::make_unique<ZorvikTest::Playback>();
    Crypt::InjectLegacyKey(sender, legacyKey);

    const Bytes voice(120, 0x6B);
    Bytes frame;
    const auto id = sender.Bytes();
    frame.insert(frame.end(), id.begin(), id.end());
    for (int i = 0; i < 4; ++i) frame.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(keyId) >> (8 * i)));
    const auto sealed = Zorvik::LegacyAES::Encrypt(legacyKey, voice);
    ASSERT_TRUE(sealed);
    frame.insert(frame.end(), sealed->begin(), sealed->end());
    const Bytes played = FromRelay(frame, stream, sender);  // as recorded, with its tail
    EXPECT_EQ(Crypt::Decrypt(played, stream), voice);
    // The same frame under another sender's tail is someone else's packet.
    const GuidData other{0x0A0B0C0D0E0F1011ull, 0x1213141516171819ull};
    EXPECT_EQ(Crypt::Decrypt(FromRelay(frame, stream, other), stream), std::nullopt);

    h.StepSeconds(11);
    Crypt::PurgeOldClientKeys();
    EXPECT_EQ(Crypt::Decrypt(played, stream), voice) << "kept while the recording plays";
    playing.reset();
    h.StepSeconds(11);
    Crypt::PurgeOldClientKeys();
    EXPECT_EQ(Crypt::KeysOf(sender), nullptr);
    EXPECT_EQ(Crypt::Decrypt(played, stream), std::nullopt);
}

}  // namespace
