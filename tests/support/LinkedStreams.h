#pragma once
// Relay streams carried between runtimes that are on no relay, through a
// SimulatedLink, as a relay would carry them: what `from` publishes on a
// carried stream (heard through the relay client's local loop-back) is
// published in `to` as if it had come from the relay, when the link lets it
// through.
//
//   ZorvikTest::LinkedStreams net({.drop = 0.2, .jitter_s = 0.1}, 42);
//   net.Carry(a.h, b.h, stream);     // a's stream reaches b
//   // each frame:
//   net.Deliver(b.h); b.h.StepFrames(1);
//   net.Deliver(a.h); a.h.StepFrames(1);
//   net.Advance(RuntimeHarness::kFrame);

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/GUIDS.h"
#include "foundation/HandlerKey.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/RelayNode.h"
#include "net/transport/StreamGUID.h"
#include "support/RuntimeHarness.h"
#include "support/SimulatedLink.h"

namespace ZorvikTest {

class LinkedStreams {
public:
    explicit LinkedStreams(LinkFaults faults = {}, std::uint64_t seed = 1) : m_link(faults, seed) {}
    ~LinkedStreams() { Untap(); }
    LinkedStreams(const LinkedStreams&) = delete;
    LinkedStreams& operator=(const LinkedStreams&) = delete;

    // Carries `stream` from from's runtime to to's from now on.
    void Carry(RuntimeHarness& from, RuntimeHarness& to, const Zorvik::GuidData& stream) {
        auto scope = from.Enter();
        auto tap = std::make_unique<Tap>();
        Tap* t = tap.get();
        t->from = &from;
        t->to = &to;
        t->stream = stream;
        t->local = Zorvik::GUIDS<Zorvik::StreamGUID>::Get(stream);
        const std::size_t address = t->address = m_nextAddress++;
        t->handler = Zorvik::RelayNode::StreamReceiverCallback(Zorvik::HandlerKey(t, 1), [this, address](Zorvik::MemoryStream& m) {
            // What this link itself delivers is no new packet.
            if (m_delivering) return;
            const auto b = m.RemainingBytes();
            m_link.Send(address, SimulatedLink::Bytes(b.begin(), b.end()));
        });
        Zorvik::RelayNode::BeginSubscribe(t->local, t->handler);
        m_taps.push_back(std::move(tap));
    }

    // Publishes in to's runtime what has reached it by now; call before its frame.
    void Deliver(RuntimeHarness& to) {
        auto scope = to.Enter();
        m_delivering = true;
        for (const auto& tap : m_taps) {
            const Tap& t = *tap;
            if (t.to != &to) continue;
            for (auto& p : m_link.Receive(t.address)) {
                Zorvik::MemoryStream payload{std::move(p.bytes)};
                payload.SetPosition(payload.Length());
                Zorvik::RelayNode::PublishRaw(Zorvik::GUIDS<Zorvik::StreamGUID>::Get(t.stream), payload, false, true);
            }
        }
        m_delivering = false;
    }
    void Advance(double dt_s) { m_link.Advance(dt_s); }

    // Stops carrying; the link keeps what is on its way.
    void Untap() {
        for (auto& t : m_taps) {
            auto scope = t->from->Enter();
            Zorvik::RelayNode::EndSubscribe(t->local, t->handler);
        }
        m_taps.clear();
    }
    SimulatedLink& link() noexcept { return m_link; }

private:
    struct Tap {
        RuntimeHarness* from = nullptr;
        RuntimeHarness* to = nullptr;
        Zorvik::GuidData stream;
        Zorvik::StreamGUID* local = nullptr;
        Zorvik::RelayNode::StreamReceiverCallback handler;
        std::size_t address = 0;  // on the link
    };
    SimulatedLink m_link;
    std::size_t m_nextAddress = 0;
    std::vector<std::unique_ptr<Tap>> m_taps;
    bool m_delivering = false;
};

}  // namespace ZorvikTest
