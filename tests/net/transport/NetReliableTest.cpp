// The reliable channel against a scripted peer: the test stands in for the
// other end, reading what the channel publishes on its outgoing stream and
// writing packets onto its incoming stream (local loop-back, no relay).

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/GUIDS.h"
#include "foundation/HandlerKey.h"
#include "net/transport/NetReliable.h"
#include "net/transport/NetReliableUpdater.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/RelayNode.h"
#include "platform/engine/GameObject.h"
#include "support/RuntimeHarness.h"

using Zorvik::GUID;
using Zorvik::GUIDS;
using Zorvik::MemoryStream;
using Zorvik::NetReliable;
using Zorvik::NetReliableUpdater;
using Zorvik::NetValue;
using Zorvik::RelayNode;
using Bytes = std::vector<std::uint8_t>;

namespace {

void PutInt32(Bytes& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}
std::int32_t GetInt32(const Bytes& in, std::size_t at) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(in.at(at + static_cast<std::size_t>(i))) << (8 * i);
    return static_cast<std::int32_t>(u);
}

Bytes Encode(const NetValue& v) {
    MemoryStream s;
    Zorvik::NetSerialize::Serialize(s, v);
    return s.ToArray();
}

// A byte-list value whose typed-value encoding is exactly `size` bytes.
NetValue ValueOfEncodedSize(std::size_t size, std::uint8_t fill = 0x5a) {
    for (std::size_t n = size; n + 1 > 0; --n) {
        NetValue v = Bytes(n, fill);
        const std::size_t got = Encode(v).size();
        if (got == size) return v;
        if (got < size) break;
    }
    ADD_FAILURE() << "no byte list encodes to " << size << " bytes";
    return NetValue();
}

Bytes Fragment(std::int32_t seq, std::int32_t offsetField, const Bytes& part, std::optional<std::int32_t> sizeField = {}) {
    Bytes p;
    PutInt32(p, seq);
    p.push_back(0);
    PutInt32(p, offsetField);
    PutInt32(p, sizeField ? *sizeField : static_cast<std::int32_t>(part.size()));
    p.insert(p.end(), part.begin(), part.end());
    return p;
}
Bytes Ack(std::int32_t seq) {
    Bytes p;
    PutInt32(p, seq);
    p.push_back(1);
    return p;
}
// A whole message as one fragment.
Bytes Whole(std::int32_t seq, const NetValue& v) {
    const Bytes e = Encode(v);
    return Fragment(seq, -static_cast<std::int32_t>(e.size()), e);
}

struct Packet {
    std::int32_t seq = 0;
    std::uint8_t type = 0;
    std::int32_t offsetField = 0;
    std::int32_t size = 0;
    Bytes data;
};

Packet Parse(const Bytes& b) {
    Packet p;
    p.seq = GetInt32(b, 0);
    p.type = b.at(4);
    if (p.type == 0) {
        p.offsetField = GetInt32(b, 5);
        p.size = GetInt32(b, 9);
        p.data.assign(b.begin() + 13, b.end());
    }
    return p;
}

class NetReliableTest : public ::testing::Test {
protected:
    void SetUp() override {
        updater = Engine::GameObject::Create("NetReliableUpdater")->AddComponent<NetReliableUpdater>();
        prefix = GUIDS<GUID>::Get(0x1122334455667788ull, 0x99aabbccddeeff00ull);
    }
    void TearDown() override {
        if (channel) RelayNode::EndSubscribe(channel->OutgoingStream(), tap);
        channel.reset();
    }

