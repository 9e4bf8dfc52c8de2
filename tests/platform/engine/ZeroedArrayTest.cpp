#include "platform/engine/ZeroedArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "support/ResidentMemory.h"

namespace {

using Engine::ZeroedArray;

// A large array reads as zero without holding its pages; a page costs
// memory once written, and only that page; a copy holds what it copied.
TEST(ZeroedArray, ALargeArrayHoldsOnlyThePagesWritten) {
    constexpr std::size_t kPage = 4096;
    constexpr std::size_t kCount = 4 * 1024 * 1024 / sizeof(float);
    ZeroedArray<float> ring(kCount);
    ASSERT_EQ(ring.size(), kCount);
    EXPECT_EQ(ZorvikTest::ResidentBytesOfMapping(ring.data()), 0);
    double sum = 0;
    for (float v : ring.span()) sum += v;
    EXPECT_EQ(sum, 0.0);
    EXPECT_EQ(ZorvikTest::ResidentBytesOfMapping(ring.data()), 0) << "reading takes no pages";

    ring[100 * kPage / sizeof(float)] = 1.5f;
    EXPECT_EQ(ZorvikTest::ResidentBytesOfMapping(ring.data()), static_cast<long long>(kPage));

    ZeroedArray<float> copy(ring);
    EXPECT_EQ(copy[100 * kPage / sizeof(float)], 1.5f);
    EXPECT_EQ(copy[0], 0.0f);
    ZeroedArray<float> moved(std::move(copy));
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(moved[100 * kPage / sizeof(float)], 1.5f);

    // Small arrays come from the heap, zeroed too.
    ZeroedArray<std::uint32_t> small(16);
    for (std::uint32_t v : small.span()) EXPECT_EQ(v, 0u);
    EXPECT_TRUE(ZeroedArray<int>(0).empty());
}

}  // namespace
