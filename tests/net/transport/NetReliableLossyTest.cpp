// Two runtimes joined by the seeded simulated link, which drops, duplicates,
// delays and reorders packets, standing in for the relay; and once over the
// real relay on loopback.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/GUIDS.h"
#include "foundation/HandlerKey.h"
#include "net/relayserver/RelayServer.h"
#include "net/sessions/NetClient.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetReliable.h"
#include "net/transport/NetReliableServer.h"
#include "net/transport/NetReliableUpdater.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/RelayConfig.h"
#include "net/transport/RelayNode.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/GameObject.h"
#include "support/LinkedStreams.h"
#include "support/RelayPeer.h"
#include "support/RuntimeHarness.h"

using Zorvik::GUID;
using Zorvik::GuidData;
using Zorvik::GUIDS;
using Zorvik::MemoryStream;
using Zorvik::NetReliable;
using Zorvik::NetReliableServer;
using Zorvik::NetReliableUpdater;
using Zorvik::NetValue;
using Zorvik::RelayNode;
using Zorvik::StreamGUID;
using ZorvikTest::RuntimeHarness;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Messages are compared through their serialised bytes, so a difference in type or nesting counts
// as well as one in content.
Bytes Encode(const NetValue& v) {
    MemoryStream s;
    Zorvik::NetSerialize::Serialize(s, v);
    return s.ToArray();
}
std::size_t EncodedSize(const NetValue& v) { return Encode(v).size(); }

// A message of about `size` content bytes whose bytes depend on its index,
// so a mixed-up or damaged message shows: one byte list, or above the
// serialiser's list limit a list of byte lists.
NetValue Message(std::uint32_t index, std::size_t size) {
    // Message(0, 20000) becomes three byte lists of 8000, 8000 and 4000 bytes, while 8000 is still
    // a single plain list.
    constexpr std::size_t kChunk = 8000;
    auto chunk = [&](std::size_t n, std::size_t salt) {
        Bytes b(n);
        // The salt is the chunk's offset in the message. It makes the lists of one message differ,
        // so that swapped lists show: with index 0 they start with 0, 64 and 128, which are 0,
        // 8000 and 16000 modulo 256.
        for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 31 + index + salt);
        return b;
    };
    if (size <= kChunk) return NetValue(chunk(size, 0));
    std::vector<NetValue> parts;
    for (std::size_t done = 0; done < size; done += kChunk) parts.emplace_back(chunk(std::min(kChunk, size - done), done));
    return NetValue(std::move(parts));
}

// The most content whose message still fits the channel's limit.
std::size_t LargestContent() {
    const auto limit_bytes = static_cast<std::size_t>(NetReliable::kMaxMessage_bytes);
    // Binary search on the content size. A message of lo bytes fits throughout, the one-byte
    // message being taken to fit without a try, and sizes above hi are ruled out.
    std::size_t lo = 1, hi = limit_bytes;
    while (lo < hi) {
        // Rounds up so that the search always ends: with lo 1 and hi 2, rounding down would give
        // mid 1, and setting lo to 1 would change nothing.
        const std::size_t mid = (lo + hi + 1) / 2;
        if (EncodedSize(Message(0, mid)) <= limit_bytes)
            lo = mid;
        else
            hi = mid - 1;
    }
    // Guards the search itself: the size found must encode to within 8 bytes of the limit, or the
    // tests using it would not reach the largest message.
    EXPECT_GE(EncodedSize(Message(0, lo)), limit_bytes - 8);
    return lo;
}

// One end of the channel: a runtime of its own and the messages that reached it. The updater is
// created with this runtime entered, so each side gets its own, and code that touches a side's
// objects enters its harness first.
struct Side {
    explicit Side(const char* name) : h(ZorvikTest::HarnessOptions{.name = name}) {
        auto scope = h.Enter();
        Engine::GameObject::Create("NetReliableUpdater")->AddComponent<NetReliableUpdater>();
    }
    RuntimeHarness h;
    std::vector<NetValue> received;
};

class NetReliableLossyTest : public ::testing::TestWithParam<ZorvikTest::LinkFaults> {};