    // A client end with the test listening on what it sends.
    void OpenClient() {
        channel = NetReliable::Create(prefix, "Test");
        Attach();
    }
    // A server end for a made-up client end.
    void OpenServerEnd() {
        GUID* remote = GUIDS<GUID>::Get(42, 43);
        channel = NetReliable::Create(prefix, "Test", remote);
        Attach();
    }
    void Attach() {
        RelayNode::BeginSubscribe(channel->OutgoingStream(), tap);
        channel->AddOnReceive(NetReliable::ReceiveFunc(Zorvik::HandlerKey(this, 1),
                                                       [this](const NetValue& v) { delivered.push_back(v); }));
    }
    void Inject(const Bytes& packet) {
        MemoryStream s{Bytes(packet)};
        s.SetPosition(s.Length());
        RelayNode::PublishRaw(channel->IncomingStream(), s, false, true);
    }
    std::vector<Packet> Fragments() const {
        std::vector<Packet> out;
        for (const auto& b : sent)
            if (b.size() >= 5 && b[4] == 0) out.push_back(Parse(b));
        return out;
    }
    std::vector<std::int32_t> AckedSeqs() const {
        std::vector<std::int32_t> out;
        for (const auto& b : sent)
            if (b.size() == 5 && b[4] == 1) out.push_back(GetInt32(b, 0));
        return out;
    }
    std::vector<int> DeliveredInts() const {
        std::vector<int> out;
        for (const auto& v : delivered)
            if (const int* i = v.As<int>()) out.push_back(*i);
        return out;
    }

    ZorvikTest::RuntimeHarness h;
    NetReliableUpdater* updater = nullptr;
    GUID* prefix = nullptr;
    std::shared_ptr<NetReliable> channel;
    std::vector<Bytes> sent;
    std::vector<NetValue> delivered;
    RelayNode::StreamReceiverCallback tap{Zorvik::HandlerKey(this, 2), [this](MemoryStream& s) {
                                              const auto b = s.RemainingBytes();
                                              sent.emplace_back(b.begin(), b.end());
                                          }};
};

TEST_F(NetReliableTest, OpensWithAliveAsSequenceZeroAndHandshakesUntilConnected) {
    std::vector<Bytes> handshakes;
    GUID* thisId = nullptr;
    RelayNode::StreamReceiverCallback hsTap{Zorvik::HandlerKey(this, 3), [&](MemoryStream& s) {
                                                const auto b = s.RemainingBytes();
                                                handshakes.emplace_back(b.begin(), b.end());
                                            }};
    {
        // The handshake stream is known only once the channel exists; its id
        // is derived from the prefix, so subscribe to the same value first.
        auto* hs = Zorvik::StreamGUID::Get(prefix, "ReliableFHandhake_Test", "2.10");
        RelayNode::BeginSubscribe(hs, hsTap);
        OpenClient();
        thisId = channel->ThisID();
        EXPECT_EQ(channel->HandshakeStream(), hs);
    }
    ASSERT_EQ(handshakes.size(), 1u);
    const auto idBytes = thisId->Bytes();
    EXPECT_EQ(handshakes[0], Bytes(idBytes.begin(), idBytes.end()));
    EXPECT_EQ(channel->SendSequenceIndex(), 1);  // Alive went out as sequence 0

    h.StepSeconds(0.55);
    EXPECT_GE(handshakes.size(), 5u);  // every 0.1 s
    EXPECT_FALSE(channel->IsConnected());

    // Something queued before the peer listens goes again as soon as its Alive arrives.
    channel->Send(NetValue(7));
    sent.clear();
    Inject(Whole(0, NetValue("Alive")));
    EXPECT_TRUE(channel->IsConnected());
    EXPECT_TRUE(delivered.empty());
    std::vector<std::int32_t> resent;
    for (const auto& f : Fragments()) resent.push_back(f.seq);
    ASSERT_EQ(resent, (std::vector<std::int32_t>{0, 1}));
    MemoryStream alive{Bytes(Fragments()[0].data)};
    const NetValue v = Zorvik::NetSerialize::Deserialize(alive);
    ASSERT_TRUE(v.As<std::string>());
    EXPECT_EQ(*v.As<std::string>(), "Alive");
    EXPECT_EQ(AckedSeqs(), (std::vector<std::int32_t>{0}));

    const auto before = handshakes.size();
    h.StepSeconds(0.5);
    EXPECT_EQ(handshakes.size(), before);
    RelayNode::EndSubscribe(channel->HandshakeStream(), hsTap);
    h.ExpectNoErrors();
}

