#pragma once
// One seeded simulated network for tests. Every packet sent on the link
// meets its fate when it is sent, from one generator seeded per link, so the
// same sends give the same deliveries: lost, sent twice (each copy with its
// own delay), held back behind later packets (as the relay's forward fault
// does), and delayed by `delay_s` plus up to `jitter_s`. The link keeps its
// own time, which the test advances (by a frame's dt, say).
//
//   ZorvikTest::SimulatedLink link({.drop = 0.1, .jitter_s = 0.1}, 7);
//   link.Send(b, bytes, a);            // from a to b, now
//   link.Advance(dt);
//   for (auto& p : link.Receive(b))    // what has reached b, in arrival order
//       Deliver(p.from, p.bytes);
//
// Addresses are the test's own numbers (a runtime, a stream, a node).

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

namespace ZorvikTest {

struct LinkFaults {
    double drop = 0;             // chance a packet is lost
    double duplicate = 0;        // chance it arrives twice
    double reorder = 0;          // chance it is held back ...
    std::uint32_t holdBack = 1;  // ... until this many later packets to its receiver have arrived
    double delay_s = 0;          // every packet's delay
    double jitter_s = 0;         // plus a uniform 0..jitter_s, drawn per copy
};

// For test names and failure messages.
inline void PrintTo(const LinkFaults& f, std::ostream* os) {
    *os << "{drop " << f.drop << ", duplicate " << f.duplicate << ", reorder " << f.reorder << " behind " << f.holdBack
        << ", delay " << f.delay_s << " s + " << f.jitter_s << " s}";
}

class SimulatedLink {
public:
    using Bytes = std::vector<std::uint8_t>;
    struct Packet {
        std::size_t from = 0;
        std::size_t to = 0;
        Bytes bytes;
    };
    struct Stats {
        std::uint64_t sent = 0, dropped = 0, duplicated = 0, reordered = 0, delivered = 0;
    };

    SimulatedLink() : SimulatedLink(LinkFaults{}) {}
    explicit SimulatedLink(LinkFaults faults, std::uint64_t seed = 1);

    // Faults for packets sent from now on.
    void SetFaults(const LinkFaults& faults);
    void Send(std::size_t to, Bytes bytes, std::size_t from = 0);
    void Advance(double dt_s);
    double Now() const noexcept { return m_now_s; }

    // The packets that have reached `to` by now, in arrival order (send order
    // among equal times). A held-back packet comes right after the
    // holdBack-th later one, or once nothing else is on its way to `to`:
    // late, never lost.
    std::vector<Packet> Receive(std::size_t to);
    // Packets not yet received, held ones included.
    std::size_t InFlight() const noexcept { return m_inFlight.size(); }
    const Stats& stats() const noexcept { return m_stats; }

private:
    struct Travelling {
        Packet packet;
        double arrival_s;
        std::uint64_t order;
        std::uint32_t heldFor;  // later arrivals still to wait for; 0: not held
    };
    double Unit();
    double Arrival();

    LinkFaults m_faults;
    std::mt19937_64 m_rng;
    double m_now_s = 0;
    std::uint64_t m_order = 0;
    std::vector<Travelling> m_inFlight;
    Stats m_stats;
};

}  // namespace ZorvikTest
