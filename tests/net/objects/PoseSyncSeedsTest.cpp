// The seeded fallback of fuzz_pose_sync: its seeds (tests/fuzz/seeds/
// fuzz_pose_sync), each cut at every length, and inputs drawn from a fixed
// seed, through the fuzz target's own world.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "support/FuzzSeeds.h"
#include "fuzz/PoseSyncFuzzWorld.h"

TEST(PoseSyncSeeds, CutSeedsAndDrawnInputsFindNothing) {
    PoseSyncFuzz::World world("pose-sync-seeds");
    ASSERT_EQ(world.Broken(), "");
    const auto seeds = ZorvikTest::FuzzSeeds("fuzz_pose_sync");
    ASSERT_GE(seeds.size(), 5u);
    for (const auto& seed : seeds)
        for (std::size_t cut = 0; cut <= seed.size(); ++cut)
            ASSERT_EQ(world.Feed(std::span<const std::uint8_t>(seed.data(), cut)), "") << "seed cut at " << cut;

    // Drawn inputs: mostly structured, with each seed's bytes flipped at random.
    std::mt19937 random(49);
    for (int i = 0; i < 3000; ++i) {
        std::vector<std::uint8_t> input;
        if (i % 3 == 0) {
            input = seeds[static_cast<std::size_t>(i) % seeds.size()];
            for (int k = 0; k < 4 && !input.empty(); ++k)
                input[random() % input.size()] = static_cast<std::uint8_t>(random());
        } else {
            input.resize(random() % 700);
            for (auto& b : input) b = static_cast<std::uint8_t>(random());
            if (!input.empty()) input[0] &= (i % 7 == 0) ? 0xFF : 0x0F;
        }
        ASSERT_EQ(world.Feed(input), "") << "drawn input " << i;
    }
}