TEST_F(NetReliableTest, CutsMessagesIntoFragmentsOfAtMost512Bytes) {
    struct Case {
        std::size_t encoded;
        std::vector<std::int32_t> sizes;
    };
    const Case cases[] = {{9, {9}}, {512, {512}}, {513, {512, 1}}, {1024, {512, 512}}, {1500, {512, 512, 476}}};
    OpenServerEnd();
    std::int32_t nextSeq = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoded);
        sent.clear();
        const NetValue v = ValueOfEncodedSize(c.encoded);
        const Bytes encoding = Encode(v);
        channel->Send(v);
        const auto frags = Fragments();
        ASSERT_EQ(frags.size(), c.sizes.size());
        Bytes rebuilt;
        std::int32_t offset = 0;
        for (std::size_t i = 0; i < frags.size(); ++i) {
            EXPECT_EQ(frags[i].seq, nextSeq++);
            EXPECT_EQ(frags[i].size, c.sizes[i]);
            EXPECT_EQ(frags[i].offsetField, i == 0 ? -static_cast<std::int32_t>(c.encoded) : offset);
            EXPECT_EQ(frags[i].data.size(), static_cast<std::size_t>(c.sizes[i]));
            rebuilt.insert(rebuilt.end(), frags[i].data.begin(), frags[i].data.end());
            offset += c.sizes[i];
        }
        EXPECT_EQ(rebuilt, encoding);
    }
    EXPECT_EQ(channel->SendSequenceIndex(), nextSeq);
}

