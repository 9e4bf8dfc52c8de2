/*
 * Simulates a faulty network by settling a packet's fate in Send and letting Receive hand over
 * what has arrived by the link's own clock. Send puts survivors in m_inFlight with an arrival
 * time, a send number and, for reordered ones, a count of later packets to wait for. Advance moves
 * the clock but delivers nothing, so a test calls it and then Receive. Random draws come from
 * m_rng in call order, so an extra draw shifts the fate of later packets.
 */
#include "support/SimulatedLink.h"

#include <algorithm>
#include <utility>

namespace ZorvikTest {

SimulatedLink::SimulatedLink(LinkFaults faults, std::uint64_t seed) : m_rng(seed) { SetFaults(faults); }

void SimulatedLink::SetFaults(const LinkFaults& faults) {
    m_faults = faults;
    // A heldFor of 0 means not held, so a holdBack of 0 would turn a reordered packet into an
    // ordinary one.
    if (m_faults.holdBack == 0) m_faults.holdBack = 1;
}

double SimulatedLink::Unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(m_rng); }

double SimulatedLink::Arrival() {
    const double jitter = m_faults.jitter_s > 0 ? Unit() * m_faults.jitter_s : 0.0;
    return m_now_s + m_faults.delay_s + jitter;
}

void SimulatedLink::Send(std::size_t to, Bytes bytes, std::size_t from) {
    ++m_stats.sent;
    // One draw decides the fate, in bands, as the relay's forward fault does.
    const double roll = Unit();
    const LinkFaults& f = m_faults;
    Packet packet{from, to, std::move(bytes)};
    // With drop 0.1, reorder 0.2 and duplicate 0.3, a roll of 0.05 is lost, 0.25 held, 0.5 doubled
    // and 0.7 sent plainly.
    if (roll < f.drop) {
        ++m_stats.dropped;
        return;
    }
    if (roll < f.drop + f.reorder) {
        ++m_stats.reordered;
        m_inFlight.push_back({std::move(packet), Arrival(), m_order++, f.holdBack});
        return;
    }
    if (roll < f.drop + f.reorder + f.duplicate) {
        ++m_stats.duplicated;
        m_inFlight.push_back({packet, Arrival(), m_order++, 0});
    }
    m_inFlight.push_back({std::move(packet), Arrival(), m_order++, 0});
}

void SimulatedLink::Advance(double dt_s) { m_now_s += dt_s; }

std::vector<SimulatedLink::Packet> SimulatedLink::Receive(std::size_t to) {
    auto earlier = [](const Travelling* a, const Travelling* b) {
        return a->arrival_s != b->arrival_s ? a->arrival_s < b->arrival_s : a->order < b->order;
    };
    std::vector<Travelling*> due, held;
    for (Travelling& p : m_inFlight) {
        if (p.packet.to != to) continue;
        if (p.heldFor > 0)
            held.push_back(&p);
        else if (p.arrival_s <= m_now_s)
            due.push_back(&p);
    }
    std::sort(due.begin(), due.end(), earlier);
    std::sort(held.begin(), held.end(), earlier);

    // With holdBack 2, a packet held at 1.0 s and others due at 1.1, 1.2 and 1.3 s leave as 1.1,
    // 1.2, 1.0, 1.3. A count not yet used up carries over to the next Receive.
    std::vector<Travelling*> out;
    for (Travelling* p : due) {
        out.push_back(p);
        // Held packets that would have come before this one wait for one arrival less.
        for (Travelling* h : held)
            if (h->heldFor > 0 && earlier(h, p) && --h->heldFor == 0) out.push_back(h);
    }
    // With nothing else on its way to `to`, a held packet that is due goes.
    const bool othersOnTheWay = std::any_of(m_inFlight.begin(), m_inFlight.end(), [&](const Travelling& p) {
        return p.packet.to == to && p.heldFor == 0 && std::find(out.begin(), out.end(), &p) == out.end();
    });
    if (!othersOnTheWay)
        for (Travelling* h : held)
            if (h->heldFor > 0 && h->arrival_s <= m_now_s) {
                h->heldFor = 0;
                out.push_back(h);
            }

    std::vector<Packet> received;
    received.reserve(out.size());
    for (Travelling* p : out) received.push_back(std::move(p->packet));
    m_stats.delivered += received.size();
    // Taken packets were moved out; they are the ones listed in `out`.
    std::vector<Travelling> rest;
    // The pointers in `out` lead into m_inFlight, so it is replaced only after they have served.
    rest.reserve(m_inFlight.size() - out.size());
    for (Travelling& p : m_inFlight)
        if (std::find(out.begin(), out.end(), &p) == out.end()) rest.push_back(std::move(p));
    m_inFlight = std::move(rest);
    return received;
}

}  // namespace ZorvikTest
