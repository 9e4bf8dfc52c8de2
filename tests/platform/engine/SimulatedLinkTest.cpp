// The seeded simulated link of the test support, which the lossy-network
// tests stand on.
#include "support/SimulatedLink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace {

using ZorvikTest::LinkFaults;
using ZorvikTest::SimulatedLink;

// A packet's number, rebuilt from its payload, and the link time at which it was taken, which
// falls on a step and so may be up to one step after it was due.
struct Arrival {
    int number;
    double at_s;
};

// Sends 0..count-1 to address 1, one every 10 ms, and takes what arrives
// every step until the link is empty.
std::vector<Arrival> Carry(SimulatedLink& link, int count) {
    std::vector<Arrival> got;
    constexpr double kStep_s = 0.01;
    // InFlight counts packets for every receiver, so one left for another address would keep this
    // loop running.
    for (int i = 0; i < count || link.InFlight() > 0; ++i) {
        // Low byte first: 1999 travels as 0xcf, 0x07. Two bytes keep numbers distinct up to 65535.
        if (i < count) link.Send(1, {static_cast<std::uint8_t>(i & 0xff), static_cast<std::uint8_t>(i >> 8)}, 0);
        link.Advance(kStep_s);
        for (const auto& p : link.Receive(1)) got.push_back({p.bytes[0] | (p.bytes[1] << 8), link.Now()});
        // Gives the link 1000 more steps, 10 s, after the last send; then the test fails and the
        // loop breaks instead of hanging.
        EXPECT_LT(i, count + 1000) << "the link never empties";
        if (i >= count + 1000) break;
    }
    return got;
}

std::vector<int> Numbers(const std::vector<Arrival>& a) {
    std::vector<int> out;
    for (const auto& x : a) out.push_back(x.number);
    return out;
}

TEST(SimulatedLink, EveryPacketNotLostArrivesOnceOrTwiceWithinItsDelayAndHeldOnesLate) {
    const LinkFaults faults{.drop = 0.1, .duplicate = 0.1, .reorder = 0.1, .holdBack = 3, .delay_s = 0.05, .jitter_s = 0.03};
    SimulatedLink link(faults, 7);
    const int count = 2000;
    const auto got = Carry(link, count);
    const auto& st = link.stats();
    // At a rate of 0.1, about 200 of the 2000 packets meet each fault, so 100 leaves wide room.
    EXPECT_GT(st.dropped, 100u);
    EXPECT_GT(st.duplicated, 100u);
    EXPECT_GT(st.reordered, 100u);
    std::map<int, int> copies;
    for (const auto& a : got) ++copies[a.number];
    std::uint64_t lost = 0, twice = 0;
    for (int i = 0; i < count; ++i) {
        // Indexing the map adds a zero for a number that never arrived, which is what counts it as
        // lost.
        lost += copies[i] == 0;
        twice += copies[i] == 2;
        EXPECT_LE(copies[i], 2) << i;
    }
    EXPECT_EQ(lost, st.dropped);
    EXPECT_EQ(twice, st.duplicated);
    EXPECT_EQ(got.size(), st.delivered);
    EXPECT_EQ(got.size(), count - st.dropped + st.duplicated);
    // Nothing comes early; only held packets come later than delay + jitter.
    std::uint64_t late = 0;
    for (const auto& a : got) {
        const double sent_s = 0.01 * a.number;
        EXPECT_GE(a.at_s + 1e-9, sent_s + faults.delay_s) << a.number;
        // Packet 3 leaves at 0.03 s, is due by 0.11 s and is taken by 0.12 s at the latest; the
        // extra 0.01 is that one step. The 1e-9 absorbs rounding.
        late += a.at_s > sent_s + faults.delay_s + faults.jitter_s + 0.01 + 1e-9;
    }
    EXPECT_GT(late, 0u);
    // Not an equality: a held packet can still arrive within the normal bound.
    EXPECT_LE(late, st.reordered);
    const auto order = Numbers(got);
    EXPECT_FALSE(std::is_sorted(order.begin(), order.end()));
}

TEST(SimulatedLink, TheSameSeedAndSendsGiveTheSameDeliveries) {
    const LinkFaults faults{.drop = 0.2, .duplicate = 0.05, .reorder = 0.1, .holdBack = 2, .jitter_s = 0.05};
    SimulatedLink a(faults, 42), b(faults, 42), c(faults, 43);
    const auto first = Numbers(Carry(a, 500));
    EXPECT_EQ(first, Numbers(Carry(b, 500)));
    // Only the seed differs here, so the faults must really depend on it.
    EXPECT_NE(first, Numbers(Carry(c, 500)));
}

TEST(SimulatedLink, AHeldPacketWaitsForLaterOnesOrGoesWhenNoneFollow) {
    SimulatedLink link({.reorder = 1.0, .holdBack = 2});
    link.Send(1, {0});
    // Packet 0 is already held under the old faults; clearing them lets the packets sent after it
    // go straight through.
    link.SetFaults({});
    link.Send(1, {1});
    link.Send(1, {2});
    link.Send(1, {3});
    link.Send(2, {9});  // another receiver's packets do not count
    std::vector<int> got;
    for (const auto& p : link.Receive(1)) got.push_back(p.bytes[0]);
    // Packet 0 waits for two later packets to the same receiver, so it lands between 2 and 3.
    EXPECT_EQ(got, (std::vector<int>{1, 2, 0, 3}));

    // Held with nothing behind it: it goes at its time, late never lost.
    link.SetFaults({.reorder = 1.0, .holdBack = 5});
    link.Send(1, {4});
    const auto alone = link.Receive(1);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0].bytes[0], 4);
    EXPECT_EQ(link.InFlight(), 1u) << "the other receiver's packet";
}

}  // namespace
