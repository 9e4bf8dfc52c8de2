#pragma once
// Group stream test network: clients in their own runtimes, each with one
// group stream, and a network that carries what each publishes to the
// others as a relay would (tail included), through the seeded simulated link. GroupTest forms a group of three: a (the creator, and so
// the host), b and c.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/HandlerKey.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetMultiMessageStream.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/RelayNode.h"
#include "net/transport/RelayPackets.h"
#include "net/transport/StreamGUID.h"
#include "support/RuntimeHarness.h"
#include "support/SimulatedLink.h"

namespace GroupNet {

using Zorvik::ClientGUID;
using Zorvik::MemoryStream;
using Zorvik::NetValue;
using Zorvik::RelayNode;
using Zorvik::RelayPackets;
using Zorvik::StreamGUID;
using ZorvikTest::RuntimeHarness;
using NMS = Zorvik::NetMultiMessageStream;

struct Delivery {
    std::int32_t frame;
    std::string sender;  // 32 hex digits
    std::string text;
    friend bool operator==(const Delivery&, const Delivery&) = default;
};

// One client: its runtime, its group stream, and a tap on the stream that
// collects everything the client publishes (local loop-back reaches every
// receiver of the stream), for the test network to carry to the others.
struct Node {
    explicit Node(const std::string& name) : h(ZorvikTest::HarnessOptions{.name = name}) {
        auto scope = h.Enter();
        id = Zorvik::MyClientID()->ToString();
        idBytes = Zorvik::MyClientID()->Bytes();
        streamId = StreamGUID::GetGlobal("GroupStreamTest", "2.10");
        stream = std::make_unique<NMS>(streamId);
        RelayNode::BeginSubscribe(streamId, tap);
        stream->AddOnReceive(NMS::ReceiveFunc(Zorvik::HandlerKey(this, 1), [this](const NetValue& v, ClientGUID* from) {
            if (const auto* s = v.As<std::string>())
                got.push_back({stream->NextCompleteFrameIndex(), from ? from->ToString() : "", *s});
        }));
        stream->AddOnClientLeave(NMS::ClientLeaveFunc(Zorvik::HandlerKey(this, 2), [this](ClientGUID* who, NMS::LeaveReason r) {
            leaves.emplace_back(who->ToString(), r);
        }));
    }
    ~Node() {
        auto scope = h.Enter();
        RelayNode::EndSubscribe(streamId, tap);
        stream.reset();
    }
    template <class F>
    auto Do(F&& f) {
        auto scope = h.Enter();
        return f(*stream);
    }
    void Send(const std::string& text) {
        Do([&](NMS& s) {
            s.Send(NetValue(text));
            return 0;
        });
    }
    std::vector<std::string> Members() {
        auto scope = h.Enter();
        std::vector<std::string> out;
        for (ClientGUID* g : stream->CurrentMembers()) out.push_back(g->ToString());
        return out;
    }
    ClientGUID* Guid(const std::string& hex) {
        // The identifier object of a peer's id in this runtime.
        auto scope = h.Enter();
        for (ClientGUID* g : stream->CurrentMembers())
            if (g->ToString() == hex) return g;
        return nullptr;
    }

    RuntimeHarness h;
    std::string id;
    RelayPackets::Id idBytes{};
    StreamGUID* streamId = nullptr;
    std::vector<std::vector<std::uint8_t>> outbox;
    RelayNode::StreamReceiverCallback tap{Zorvik::HandlerKey(this, 3), [this](MemoryStream& s) {
                                              const auto b = s.GetBuffer();
                                              outbox.emplace_back(b.begin(), b.end());
                                          }};
    std::unique_ptr<NMS> stream;
    std::vector<Delivery> got;
    std::vector<std::pair<std::string, NMS::LeaveReason>> leaves;
};

// Carries what each node publishes to every other node as a relay would,
// through the seeded simulated link (clean unless the test sets faults).
struct Network {
    std::vector<Node*> nodes;
    ZorvikTest::SimulatedLink link;

