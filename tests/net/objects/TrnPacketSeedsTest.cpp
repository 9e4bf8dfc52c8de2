// The seeded fallback of fuzz_trn_packet: its seeds (tests/fuzz/seeds/
// fuzz_trn_packet), each cut at every length and with bytes replaced, and
// inputs drawn from a fixed seed, through the fuzz target's own world.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "support/FuzzSeeds.h"
#include "fuzz/TrnPacketFuzzWorld.h"

TEST(TrnPacketSeeds, CutAlteredAndDrawnPacketsKeepThePoseFiniteAndTheQueueCapped) {
    TrnPacketFuzz::World world("trn-packet-seeds");
    ASSERT_EQ(world.Broken(), "");
    const auto seeds = ZorvikTest::FuzzSeeds("fuzz_trn_packet");
    ASSERT_GE(seeds.size(), 8u);
    for (const auto& seed : seeds) {
        for (std::size_t cut = 0; cut <= seed.size(); ++cut)
            ASSERT_EQ(world.Feed(std::span<const std::uint8_t>(seed.data(), cut)), "") << "seed cut at " << cut;
        for (std::size_t i = 1; i < seed.size(); i += 3)
            for (std::uint8_t b : {0x00, 0x7F, 0x80, 0xFF}) {
                auto altered = seed;
                altered[i] = b;
                ASSERT_EQ(world.Feed(altered), "") << "seed byte " << i << " set to " << int(b);
            }
    }
    std::mt19937 random(52);
    for (int i = 0; i < 3000; ++i) {
        std::vector<std::uint8_t> input;
        if (i % 2 == 0) {
            input = seeds[static_cast<std::size_t>(i) % seeds.size()];
            for (int k = 0; k < 3 && input.size() > 1; ++k)
                input[1 + random() % (input.size() - 1)] = static_cast<std::uint8_t>(random());
        } else {
            input.resize(1 + random() % 600);
            for (auto& b : input) b = static_cast<std::uint8_t>(random());
        }
        ASSERT_EQ(world.Feed(input), "") << "drawn input " << i;
    }
}
