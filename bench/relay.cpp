// The relay path, on loopback.
//
//   BM_BuildData / BM_ReadDataTail / BM_ParseClientInfo: packet write and parse.
//   BM_RelayForward: one relay socket (one thread) forwarding 4 streams, each
//     published by its own (registered) publisher and subscribed by the same 4 clients, with
//     200-byte packets offered by a load generator faster than the relay can
//     take them. forwarded_per_s: datagrams the relay hands to the kernel.
//   BM_PlainEcho: the limit of this machine for the same work without the
//     protocol: one thread receiving the same packets and sending each to the
//     same 4 subscribers with the same batched calls. echoed_per_s likewise.
//   BM_ClientPoll100: one frame of the relay client that reads 100 queued
//     data packets and hands them to a receiver; beside it in the same run
//     (anchor_us, of_anchor) a bare recvmmsg drain of the same packets.

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/HandlerKey.h"
#include "net/relayserver/RelayServer.h"
#include "net/sessions/NetClient.h"
#include "net/transport/RelayNode.h"
#include "net/transport/RelayPackets.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/Runtime.h"
#include "platform/net/UdpSocket.h"

using namespace Zorvik;
using Engine::UdpEndpoint;
using Engine::UdpSocket;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr std::size_t kPayload_bytes = 200 - RelayPackets::kDataTailSize;
constexpr int kStreams = 4;
constexpr int kSubscribers = 4;
constexpr std::size_t kBatch = 64;
constexpr auto kWindow = std::chrono::milliseconds(500);

RelayPackets::Id IdOf(std::uint8_t seed) {
    RelayPackets::Id id{};
    id.fill(seed);
    return id;
}

std::vector<Bytes> StreamPackets() {
    std::vector<Bytes> packets;
    for (int s = 0; s < kStreams; ++s)
        packets.push_back(RelayPackets::BuildData(Bytes(kPayload_bytes, 0x5A), IdOf(static_cast<std::uint8_t>(1 + s)),
                                                  IdOf(static_cast<std::uint8_t>(100 + s))));
    return packets;
}

