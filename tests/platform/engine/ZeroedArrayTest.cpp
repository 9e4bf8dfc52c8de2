#include "platform/engine/ZeroedArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "platform/engine/ZeroedRange.h"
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

template <class T>
void Zero(ZeroedArray<T>& a, std::size_t from, std::size_t count) {
    Engine::ZeroedMemory::Zero(a.data(), a.size() * sizeof(T), from * sizeof(T), count * sizeof(T));
}

// Zeroing a range gives back each page it leaves all-zero: whole pages at
// once, a partial page once the rest of it is zero too; what lies outside
// the range is kept. Small arrays are zeroed in place.
TEST(ZeroedArray, ZeroingGivesBackThePagesItLeavesSilent) {
    constexpr std::size_t kPage = 4096;
    constexpr std::size_t kPerPage = kPage / sizeof(float);
    ZeroedArray<float> ring(4 * 1024 * 1024 / sizeof(float));
    const auto resident = [&] { return ZorvikTest::ResidentBytesOfMapping(ring.data()); };
    // Pages 10 to 19 hold sound.
    for (std::size_t i = 10 * kPerPage; i < 20 * kPerPage; ++i) ring[i] = 0.25f;
    ASSERT_EQ(resident(), static_cast<long long>(10 * kPage));

    constexpr std::size_t kNone = ~std::size_t{0};
    struct Step {
        const char* what;
        std::size_t from, count;
        long long residentAfter;
        std::size_t kept;  // a value outside the range that still sounds
    };
    const Step steps[] = {
        // Half of page 10, pages 11 to 14, half of page 15: four pages go.
        {"whole pages inside", 10 * kPerPage + kPerPage / 2, 5 * kPerPage, static_cast<long long>(6 * kPage),
         10 * kPerPage + kPerPage / 2 - 1},
        {"the rest of page 10", 10 * kPerPage, kPerPage / 2, static_cast<long long>(5 * kPage), 15 * kPerPage + kPerPage / 2},
        {"part of page 16 only", 16 * kPerPage + 8, 16, static_cast<long long>(5 * kPage), 16 * kPerPage + 7},
        {"the rest of page 15 and pages 16 to 19", 15 * kPerPage + kPerPage / 2, 4 * kPerPage + kPerPage / 2, 0, kNone},
        {"pages never written", 100 * kPerPage, 50 * kPerPage, 0, kNone},
    };
    for (const Step& step : steps) {
        Zero(ring, step.from, step.count);
        EXPECT_EQ(resident(), step.residentAfter) << step.what;
        for (std::size_t i = step.from; i < step.from + step.count; ++i) ASSERT_EQ(ring[i], 0.0f) << step.what << " at " << i;
        if (step.kept != kNone) {
            EXPECT_EQ(ring[step.kept], 0.25f) << step.what;
        }
    }

    // A page given back takes memory again once written.
    ring[12 * kPerPage] = 1.0f;
    EXPECT_EQ(resident(), static_cast<long long>(kPage));
    EXPECT_EQ(ring[12 * kPerPage], 1.0f);

    // The last page of an array that ends inside it; a range past the end is clamped.
    // (Its mapping may lie beside the ring's and count as one: compared to before.)
    ZeroedArray<float> odd(300 * 1024 + 3);
    const long long before = ZorvikTest::ResidentBytesOfMapping(odd.data());
    odd[odd.size() - 1] = 2.0f;
    odd[odd.size() - 2] = 3.0f;
    Zero(odd, odd.size() - 1, 100);
    EXPECT_EQ(odd[odd.size() - 1], 0.0f);
    EXPECT_EQ(odd[odd.size() - 2], 3.0f);
    EXPECT_EQ(ZorvikTest::ResidentBytesOfMapping(odd.data()), before + 4096) << "the last page still sounds";
    Zero(odd, odd.size() - 2, 1);
    EXPECT_EQ(ZorvikTest::ResidentBytesOfMapping(odd.data()), before);

    // Silent means zero: a page of one repeated other byte keeps what lies
    // outside the range.
    ZeroedArray<std::uint8_t> same(64 * kPage);
    for (std::size_t i = 3 * kPage; i < 4 * kPage; ++i) same[i] = 0x01;
    Zero(same, 3 * kPage + 100, 8);
    EXPECT_EQ(same[3 * kPage], 0x01);
    EXPECT_EQ(same[3 * kPage + 108], 0x01);
    EXPECT_EQ(same[3 * kPage + 104], 0x00);

    ZeroedArray<std::uint32_t> small(16);
    for (std::uint32_t& v : small.span()) v = 7;
    Zero(small, 4, 8);
    for (std::size_t i = 0; i < small.size(); ++i) EXPECT_EQ(small[i], i >= 4 && i < 12 ? 0u : 7u) << i;
}

}  // namespace