TEST_F(NetReliableTest, ReassemblesAcrossFragmentsAndDeliversInSequenceOrder) {
    OpenServerEnd();
    Inject(Whole(0, NetValue("Alive")));
    // Single-fragment messages 3, 2, 1: all delivered, in order, when 1 arrives.
    Inject(Whole(3, NetValue(3)));
    Inject(Whole(2, NetValue(2)));
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(channel->HeldOutOfOrder(), 2u);
    Inject(Whole(1, NetValue(1)));
    EXPECT_EQ(DeliveredInts(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(channel->HeldOutOfOrder(), 0u);

    // A three-fragment message whose fragments come last-first.
    const NetValue big = ValueOfEncodedSize(1100, 0x33);
    const Bytes e = Encode(big);
    const Bytes p0(e.begin(), e.begin() + 512), p1(e.begin() + 512, e.begin() + 1024), p2(e.begin() + 1024, e.end());
    Inject(Fragment(6, 1024, p2));
    Inject(Fragment(5, 512, p1));
    EXPECT_EQ(delivered.size(), 3u);
    Inject(Fragment(4, -1100, p0));
    ASSERT_EQ(delivered.size(), 4u);
    EXPECT_EQ(Encode(delivered[3]), e);

    // Duplicates, including of an early fragment, are acknowledged again and never delivered twice.
    sent.clear();
    Inject(Whole(2, NetValue(2)));
    Inject(Fragment(5, 512, p1));
    EXPECT_EQ(delivered.size(), 4u);
    EXPECT_EQ(AckedSeqs(), (std::vector<std::int32_t>{2, 5}));
    h.ExpectNoErrors();
}

TEST_F(NetReliableTest, RetransmitsEveryAckTimeoutUntilAcknowledged) {
    OpenServerEnd();
    Inject(Whole(0, NetValue("Alive")));
    sent.clear();
    channel->Send(NetValue(5));
    channel->Send(NetValue(6));
    ASSERT_EQ(Fragments().size(), 2u);
    Inject(Ack(0));    // Alive acknowledged
    Inject(Ack(77));   // not awaited: ignored
    Inject(Ack(1));
    EXPECT_EQ(channel->AwaitingAcknowledgement(), 1u);
    sent.clear();
    h.StepSeconds(0.5);
    EXPECT_TRUE(Fragments().empty());
    h.StepSeconds(0.2);
    auto frags = Fragments();
    ASSERT_EQ(frags.size(), 1u);
    EXPECT_EQ(frags[0].seq, 2);
    h.StepSeconds(0.6);
    EXPECT_EQ(Fragments().size(), 2u);
    Inject(Ack(2));
    sent.clear();
    h.StepSeconds(2.0);
    EXPECT_TRUE(Fragments().empty());
    EXPECT_EQ(channel->AwaitingAcknowledgement(), 0u);
    EXPECT_EQ(channel->Retransmissions(), 2u);
}

TEST_F(NetReliableTest, PanicSendPublishesEachFragmentThreeTimesUnderOneSequence) {
    OpenServerEnd();
    sent.clear();
    channel->Send(ValueOfEncodedSize(600), NetReliable::SendMode::PanicSend);
    std::vector<std::int32_t> seqs;
    for (const auto& f : Fragments()) seqs.push_back(f.seq);
    EXPECT_EQ(seqs, (std::vector<std::int32_t>{1, 1, 1, 2, 2, 2}));
    EXPECT_EQ(channel->SendSequenceIndex(), 3);
}

TEST_F(NetReliableTest, ReceivedCloseEndsDeliveryAndFinishesTwoSecondsLater) {
    OpenServerEnd();
    Inject(Whole(0, NetValue("Alive")));
    Inject(Whole(1, NetValue(1)));
    Inject(Whole(2, NetValue(NetReliable::CloseMessage{})));
    Inject(Whole(3, NetValue(3)));
    EXPECT_EQ(DeliveredInts(), (std::vector<int>{1}));
    EXPECT_FALSE(channel->IsOpen());
    sent.clear();
    channel->Send(NetValue(9));  // closed: ignored
    EXPECT_TRUE(Fragments().empty());
    Inject(Whole(4, NetValue(4)));
    EXPECT_EQ(AckedSeqs(), (std::vector<std::int32_t>{4}));  // still acknowledged

    h.StepSeconds(1.9);
    EXPECT_FALSE(channel->RemoveMe());
    EXPECT_TRUE(updater->Contains(channel.get()));
    h.StepSeconds(0.2);
    EXPECT_TRUE(channel->RemoveMe());
    EXPECT_FALSE(updater->Contains(channel.get()));
    // Finished: no longer listening.
    sent.clear();
    Inject(Whole(5, NetValue(5)));
    EXPECT_TRUE(AckedSeqs().empty());
}

TEST_F(NetReliableTest, CloseSendsTheCloseMessageOnceAndKeepsResendingUntilFinished) {
    OpenServerEnd();
    Inject(Whole(0, NetValue("Alive")));
    Inject(Ack(0));
    sent.clear();
    channel->Close(3.0);
    channel->Close(3.0);
    channel->Send(NetValue(1));
    auto frags = Fragments();
    ASSERT_EQ(frags.size(), 1u);
    MemoryStream s{Bytes(frags[0].data)};
    EXPECT_TRUE(Zorvik::NetSerialize::Deserialize(s).Is<NetReliable::CloseMessage>());

    // The owner lets go at once; the updater keeps it for its final delivery period.
    NetReliable* raw = channel.get();
    const auto outgoing = channel->OutgoingStream();
    channel.reset();
    EXPECT_TRUE(updater->Contains(raw));
    sent.clear();
    h.StepSeconds(1.3);
    std::size_t resends = 0;
    for (const auto& b : sent)
        if (b.size() > 5 && b[4] == 0) ++resends;
    EXPECT_EQ(resends, 2u);
    h.StepSeconds(2.0);
    EXPECT_FALSE(updater->Contains(raw));
    RelayNode::EndSubscribe(outgoing, tap);
}

// What a hostile or broken peer sends is dropped without growing state.
TEST_F(NetReliableTest, RejectsMalformedFragmentsWithoutAcknowledgingOrHoldingThem) {
    OpenServerEnd();
    Inject(Whole(0, NetValue("Alive")));
    const Bytes ten(10, 1);
    struct Case {
        const char* what;
        Bytes packet;
    };
    const Case cases[] = {
        {"too short for an ack", Bytes{1, 0, 0}},
        {"fragment header cut short", Bytes{1, 0, 0, 0, 0, 0xf6, 0xff, 0xff}},
        {"total of INT_MIN", Fragment(1, INT_MIN, ten)},
        {"total above the message limit", Fragment(1, -(NetReliable::kMaxMessage_bytes + 1), ten)},
        {"total smaller than the fragment", Fragment(1, -5, ten)},
        {"size of zero", Fragment(1, -10, {}, 0)},
        {"size above 512", Fragment(1, -1000, Bytes(513, 1))},
        {"size beyond the packet", Fragment(1, -100, ten, 50)},
        {"negative size", Fragment(1, -100, ten, -3)},
        {"offset past the message limit", Fragment(1, NetReliable::kMaxMessage_bytes, ten)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sent.clear();
        Inject(c.packet);
        EXPECT_TRUE(AckedSeqs().empty());
        EXPECT_EQ(channel->HeldOutOfOrder(), 0u);
        EXPECT_EQ(channel->ReceiveSequenceIndex(), 1);
    }
    EXPECT_TRUE(delivered.empty());
    h.ExpectNoErrors();  // warnings only

    // Fragments far ahead are neither held nor acknowledged: the sender keeps them.
    sent.clear();
    const std::int32_t firstOutside = channel->ReceiveSequenceIndex() + NetReliable::kReceiveWindow_fragments;
    Inject(Whole(firstOutside, NetValue(1)));
    Inject(Whole(INT_MAX, NetValue(1)));
    EXPECT_TRUE(AckedSeqs().empty());
    Inject(Whole(firstOutside - 1, NetValue(1)));
    EXPECT_EQ(AckedSeqs(), (std::vector<std::int32_t>{firstOutside - 1}));
    EXPECT_EQ(channel->HeldOutOfOrder(), 1u);
}

TEST_F(NetReliableTest, BookkeepingErrorsDropTheMessageAndTheChannelGoesOn) {
    OpenServerEnd();
    Inject(Whole(0, NetValue("Alive")));
    const Bytes e = Encode(ValueOfEncodedSize(700));
    // A follow-on fragment with nothing begun.
    Inject(Fragment(1, 512, Bytes(e.begin() + 512, e.end())));
    h.ExpectLogged("Follow-on fragment delivered but payload buffer was empty", Engine::LogType::Error);
    // A message begun, then one that claims to continue it at the wrong offset.
    Inject(Fragment(2, -700, Bytes(e.begin(), e.begin() + 512)));
    Inject(Fragment(3, 600, Bytes(e.begin() + 512, e.begin() + 612)));
    // A first fragment while another message is being rebuilt.
    Inject(Fragment(4, -700, Bytes(e.begin(), e.begin() + 512)));
    Inject(Fragment(5, -700, Bytes(e.begin(), e.begin() + 512)));
    h.ExpectLogged("First fragment delivered but payload buffer wasn't empty", Engine::LogType::Error);
    Inject(Fragment(6, 512, Bytes(e.begin() + 512, e.end())));
    // A message cut short inside its typed value.
    const Bytes text = Encode(NetValue(Bytes(50, 7)));
    const Bytes cut(text.begin(), text.begin() + 12);
    Inject(Fragment(7, -12, cut));
    Inject(Whole(8, NetValue(8)));
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_TRUE(delivered[0].Is<Bytes>());
    EXPECT_EQ(DeliveredInts(), (std::vector<int>{8}));
    EXPECT_EQ(channel->ReceiveSequenceIndex(), 9);
    bool decodeFailureLogged = false;
    for (const auto& m : h.Messages(Engine::LogType::Error))
        if (m.rfind("Caught exception in NetReliable delivery : ", 0) == 0) decodeFailureLogged = true;
    EXPECT_TRUE(decodeFailureLogged);
}

TEST_F(NetReliableTest, ASubscriberThatThrowsDoesNotStallTheChannel) {
    OpenServerEnd();
    channel->AddOnReceive(NetReliable::ReceiveFunc(Zorvik::HandlerKey(this, 9), [](const NetValue& v) {
        if (v.As<int>() && *v.As<int>() == 2) throw std::runtime_error("boom");
    }));
    Inject(Whole(0, NetValue("Alive")));
    Inject(Whole(2, NetValue(2)));
    Inject(Whole(3, NetValue(3)));
    Inject(Whole(1, NetValue(1)));
    EXPECT_EQ(DeliveredInts(), (std::vector<int>{1, 2, 3}));
    h.ExpectLogged("Caught exception in NetReliable delivery : boom", Engine::LogType::Error);
}

TEST_F(NetReliableTest, RefusesToSendMoreThanTheMessageLimit) {
    OpenServerEnd();
    sent.clear();
    channel->Send(ValueOfEncodedSize(NetReliable::kMaxMessage_bytes + 1));
    EXPECT_TRUE(Fragments().empty());
    EXPECT_EQ(channel->SendSequenceIndex(), 1);
    h.ExpectLogged("NetReliable message of 1048577 bytes exceeds the limit of 1048576", Engine::LogType::Error);
    channel->Send(ValueOfEncodedSize(NetReliable::kMaxMessage_bytes));
    EXPECT_EQ(Fragments().size(), static_cast<std::size_t>(NetReliable::kMaxMessage_bytes / 512));
}

TEST_F(NetReliableTest, GivesUpWhenSetToAndThePeerNeverConnects) {
    OpenServerEnd();
    channel->SetGiveUpTimeouts(5.0, 0);
    h.StepSeconds(4.9);
    EXPECT_FALSE(channel->RemoveMe());
    h.StepSeconds(0.2);
    EXPECT_TRUE(channel->RemoveMe());
    EXPECT_FALSE(updater->Contains(channel.get()));
    // One whose peer connected and has nothing to say: it is probed with
    // the first fragment again, and stays while the probes are answered.
    OpenServerEnd();
    channel->SetGiveUpTimeouts(5.0, 3.0);
    Inject(Whole(0, NetValue("Alive")));
    Inject(Ack(0));
    sent.clear();
    int probes = 0;
    for (int i = 0; i < 100; ++i) {
        h.StepSeconds(0.1);
        for (const auto& f : Fragments()) {
            EXPECT_EQ(f.seq, 0);
            ++probes;
            Inject(Ack(0));
        }
        sent.clear();
    }
    EXPECT_GT(probes, 0);
    EXPECT_FALSE(channel->RemoveMe());
    EXPECT_EQ(channel->AwaitingAcknowledgement(), 0u) << "a probe waits for no ack";
    // Probes unanswered from now: given up once nothing has been heard for 3 s.
    Inject(Ack(0));
    h.StepSeconds(2.9);
    EXPECT_FALSE(channel->RemoveMe());
    h.StepSeconds(0.2);
    EXPECT_TRUE(channel->RemoveMe());
    // And one whose peer connected but went silent with data unacknowledged.
    OpenServerEnd();
    channel->SetGiveUpTimeouts(5.0, 3.0);
    Inject(Whole(0, NetValue("Alive")));
    Inject(Ack(0));
    h.StepSeconds(1.0);
    channel->Send(NetValue(1));
    h.StepSeconds(2.9);
    EXPECT_FALSE(channel->RemoveMe());
    h.StepSeconds(0.2);
    EXPECT_TRUE(channel->RemoveMe());
}

}  // namespace