    static void Deliver(Node& to, const Node& from, const std::vector<std::uint8_t>& payload) {
        auto scope = to.h.Enter();
        // A killed stream has left the relay stream.
        if (to.stream->CurrentState() == NMS::State::Killed) return;
        MemoryStream packet(RelayPackets::BuildData(payload, to.streamId->Bytes(), from.idBytes, 1));
        to.stream->OnRelayPacket(packet);
    }

    void Pump() {
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            for (auto& p : nodes[i]->outbox)
                for (std::size_t j = 0; j < nodes.size(); ++j)
                    if (j != i) link.Send(j, p, i);
            nodes[i]->outbox.clear();
        }
        for (std::size_t j = 0; j < nodes.size(); ++j)
            for (const auto& p : link.Receive(j)) Deliver(*nodes[j], *nodes[p.from], p.bytes);
    }
    void Tick(float dt) {
        for (Node* n : nodes) {
            auto scope = n->h.Enter();
            NMS::DoUpdates(dt);
        }
        link.Advance(dt);
    }
    void Step(float dt = 0.05f) {
        Pump();
        Tick(dt);
    }
    bool RunUntil(const std::function<bool()>& cond, int steps = 2000, float dt = 0.05f) {
        for (int i = 0; i < steps; ++i) {
            if (cond()) return true;
            Step(dt);
        }
        return cond();
    }
};

inline bool Connected(Node& n) { return n.Do([](NMS& s) { return s.IsConnected(); }); }

inline std::vector<Delivery> FromFrame(const std::vector<Delivery>& all, std::int32_t first) {
    std::vector<Delivery> out;
    for (const auto& d : all)
        if (d.frame >= first) out.push_back(d);
    return out;
}

inline std::vector<Delivery> InFrames(const std::vector<Delivery>& all, std::int32_t first, std::int32_t last) {
    std::vector<Delivery> out;
    for (const auto& d : all)
        if (d.frame >= first && d.frame <= last) out.push_back(d);
    return out;
}

inline std::vector<std::string> Texts(const std::vector<Delivery>& all) {
    std::vector<std::string> out;
    for (const auto& d : all) out.push_back(d.text);
    return out;
}

// One line per node, for failure messages.
inline std::string Status(std::initializer_list<Node*> nodes) {
    std::string out;
    for (Node* n : nodes)
        n->Do([&](NMS& s) {
            out += s.MyID() + " state " + std::to_string(static_cast<int>(s.CurrentState())) + " next " +
                   std::to_string(s.NextCompleteFrameIndex()) + (s.HasIncompleteFrames() ? " pending" : " idle") +
                   " members " + std::to_string(s.CurrentMembers().size()) + "\n";
            return 0;
        });
    return out;
}


class GroupTest : public ::testing::Test {
protected:
    Node a{"a"}, b{"b"}, c{"c"};
    Network net{{&a, &b, &c}};

    void FormGroup() {
        a.Do([](NMS& s) {
            s.Create();
            return 0;
        });
        b.Do([](NMS& s) {
            s.Join();
            return 0;
        });
        ASSERT_TRUE(net.RunUntil([&] { return Connected(b); }));
        c.Do([](NMS& s) {
            s.Join();
            return 0;
        });
        ASSERT_TRUE(net.RunUntil([&] { return Connected(c) && a.Members().size() == 3 && b.Members().size() == 3; }));
        Settle();
    }
    void Settle() {
        ASSERT_TRUE(net.RunUntil([&] {
            for (Node* n : net.nodes)
                if (n->Do([](NMS& s) { return s.IsConnected() && s.HasIncompleteFrames(); })) return false;
            return a.outbox.empty() && b.outbox.empty() && c.outbox.empty();
        }));
    }
};

}  // namespace GroupNet