// Opens a server on b and a client on a, sends numbered messages both ways in bursts while the
// link does its damage, then compares what arrived by position, so a loss, a repeat or a swap all
// fail. Afterwards it closes the client and checks that the server end hears of it.
TEST_P(NetReliableLossyTest, EveryMessageArrivesOnceAndInOrderBothWays) {
    Side a("client-a"), b("client-b");
    {
        auto scope = b.h.Enter();
        Zorvik::NetClient::ChangeClientGUID();  // distinct client ids on one simulated clock
    }
    const GuidData prefixValue{0xabcdef0123456789ull, 0x0f1e2d3c4b5a6978ull};
    ZorvikTest::LinkedStreams link(GetParam(), 20261227);

    std::unique_ptr<NetReliableServer> server;
    std::vector<GUID*> remotes;
    {
        auto scope = b.h.Enter();
        server = std::make_unique<NetReliableServer>(GUIDS<GUID>::Get(prefixValue), "Lossy");
        // Runs when a message reaches b. It also collects the distinct remotes, which gives the
        // test the address to answer to and later shows that all messages came from one.
        server->AddOnReceive(NetReliableServer::ReceiveFunc(Zorvik::HandlerKey(&b, 1), [&](const NetValue& v, GUID* r) {
            b.received.push_back(v);
            if (std::find(remotes.begin(), remotes.end(), r) == remotes.end()) remotes.push_back(r);
        }));
    }
    std::shared_ptr<NetReliable> client;
    {
        auto scope = a.h.Enter();
        // Read before Create, since the client's id is built from the client id and this nonce.
        // The ASSERT after Create confirms the prediction; if it were wrong, the taps below would
        // sit on streams that nobody uses.
        const std::int32_t nonce = NetReliable::Class().m_handshakeNonce;
        // The client end's streams follow from its id: tap them before it opens.
        const GuidData thisId =
            StreamGUID::GetGlobal(Zorvik::MyClientID()->ToString() + std::to_string(nonce), "2.10")->GetValues();
        GUID* prefix = GUIDS<GUID>::Get(prefixValue);
        GUID* self = GUIDS<GUID>::Get(thisId);
        // Three streams are carried: the handshake from a to b, and the data each way. The two
        // data streams share their name and differ only in the order of the ids, with the client's
        // id last towards b and in the middle towards a.
        link.Carry(a.h, b.h, StreamGUID::Get(prefix, "ReliableFHandhake_Lossy", "2.10")->GetValues());
        link.Carry(a.h, b.h, StreamGUID::Get({prefix, prefix, self}, "ReliableF_Lossy", "2.10")->GetValues());
        link.Carry(b.h, a.h, StreamGUID::Get({prefix, self, prefix}, "ReliableF_Lossy", "2.10")->GetValues());
        client = NetReliable::Create(prefix, "Lossy");
        ASSERT_EQ(client->ThisID()->GetValues(), thisId);
        client->AddOnReceive(
            NetReliable::ReceiveFunc(Zorvik::HandlerKey(&a, 1), [&](const NetValue& v) { a.received.push_back(v); }));
    }

    // From 1 byte of content to the largest message the channel takes, with
    // the sizes around the fragment boundary between.
    std::vector<std::size_t> sizes = {1, 2, 100, 499, 500, 501, 502, 503, 1000, 1012, 1013, 1014, 5000, 65536};
    sizes.push_back(LargestContent());
    // Each insert goes in front of the one before, right after sizes 1, 2 and 100, so these 60 run
    // backwards: 1224 (i = 59) comes first and 1 (i = 0) last. Small messages thus go ahead of the
    // large ones, and the list holds 75 in all.
    for (int i = 0; i < 60; ++i) sizes.insert(sizes.begin() + 3, static_cast<std::size_t>(1 + (i * 97) % 1500));

    std::vector<NetValue> toB, toA;
    for (std::size_t i = 0; i < sizes.size(); ++i) toB.push_back(Message(static_cast<std::uint32_t>(i), sizes[i]));
    for (std::size_t i = 0; i < 40; ++i) toA.push_back(Message(static_cast<std::uint32_t>(1000 + i), 1 + i * 61));

    // One step of the whole world: each side first gets what is due and then runs a frame. The
    // link's clock moves once, after both, so its delays pass at the pace of the frames.
    auto frame = [&] {
        link.Deliver(b.h);
        b.h.StepFrames(1);
        link.Deliver(a.h);
        a.h.StepFrames(1);
        link.Advance(RuntimeHarness::kFrame);
    };
    // Sent in bursts while frames go by, before and after the two ends connect.
    std::size_t nextB = 0, nextA = 0;
    int frames = 0;
    // A cap of 14400 frames, so a message that never arrives ends in the failed size check below
    // and not in an endless loop.
    const int limit = 60 * 240;
    while ((b.received.size() < toB.size() || a.received.size() < toA.size()) && frames < limit) {
        if (frames % 7 == 0) {
            auto scope = a.h.Enter();
            // Starts at frame 0, without waiting for a connection, so the first messages depend on
            // the channel holding them. At three every 7 frames, the 75 messages are all handed
            // over by frame 168.
            for (int k = 0; k < 3 && nextB < toB.size(); ++k) client->Send(toB[nextB++]);
        }
        // The server can only answer a remote it has heard from, so this direction waits for the
        // first message to arrive at b.
        if (frames % 11 == 0 && !remotes.empty()) {
            auto scope = b.h.Enter();
            for (int k = 0; k < 2 && nextA < toA.size(); ++k) ASSERT_TRUE(server->Send(remotes[0], toA[nextA++]));
        }
        frame();
        ++frames;
    }
    // The sizes must match before the loops below index both lists.
    ASSERT_EQ(b.received.size(), toB.size()) << "after " << frames << " frames";
    ASSERT_EQ(a.received.size(), toA.size()) << "after " << frames << " frames";
    for (std::size_t i = 0; i < toB.size(); ++i)
        EXPECT_EQ(Encode(b.received[i]), Encode(toB[i])) << "message " << i << " of " << sizes[i] << " bytes";
    for (std::size_t i = 0; i < toA.size(); ++i) EXPECT_EQ(Encode(a.received[i]), Encode(toA[i])) << i;
    EXPECT_EQ(remotes.size(), 1u);
    // Checks that the link really did what was asked of it; without this, a link that lost nothing
    // would pass as proof against loss.
    const auto& stats = link.link().stats();
    if (GetParam().drop > 0) {
        EXPECT_GT(stats.dropped, 0u);
    }
    if (GetParam().duplicate > 0) {
        EXPECT_GT(stats.duplicated, 0u);
    }
    if (GetParam().reorder > 0) {
        EXPECT_GT(stats.reordered, 0u);
    }

    // Nothing more arrives later (no late duplicate is delivered), and the
    // close reaches the server end through the same loss.
    {
        auto scope = a.h.Enter();
        client->Close(5.0);
    }
    // 360 more frames, during which the close has to get through and any late copy would show up
    // in the counts below.
    for (int i = 0; i < 60 * 6; ++i) frame();
    EXPECT_EQ(b.received.size(), toB.size());
    EXPECT_EQ(a.received.size(), toA.size());
    {
        auto scope = b.h.Enter();
        EXPECT_FALSE(server->Connection(remotes[0])->IsOpen());
    }
    {
        auto scope = a.h.Enter();
        EXPECT_TRUE(client->RemoveMe());
    }
    a.h.ExpectNoErrors();
    b.h.ExpectNoErrors();
    // The taps go before either end is destroyed.
    link.Untap();
    {
        // Each end is released with its own runtime entered. Left to the end of the test, they
        // would be destroyed with no such scope in place.
        auto scope = a.h.Enter();
        client.reset();
    }
    {
        auto scope = b.h.Enter();
        server.reset();
    }
}

