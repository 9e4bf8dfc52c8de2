#include "foundation/StrongRandom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <list>
#include <random>
#include <thread>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Runtime.h"

namespace {

using Zorvik::StrongRandom;

// Serves scripted bytes; counts how often the generator is asked.
struct ScriptedSource {
    std::deque<std::uint8_t> bytes;
    int fills = 0;
    std::uint8_t filler = 0;

    void PushInt(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    StrongRandom::ByteSource Source() {
        return [this](std::uint8_t* data, std::size_t n) {
            ++fills;
            for (std::size_t i = 0; i < n; ++i) {
                if (bytes.empty()) {
                    data[i] = filler;
                } else {
                    data[i] = bytes.front();
                    bytes.pop_front();
                }
            }
        };
    }
};

class StrongRandomTest : public ::testing::Test {
protected:
    Engine::Runtime rt;
    Engine::RuntimeScope scope{rt};
    ScriptedSource script;
    void Inject() { StrongRandom::Current().SetByteSource(script.Source()); }
};

TEST_F(StrongRandomTest, GetIntRangeBounds) {
    for (std::int32_t bad : {0, -1, (1 << 30) + 1, INT32_MIN, INT32_MAX})
        EXPECT_THROW(StrongRandom::GetInt(bad), std::out_of_range) << bad;
    EXPECT_NO_THROW(StrongRandom::GetInt(1 << 30));
    EXPECT_THROW(StrongRandom::Range(5, 5), std::out_of_range);
    EXPECT_THROW(StrongRandom::Range(INT32_MIN, INT32_MAX), std::out_of_range);
    for (int i = 0; i < 200; ++i) {
        const auto v = StrongRandom::Range(-3, 4);
        EXPECT_GE(v, -3);
        EXPECT_LT(v, 4);
    }
}

TEST_F(StrongRandomTest, RejectsDrawsAboveTheLargestMultiple) {
    // n = 3: limit 2147483646; the top bit is cleared before the test.
    script.PushInt(2147483646u);
    script.PushInt(0x80000000u | 2147483647u);
    script.PushInt(2147483645u);  // the largest accepted draw: 2147483645 % 3 == 2
    script.PushInt(7u);
    Inject();
    EXPECT_EQ(StrongRandom::GetInt(3), 2);
    EXPECT_EQ(StrongRandom::GetInt(3), 1);
}

TEST_F(StrongRandomTest, LargeRangeRejectionKeepsUniformity) {
    // n = 2^30 - 1: the limit is 2n, so the draws 2n and 2n + 1 are redrawn.
    // n = 2^30 divides 2^31, so nothing is rejected.
    const std::int32_t n = (1 << 30) - 1;
    script.PushInt(2u * static_cast<std::uint32_t>(n));      // rejected
    script.PushInt(2u * static_cast<std::uint32_t>(n) + 1);  // rejected
    script.PushInt(static_cast<std::uint32_t>(n) + 5);       // accepted -> 5
    script.PushInt(0x80000000u | 0x3FFFFFFFu);  // top bit cleared -> 2^30 - 1 -> accepted
    Inject();
    EXPECT_EQ(StrongRandom::GetInt(n), 5);
    EXPECT_EQ(StrongRandom::GetInt(1 << 30), (1 << 30) - 1);
}

TEST_F(StrongRandomTest, BlockRefillsWhenTooFewBytesAreLeft) {
    Inject();
    EXPECT_EQ(StrongRandom::GetInt(1), 0);  // first draw fills the block
    EXPECT_EQ(script.fills, 1);
    for (int i = 1; i < 256; ++i) StrongRandom::GetInt(1);  // GetInt(1) still uses 4 bytes
    EXPECT_EQ(script.fills, 1);
    StrongRandom::GetInt(1);  // the 257th
    EXPECT_EQ(script.fills, 2);

    // With 4 bytes left a 64-bit draw refills first.
    for (int i = 1; i < 255; ++i) StrongRandom::GetInt(1);
    EXPECT_EQ(script.fills, 2);
    StrongRandom::GetLong();
    EXPECT_EQ(script.fills, 3);
}

TEST_F(StrongRandomTest, LongIsLittleEndianAndBytesBypassTheBlock) {
    for (std::uint8_t b : {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x88}) script.bytes.push_back(b);
    Inject();
    EXPECT_EQ(StrongRandom::GetLong(), static_cast<std::int64_t>(0x8807060504030201ull));
    const int fills = script.fills;
    script.bytes.assign({9, 8, 7});
    EXPECT_EQ(StrongRandom::GetBytes(3), (std::vector<std::uint8_t>{9, 8, 7}));
    EXPECT_EQ(script.fills, fills + 1);
    // The block was not touched: the next byte is still from the first fill.
    EXPECT_EQ(StrongRandom::GetByte(), 0);
}

TEST_F(StrongRandomTest, CharacterSets) {
    const std::string hex = StrongRandom::GetHex(400);
    ASSERT_EQ(hex.size(), 400u);
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
    const std::string an = StrongRandom::GetAlphaNumeric(400);
    ASSERT_EQ(an.size(), 400u);
    EXPECT_EQ(an.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
    // Scripted: 35 maps to 'Z', 10 to 'A', 15 to 'f'.
    script.PushInt(35);
    script.PushInt(10);
    script.PushInt(15);
    Inject();
    EXPECT_EQ(StrongRandom::GetAlphaNumeric(2), "ZA");
    EXPECT_EQ(StrongRandom::GetHex(1), "f");
}

TEST_F(StrongRandomTest, GetOneTakesTheDrawnElement) {
    script.PushInt(2);
    script.PushInt(0);
    Inject();
    const std::list<std::string> names = {"a", "b", "c", "d"};
    EXPECT_EQ(StrongRandom::GetOne(names), "c");
    EXPECT_EQ(StrongRandom::GetOne(std::vector<int>{7, 8}), 7);
    EXPECT_THROW(StrongRandom::GetOne(std::vector<int>{}), std::out_of_range);
}

// Uniformity of the reduction, over a seeded stand-in generator so the test
// is repeatable: a plain modulo of a large n would skew the low values.
TEST_F(StrongRandomTest, DrawsAreUniform) {
    std::mt19937_64 gen(12345);
    StrongRandom::Current().SetByteSource([&gen](std::uint8_t* data, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<std::uint8_t>(gen());
    });
    constexpr int kBuckets = 10;
    constexpr int kDraws = 20000;
    int counts[kBuckets] = {};
    for (int i = 0; i < kDraws; ++i) ++counts[StrongRandom::GetInt(kBuckets)];
    double chi2 = 0;
    const double expected = static_cast<double>(kDraws) / kBuckets;
    for (int c : counts) chi2 += (c - expected) * (c - expected) / expected;
    EXPECT_LT(chi2, 40.0);  // 9 degrees of freedom; p < 1e-5

    // n = 3 * 2^28 leaves 2^31 mod n = 2^29 values to reject; without rejection
    // the first third of the range would be drawn half again as often.
    const std::int32_t n = 3 << 28;
    int low = 0;
    constexpr int kBig = 30000;
    for (int i = 0; i < kBig; ++i)
        if (StrongRandom::GetInt(n) < n / 3) ++low;
    EXPECT_NEAR(static_cast<double>(low) / kBig, 1.0 / 3, 0.02);
}

TEST_F(StrongRandomTest, ThreadsNeverShareBytes) {
    // Every block byte is handed out once: with a counting source, the words
    // drawn by several threads are all distinct.
    std::uint32_t next = 0;
    StrongRandom::Current().SetByteSource([&next](std::uint8_t* data, std::size_t n) {
        for (std::size_t i = 0; i + 4 <= n; i += 4) {
            const std::uint32_t v = next++ & 0x3FFFFFFFu;
            for (int k = 0; k < 4; ++k) data[i + k] = static_cast<std::uint8_t>(v >> (8 * k));
        }
    });
    constexpr int kPerThread = 2000;
    std::vector<std::vector<std::int32_t>> drawn(4);
    std::vector<std::thread> threads;
    for (auto& d : drawn)
        threads.push_back(rt.StartThread("rnd", [&d] {
            for (int i = 0; i < kPerThread; ++i) d.push_back(StrongRandom::GetInt(1 << 30));
        }));
    for (auto& t : threads) t.join();
    std::set<std::int32_t> all;
    for (auto& d : drawn) all.insert(d.begin(), d.end());
    EXPECT_EQ(all.size(), 4u * kPerThread);
}

}  // namespace
