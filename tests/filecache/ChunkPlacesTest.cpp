#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "filecache/ChunkPlaces.h"

namespace {

using Zorvik::ChunkPlaces;

std::vector<std::uint8_t> Filled(std::size_t n, std::uint8_t v) { return std::vector<std::uint8_t>(n, v); }

TEST(ChunkPlaces, EachChunkGoesToItsPlaceOfItsLengthOnce) {
    ChunkPlaces places(10, 4);  // places of 4, 4 and 2 bytes
    ASSERT_EQ(places.PlaceCount(), 3u);
    struct Case {
        std::int32_t index;
        std::vector<std::uint8_t> chunk;
        bool placed;
    };
    const Case cases[] = {
        {-1, Filled(4, 9), false},  // outside the file
        {3, Filled(2, 9), false},
        {2, Filled(4, 9), false},   // the last place is shorter
        {0, Filled(2, 9), false},
        {2, Filled(2, 3), true},
        {0, Filled(4, 1), true},
        {0, Filled(4, 7), true},    // there already: not copied again
        {1, Filled(4, 2), true},
    };
    for (const auto& c : cases) EXPECT_EQ(places.Fill(c.index, c.chunk), c.placed) << c.index;
    EXPECT_EQ(places.TakeBytes(), (std::vector<std::uint8_t>{1, 1, 1, 1, 2, 2, 2, 2, 3, 3}));
}

TEST(ChunkPlaces, ASecondCopyOfAChunkReturnsOnlyOnceThePlaceIsFilled) {
    constexpr std::size_t kChunk = 1 << 20;
    for (int round = 0; round < 20; ++round) {
        ChunkPlaces places(kChunk, kChunk);
        const auto chunk = Filled(kChunk, static_cast<std::uint8_t>(round + 1));
        bool first = false, second = false;
        std::thread other([&] { first = places.Fill(0, chunk); });
        second = places.Fill(0, chunk);
        // Whichever came second saw the place whole before it returned.
        other.join();
        EXPECT_TRUE(first);
        EXPECT_TRUE(second);
        EXPECT_EQ(places.TakeBytes(), chunk);
    }
}

// The download writes each chunk into the next empty place of its length
// as it arrives; the place is kept once the digest names it, else freed.
// A filled place is never copied into again, and a place still held for an
// arriving chunk is not waited for.
TEST(ChunkPlaces, ClaimedPlacesAreKeptOrFreedAndNeverWaitedFor) {
    ChunkPlaces places(10, 4);  // places of 4, 4 and 2 bytes
    EXPECT_EQ(places.Claim(4), 0);
    EXPECT_EQ(places.Claim(4), 1);
    EXPECT_EQ(places.Claim(4), -1) << "the last place is shorter";
    EXPECT_EQ(places.Claim(2), 2);
    for (std::uint8_t& b : places.Place(0)) b = 1;
    places.Keep(0);
    EXPECT_TRUE(places.Fill(0, Filled(4, 7))) << "there already";
    EXPECT_FALSE(places.Fill(1, Filled(4, 2))) << "held for an arriving chunk";
    places.Release(1);
    EXPECT_EQ(places.Claim(4), 1) << "free again";
    places.Release(1);
    EXPECT_TRUE(places.Fill(1, Filled(4, 2)));
    EXPECT_EQ(places.Claim(4), -1);
    for (std::uint8_t& b : places.Place(2)) b = 3;
    places.Keep(2);
    EXPECT_EQ(places.TakeBytes(), (std::vector<std::uint8_t>{1, 1, 1, 1, 2, 2, 2, 2, 3, 3}));
}

}  // namespace