// Sends the 4 streams' packets round-robin to `to` from 4 publisher sockets
// as fast as the kernel takes them, until stopped.
class LoadGenerator {
public:
    explicit LoadGenerator(UdpEndpoint to) : m_to(to), m_packets(StreamPackets()) {
        for (int i = 0; i < kStreams; ++i) {
            m_publishers.emplace_back(std::make_unique<UdpSocket>(AF_INET));
            m_publishers.back()->Bind(UdpEndpoint::Loopback(0));
            // Each publisher first names itself, as a client's information does:
            // the relay forwards only packets whose tail names their endpoint's client.
            RelayPackets::ClientInfo info;
            info.clientId = IdOf(static_cast<std::uint8_t>(100 + i));
            m_publishers.back()->SendTo(RelayPackets::BuildClientInfo(info), to);
        }
        m_thread = std::thread([this] { Run(); });
    }
    ~LoadGenerator() {
        m_stop = true;
        m_thread.join();
    }

private:
    void Run() {
        std::vector<std::vector<UdpSocket::Datagram>> batches(kStreams);
        for (int s = 0; s < kStreams; ++s)
            for (std::size_t i = 0; i < kBatch / kStreams; ++i)
                batches[s].push_back({std::span<std::uint8_t>(m_packets[s]), m_packets[s].size(), m_to});
        while (!m_stop.load(std::memory_order_relaxed))
            for (int s = 0; s < kStreams; ++s) {
                try {
                    m_publishers[s]->SendBatch(batches[s]);
                } catch (const std::exception&) {
                    // A full buffer: the receiver is behind, as intended.
                }
            }
    }
    UdpEndpoint m_to;
    std::vector<Bytes> m_packets;
    std::vector<std::unique_ptr<UdpSocket>> m_publishers;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Subscriber sockets nobody reads: loopback drops what overflows them, so
// they cost the sender nothing but the send.
struct Subscribers {
    std::vector<std::unique_ptr<UdpSocket>> sockets;
    Subscribers() {
        for (int i = 0; i < kSubscribers; ++i) {
            sockets.emplace_back(std::make_unique<UdpSocket>(AF_INET));
            sockets.back()->Bind(UdpEndpoint::Loopback(0));
        }
    }
};

void BM_BuildData(benchmark::State& state) {
    const Bytes payload(kPayload_bytes, 0x5A);
    const auto stream = IdOf(1), sender = IdOf(2);
    for (auto _ : state) benchmark::DoNotOptimize(RelayPackets::BuildData(payload, stream, sender));
}
BENCHMARK(BM_BuildData);

void BM_ReadDataTail(benchmark::State& state) {
    const auto packet = StreamPackets()[0];
    for (auto _ : state) benchmark::DoNotOptimize(RelayPackets::ReadDataTail(packet));
}
BENCHMARK(BM_ReadDataTail);

void BM_ParseClientInfo(benchmark::State& state) {
    RelayPackets::ClientInfo info;
    info.clientId = IdOf(9);
    for (int i = 0; i < 32; ++i) info.subscriptions.push_back(IdOf(static_cast<std::uint8_t>(i)));
    for (int i = 0; i < 8; ++i) info.published.push_back({IdOf(static_cast<std::uint8_t>(50 + i)), false});
    const auto packet = RelayPackets::BuildClientInfo(info);
    for (auto _ : state) benchmark::DoNotOptimize(RelayPackets::ParseClientInfo(packet));
}
BENCHMARK(BM_ParseClientInfo);

void BM_RelayForward(benchmark::State& state) {
    RelayServerOptions o;
    o.relayPorts = {0};
    o.subscriptionExpiry_s = 1e6;
    RelayServer relay(o);
    relay.Start();
    Subscribers subs;
    RelayPackets::ClientInfo info;
    for (int s = 0; s < kStreams; ++s) info.subscriptions.push_back(IdOf(static_cast<std::uint8_t>(1 + s)));
    for (int i = 0; i < kSubscribers; ++i) {
        info.clientId = IdOf(static_cast<std::uint8_t>(200 + i));
        subs.sockets[i]->SendTo(RelayPackets::BuildClientInfo(info), UdpEndpoint::Loopback(relay.RelayPort(0)));
    }
    while (relay.SubscriberCount(IdOf(kStreams)) != kSubscribers) std::this_thread::yield();
    LoadGenerator load(UdpEndpoint::Loopback(relay.RelayPort(0)));
    double total = 0;
    for (auto _ : state) {
        const auto before = relay.GetStats().forwarded.load();
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(kWindow);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        const double rate = static_cast<double>(relay.GetStats().forwarded.load() - before) / took.count();
        state.SetIterationTime(took.count());
        total += rate;
    }
    state.counters["forwarded_per_s"] = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RelayForward)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

void BM_PlainEcho(benchmark::State& state) {
    UdpSocket echo(AF_INET);
    try {
        echo.SetBufferSizes(4 * 1024 * 1024, 4 * 1024 * 1024);
    } catch (const std::exception&) {
    }
    echo.Bind(UdpEndpoint::Loopback(0));
    Subscribers subs;
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> echoed{0};
    std::thread loop([&] {
        std::vector<std::array<std::uint8_t, 2048>> buffers(kBatch);
        std::vector<UdpSocket::Datagram> in(kBatch), out;
        out.reserve(kBatch * kSubscribers);
        std::vector<UdpEndpoint> to;
        for (auto& s : subs.sockets) to.push_back(s->LocalEndpoint());
        while (!stop.load(std::memory_order_relaxed)) {
            if (!echo.WaitReadable(20)) continue;
            for (std::size_t i = 0; i < kBatch; ++i) in[i] = {buffers[i], 0, {}};
            const std::size_t got = echo.ReceiveBatch(in);
            out.clear();
            for (std::size_t i = 0; i < got; ++i)
                for (const auto& t : to) out.push_back({std::span<std::uint8_t>(buffers[i].data(), in[i].length), in[i].length, t});
            if (!out.empty()) echo.SendBatch(out);
            echoed.fetch_add(out.size(), std::memory_order_relaxed);
        }
    });
    LoadGenerator load(echo.LocalEndpoint());
    double total = 0;
    for (auto _ : state) {
        const auto before = echoed.load();
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(kWindow);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        total += static_cast<double>(echoed.load() - before) / took.count();
    }
    stop = true;
    loop.join();
    state.counters["echoed_per_s"] = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlainEcho)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

// The client's batch of reads: slots, and the size of each.
constexpr std::size_t kClientBatch = 64;
constexpr std::size_t kClientSlot_bytes = 65536;

// The anchor: the same 100 packets drained from a socket of its own with
// recvmmsg batches into slots as large as the client's, nothing done with them.
double RecvmmsgDrain_s(UdpSocket& sender, UdpSocket& sink, std::vector<UdpSocket::Datagram>& out,
                       const Bytes& packet) {
    std::vector<UdpSocket::Datagram> batch(100, UdpSocket::Datagram{std::span<std::uint8_t>(const_cast<Bytes&>(packet)),
                                                                    packet.size(), sink.LocalEndpoint()});
    sender.SendBatch(batch);
    const auto t0 = std::chrono::steady_clock::now();
    std::size_t got = 0;
    for (;;) {
        const std::size_t n = sink.ReceiveBatch(out);
        got += n;
        if (n < out.size()) break;
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return got == 100 ? took : -1;
}

void BM_ClientPoll100(benchmark::State& state) {
    const auto dataPath = std::filesystem::temp_directory_path() / "zorvik-bench-relay-client";
    std::filesystem::create_directories(dataPath);
    {
        Engine::RuntimeOptions o;
        o.dataPath = dataPath;
        o.name = "bench-relay-client";
        o.simulatedClock = true;
        Engine::Runtime rt(std::move(o));
        Engine::RuntimeScope scope(rt);
        RelayNode::Initialise();
        RelayNode::EnableRelayTraffic();
        RelayNode::SetIPMode(RelayNode::IPMode::IPv4);
        StreamGUID* stream = StreamGUID::GetGlobal("Bench", "2.10");
        std::size_t received = 0;
        RelayNode::StreamReceiverCallback receiver{HandlerKey(&received, 1), [&](MemoryStream&) { ++received; }};
        RelayNode::BeginSubscribe(stream, receiver);
        RelayNode::FrameUpdate();  // makes the socket
        const UdpEndpoint client = UdpEndpoint::Loopback(RelayNode::Class().m_sendClient->LocalEndpoint().Port());
        UdpSocket sender(AF_INET);
        sender.Bind(UdpEndpoint::Loopback(0));
        UdpSocket sink(AF_INET);
        sink.SetBufferSizes(RelayNode::kSocketBuffer_bytes, RelayNode::kSocketBuffer_bytes);
        sink.Bind(UdpEndpoint::Loopback(0));
        std::vector<std::uint8_t> slots(kClientBatch * kClientSlot_bytes);
        std::vector<UdpSocket::Datagram> out(kClientBatch);
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i].bytes = {slots.data() + i * kClientSlot_bytes, kClientSlot_bytes};
        Bytes packet = RelayPackets::BuildData(Bytes(kPayload_bytes, 0x5A), stream->Bytes(), IdOf(77), 1);
        std::vector<UdpSocket::Datagram> batch(100, UdpSocket::Datagram{std::span<std::uint8_t>(packet), packet.size(), client});
        double client_s = 0, anchor_s = 0;
        for (auto _ : state) {
            received = 0;
            sender.SendBatch(batch);
            const auto t0 = std::chrono::steady_clock::now();
            RelayNode::FrameUpdate();
            const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            state.SetIterationTime(took);
            client_s += took;
            const double anchor = RecvmmsgDrain_s(sender, sink, out, packet);
            if (received != 100 || anchor < 0) {
                state.SkipWithError("not every packet arrived in the frame");
                break;
            }
            anchor_s += anchor;
        }
        // The client's read against the bare drain of the same packets (1 = as fast).
        state.counters["anchor_us"] = 1e6 * anchor_s / double(state.iterations());
        state.counters["of_anchor"] = client_s > 0 ? anchor_s / client_s : 0;
        RelayNode::EndSubscribe(stream, receiver);
        RelayNode::Shutdown();
    }
    std::error_code ec;
    std::filesystem::remove_all(dataPath, ec);
}
BENCHMARK(BM_ClientPoll100)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
