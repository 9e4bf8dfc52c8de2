// One reliable channel between two runtimes joined by a seeded link that
// loses a share of the packets (argument: loss in percent), on a simulated
// 60 Hz clock. The link itself adds no delay, so every frame a message
// takes beyond the frame it was sent in comes from the channel (resends
// after lost packets and the in-order wait behind them).
//
//   BM_ReliableThroughput/loss/rate: 1000-byte messages offered at `rate` a
//     frame, in batches of 20 frames' worth, each waited for in full; the
//     counter sim_bytes_per_s is what arrives per simulated second.
//   BM_ReliableLatency: one 100-byte message a frame; added_frames_mean,
//     added_frames_p99 and added_frames_max between send and delivery.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/GUIDS.h"
#include "foundation/HandlerKey.h"
#include "net/sessions/NetClient.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetReliable.h"
#include "net/transport/NetReliableServer.h"
#include "net/transport/NetReliableUpdater.h"
#include "net/transport/RelayNode.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"

using namespace Zorvik;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr double kFrame_s = 1.0 / 60.0;

struct Node {
    explicit Node(const std::string& name) {
        dataPath = std::filesystem::temp_directory_path() / ("zorvik-bench-reliable-" + name);
        std::filesystem::create_directories(dataPath);
        Engine::RuntimeOptions o;
        o.dataPath = dataPath;
        o.name = name;
        o.simulatedClock = true;
        rt = std::make_unique<Engine::Runtime>(std::move(o));
        Engine::RuntimeScope scope(*rt);
        Engine::GameObject::Create("NetReliableUpdater")->AddComponent<NetReliableUpdater>();
    }
    ~Node() {
        rt.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataPath, ec);
    }
    void Frame() {
        Engine::RuntimeScope scope(*rt);
        rt->Service<Engine::FrameLoop>().Tick(kFrame_s);
    }
    std::filesystem::path dataPath;
    std::unique_ptr<Engine::Runtime> rt;
};

// Taps streams in one runtime and republishes their packets in the other by
// loop-back, losing each with the given probability.
class Link {
public:
    Link(double loss, std::uint32_t seed) : m_loss(loss), m_rng(seed) {}
    void Tap(Node& from, Node& to, GuidData stream) {
        Engine::RuntimeScope scope(*from.rt);
        auto* s = GUIDS<StreamGUID>::Get(stream);
        m_taps.push_back({&from, s, RelayNode::StreamReceiverCallback(HandlerKey(this, m_taps.size()),
                                                                       [this, &to, stream](MemoryStream& m) {
                                                                           if (Lost()) return;
                                                                           const auto b = m.RemainingBytes();
                                                                           m_queue.push_back({&to, stream, Bytes(b.begin(), b.end())});
                                                                       })});
        RelayNode::BeginSubscribe(s, m_taps.back().handler);
    }
    void Untap() {
        for (auto& t : m_taps) {
            Engine::RuntimeScope scope(*t.from->rt);
            RelayNode::EndSubscribe(t.stream, t.handler);
        }
        m_taps.clear();
    }
    void Deliver(Node& to) {
        Engine::RuntimeScope scope(*to.rt);
        std::deque<Packet> keep;
        std::deque<Packet> due;
        for (auto& p : m_queue) (p.to == &to ? due : keep).push_back(std::move(p));
        m_queue = std::move(keep);
        for (auto& p : due) {
            MemoryStream payload{std::move(p.bytes)};
            payload.SetPosition(payload.Length());
            RelayNode::PublishRaw(GUIDS<StreamGUID>::Get(p.stream), payload, false, true);
        }
    }

private:
    struct Tapped {
        Node* from;
        StreamGUID* stream;
        RelayNode::StreamReceiverCallback handler;
    };
    struct Packet {
        Node* to;
        GuidData stream;
        Bytes bytes;
    };
    bool Lost() { return static_cast<double>(m_rng()) / 4294967296.0 < m_loss; }
    double m_loss;
    std::mt19937 m_rng;
    std::vector<Tapped> m_taps;
    std::deque<Packet> m_queue;
};

