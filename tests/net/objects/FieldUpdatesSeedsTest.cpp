// The seeded fallback of fuzz_field_updates: its seeds (tests/fuzz/seeds/
// fuzz_field_updates), each cut at every length and with bytes replaced,
// and inputs drawn from a fixed seed, through the fuzz target's own world.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "support/FuzzSeeds.h"
#include "fuzz/FieldUpdatesFuzzWorld.h"

TEST(FieldUpdatesSeeds, CutAlteredAndDrawnChunksLeaveEveryFieldSound) {
    FieldUpdatesFuzz::World world("field-updates-seeds");
    ASSERT_EQ(world.Broken(), "");
    const auto seeds = ZorvikTest::FuzzSeeds("fuzz_field_updates");
    ASSERT_GE(seeds.size(), 8u);
    // The world reads what it is given: the good seed lands.
    const auto good = std::find_if(seeds.begin(), seeds.end(), [](const auto& s) { return s.size() == 53; });
    ASSERT_NE(good, seeds.end());
    ASSERT_EQ(world.Feed(*good), "");
    EXPECT_EQ(world.GestureIndex(), 3);
    EXPECT_EQ(world.Title(), "lamp");

    for (const auto& seed : seeds) {
        for (std::size_t cut = 0; cut <= seed.size(); ++cut)
            ASSERT_EQ(world.Feed(std::span<const std::uint8_t>(seed.data(), cut)), "") << "seed cut at " << cut;
        for (std::size_t i = 0; i < seed.size(); i += 2)
            for (std::uint8_t b : {0x00, 0x7F, 0x80, 0xFF}) {
                auto altered = seed;
                altered[i] = b;
                ASSERT_EQ(world.Feed(altered), "") << "seed byte " << i << " set to " << int(b);
            }
    }
    std::mt19937 random(51);
    for (int i = 0; i < 3000; ++i) {
        std::vector<std::uint8_t> input;
        if (i % 3 == 0) {
            input = seeds[static_cast<std::size_t>(i) % seeds.size()];
            for (int k = 0; k < 4 && !input.empty(); ++k) input[random() % input.size()] = static_cast<std::uint8_t>(random());
        } else {
            input.resize(random() % 300);
            for (auto& b : input) b = static_cast<std::uint8_t>(random());
        }
        ASSERT_EQ(world.Feed(input), "") << "drawn input " << i;
    }
}