std::string LinkName(const ::testing::TestParamInfo<ZorvikTest::LinkFaults>& info) {
    // Indexed by the position in the Values list below, so names and links must keep the same
    // order and number. Test names may hold only letters, digits and underscores.
    const char* names[] = {"Clean", "Drop20Dup5Jitter", "Drop5LongJitter", "Drop10HoldBackDelay"};
    return names[info.index];
}

// Jitter of up to n frames reorders what is sent within n frames.
INSTANTIATE_TEST_SUITE_P(Links, NetReliableLossyTest,
                         ::testing::Values(ZorvikTest::LinkFaults{},
                                           ZorvikTest::LinkFaults{.drop = 0.2, .duplicate = 0.05, .jitter_s = 6.0 / 60},
                                           ZorvikTest::LinkFaults{.drop = 0.05, .jitter_s = 20.0 / 60},
                                           ZorvikTest::LinkFaults{.drop = 0.1, .duplicate = 0.05, .reorder = 0.1,
                                                                  .holdBack = 3, .delay_s = 0.1, .jitter_s = 0.05}),
                         LinkName);

// The same channel over the relay server on loopback, both runtimes online;
// the relay's forwarding faults (if any) are turned on once both are online.
void RunOverRelay(const Zorvik::RelayForwardFault& fault, const std::vector<std::size_t>& sizes) {
    auto o = ZorvikTest::LoopbackRelayOptions();
    // Port 0 asks the system for a free port, so the test does not depend on a particular one
    // being unused.
    o.relayPorts = {0, 0};
    Zorvik::RelayServer relay(o);
    relay.Start();
    Side a("client-a"), b("client-b");
    auto start = [&](Side& s, bool secondId) {
        auto scope = s.h.Enter();
        // Both runtimes live in one process, so the second takes a new client id, and does so
        // before its relay node is initialised.
        if (secondId) Zorvik::NetClient::ChangeClientGUID();
        RelayNode::Initialise();
        RelayNode::EnableRelayTraffic();
        RelayNode::SetMasterRelay("127.0.0.1:" + std::to_string(relay.MasterPort()), false);
    };
    start(a, false);
    start(b, true);
    // Runs both sides together until the condition holds or the limit is reached. The result tells
    // which, so callers that need the condition assert on it.
    auto run = [&](const std::function<bool()>& cond, int limit) {
        return ZorvikTest::RunPeers(std::vector<Side*>{&a, &b}, cond, limit);
    };
    auto online = [](Side& s) {
        auto scope = s.h.Enter();
        // Being online is not enough: a relay must also be listed before there is something to
        // send through.
        return Zorvik::RelayConfig::instance().IsOnline() && !Zorvik::RelayConfig::instance().RelayList().empty();
    };
    ASSERT_TRUE(run([&] { return online(a) && online(b); }, 1200));
    // Only now, so that the faults strike the channel and not the way online.
    relay.SetForwardFault(fault);

    const GuidData prefixValue{0x5555aaaa5555aaaaull, 0x1234567812345678ull};
    std::unique_ptr<NetReliableServer> server;
    // Set by the receive handler only. The server sends to it further down, so sizes must hold at
    // least one message.
    GUID* remote = nullptr;
    {
        auto scope = b.h.Enter();
        server = std::make_unique<NetReliableServer>(GUIDS<GUID>::Get(prefixValue), "Relayed");
        server->AddOnReceive(NetReliableServer::ReceiveFunc(Zorvik::HandlerKey(&b, 1), [&](const NetValue& v, GUID* r) {
            b.received.push_back(v);
            remote = r;
        }));
    }
    std::vector<NetValue> toB;
    for (std::size_t i = 0; i < sizes.size(); ++i) toB.push_back(Message(static_cast<std::uint32_t>(i), sizes[i]));
    std::shared_ptr<NetReliable> client;
    {
        auto scope = a.h.Enter();
        client = NetReliable::Create(GUIDS<GUID>::Get(prefixValue), "Relayed");
        client->AddOnReceive(
            NetReliable::ReceiveFunc(Zorvik::HandlerKey(&a, 1), [&](const NetValue& v) { a.received.push_back(v); }));
        // Everything is sent at once, right after Create, so the channel has to keep the messages
        // until it is connected.
        for (const auto& m : toB) client->Send(m);
    }
    // Waits for at least the full number. The exact count is checked later, once late duplicates
    // have had time to arrive.
    ASSERT_TRUE(run([&] { return b.received.size() >= toB.size(); }, 60 * 120)) << b.received.size();
    {
        auto scope = a.h.Enter();
        EXPECT_TRUE(client->IsConnected());
    }
    {
        auto scope = b.h.Enter();
        // Twenty plain integers go back, so the order can be read off their values: the message at
        // position i must be i.
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(server->Send(remote, NetValue(i)));
    }
    ASSERT_TRUE(run([&] { return a.received.size() >= 20; }, 60 * 60));
    // A while longer: late duplicates must not be delivered again.
    run([] { return false; }, 120);
    ASSERT_EQ(b.received.size(), toB.size());
    for (std::size_t i = 0; i < toB.size(); ++i)
        EXPECT_EQ(Encode(b.received[i]), Encode(toB[i])) << "message " << i << " of " << sizes[i] << " bytes";
    ASSERT_EQ(a.received.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(*a.received[static_cast<std::size_t>(i)].As<int>(), i);
    // Shows that the relay did drop packets in the lossy run, so that the result means something.
    if (fault.drop > 0) {
        EXPECT_GT(relay.GetStats().faultDropped.load(), 0u);
    }
    a.h.ExpectNoErrors();
    b.h.ExpectNoErrors();
    {
        auto scope = a.h.Enter();
        client.reset();
    }
    {
        auto scope = b.h.Enter();
        server.reset();
    }
}

TEST(NetReliableRelayTest, ChannelWorksThroughTheRelay) {
    std::vector<std::size_t> sizes;
    // Ten sizes from 1 to 2701 in steps of 300, so the run covers messages on both sides of the
    // fragment boundary.
    for (std::size_t i = 0; i < 10; ++i) sizes.push_back(300 * i + 1);
    RunOverRelay({}, sizes);
}

TEST(NetReliableRelayTest, EveryMessageArrivesOnceAndInOrderThroughALossyRelay) {
    // The fixed seed belongs to the relay's faults. The sizes take in the fragment boundary,
    // messages split into several byte lists (20000 and up) and the largest one the channel
    // accepts.
    RunOverRelay({.seed = 99, .drop = 0.2, .duplicate = 0.05, .reorder = 0.1, .holdBack = 3},
                 {1, 2, 500, 501, 502, 1013, 1014, 3000, 20000, 200000, LargestContent()});
}

}  // namespace