// A client end in a, its server in b, and the link between them.
struct Pair {
    explicit Pair(double loss) : a("a"), b("b"), link(loss, 12345) {
        {
            Engine::RuntimeScope scope(*b.rt);
            NetClient::ChangeClientGUID();
        }
        const GuidData prefixValue{0x0123456789abcdefull, 0xfedcba9876543210ull};
        {
            Engine::RuntimeScope scope(*b.rt);
            server = std::make_unique<NetReliableServer>(GUIDS<GUID>::Get(prefixValue), "Bench");
            server->AddOnReceive(NetReliableServer::ReceiveFunc(HandlerKey(this, 1), [this](const NetValue& v, GUID*) {
                if (const auto* bytes = v.As<Bytes>()) {
                    ++received;
                    receivedBytes += bytes->size();
                    std::uint32_t sentFrame = 0;
                    for (int i = 0; i < 4; ++i) sentFrame |= static_cast<std::uint32_t>((*bytes)[i]) << (8 * i);
                    addedFrames.push_back(static_cast<double>(frame - sentFrame));
                }
            }));
        }
        Engine::RuntimeScope scope(*a.rt);
        const std::int32_t nonce = NetReliable::Class().m_handshakeNonce;
        GUID* prefix = GUIDS<GUID>::Get(prefixValue);
        GUID* self = GUIDS<GUID>::Get(
            StreamGUID::GetGlobal(Zorvik::MyClientID()->ToString() + std::to_string(nonce), "2.10")->GetValues());
        link.Tap(a, b, StreamGUID::Get(prefix, "ReliableFHandhake_Bench", "2.10")->GetValues());
        link.Tap(a, b, StreamGUID::Get({prefix, prefix, self}, "ReliableF_Bench", "2.10")->GetValues());
        link.Tap(b, a, StreamGUID::Get({prefix, self, prefix}, "ReliableF_Bench", "2.10")->GetValues());
        client = NetReliable::Create(prefix, "Bench");
        while (!client->IsConnected()) Frame();
    }
    ~Pair() {
        link.Untap();
        {
            Engine::RuntimeScope scope(*a.rt);
            client.reset();
        }
        Engine::RuntimeScope scope(*b.rt);
        server.reset();
    }
    void Send(std::size_t size) {
        Bytes m(std::max<std::size_t>(size, 4), 0x77);
        for (int i = 0; i < 4; ++i) m[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(frame >> (8 * i));
        Engine::RuntimeScope scope(*a.rt);
        client->Send(NetValue(std::move(m)));
        ++sent;
    }
    void Frame() {
        link.Deliver(b);
        b.Frame();
        link.Deliver(a);
        a.Frame();
        ++frame;
    }

    Node a, b;
    Link link;
    std::unique_ptr<NetReliableServer> server;
    std::shared_ptr<NetReliable> client;
    std::uint32_t frame = 0;
    std::uint64_t sent = 0, received = 0, receivedBytes = 0;
    std::vector<double> addedFrames;
};

void BM_ReliableThroughput(benchmark::State& state) {
    Pair p(static_cast<double>(state.range(0)) / 100.0);
    const auto kPerFrame = static_cast<int>(state.range(1));
    const int kBatch = 20 * kPerFrame;
    constexpr std::size_t kSize = 1000;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        const std::uint64_t target = p.sent + kBatch;
        while (p.received < target) {
            for (int i = 0; i < kPerFrame && p.sent < target; ++i) p.Send(kSize);
            p.Frame();
            ++frames;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(p.receivedBytes));
    state.counters["sim_bytes_per_s"] = static_cast<double>(p.receivedBytes) / (static_cast<double>(frames) * kFrame_s);
    state.counters["frames_per_batch"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}

void BM_ReliableLatency(benchmark::State& state) {
    Pair p(static_cast<double>(state.range(0)) / 100.0);
    for (auto _ : state) {
        p.Send(100);
        p.Frame();
    }
    for (int i = 0; i < 60 * 30 && p.received < p.sent; ++i) p.Frame();
    auto added = p.addedFrames;
    std::sort(added.begin(), added.end());
    double sum = 0;
    for (double f : added) sum += f;
    state.counters["added_frames_mean"] = added.empty() ? 0 : sum / static_cast<double>(added.size());
    state.counters["added_frames_p99"] = added.empty() ? 0 : added[added.size() * 99 / 100];
    state.counters["added_frames_max"] = added.empty() ? 0 : added.back();
    state.counters["undelivered"] = static_cast<double>(p.sent - p.received);
}

BENCHMARK(BM_ReliableThroughput)
    ->Args({0, 20})
    ->Args({5, 20})
    ->Args({0, 200})
    ->Args({5, 200})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReliableLatency)->Arg(0)->Arg(5)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
