/*
 * Checks the conversion of bytes and bit sets to and from hex text, and the rules of the bit set
 * itself. A Bits object has a length, given by Count, apart from the words that store it, given by
 * WordCount; several tests turn on the length shrinking while the words stay as they were.
 * Hex::ToBits and Bits::ToString are checked as a pair, each reading what the other writes.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/Bits.h"
#include "foundation/Hex.h"

namespace {

using Zorvik::Bits;
using Zorvik::Hex;

TEST(Hex, BytesRoundTripAndErrors) {
    const std::vector<std::uint8_t> bytes = {0x00, 0x0F, 0xA0, 0xFF};
    EXPECT_EQ(Hex::FromBytes(bytes), "000fa0ff");
    // The arguments are start and count, so this takes bytes 1 and 2.
    EXPECT_EQ(Hex::FromBytes(bytes, 1, 2), "0fa0");
    // Start 3 with count 2 would need index 4 of a four-byte array.
    EXPECT_THROW(Hex::FromBytes(bytes, 3, 2), std::out_of_range);
    // Either letter case is read, while FromBytes writes lower case.
    EXPECT_EQ(Hex::ToBytes("0FA0"), (std::vector<std::uint8_t>{0x0F, 0xA0}));
    EXPECT_EQ(Hex::ToBytes("0fa0"), (std::vector<std::uint8_t>{0x0F, 0xA0}));
    try {
        Hex::ToBytes("abc");
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "String must be even length");
    }
    try {
        Hex::ToBytes("0g");
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Unexpacted character 'g'");
    }
    EXPECT_EQ(Hex::Nibble(10), 'a');
    // Just the low four bits count: 0x1F gives 0xF, hence 'f'.
    EXPECT_EQ(Hex::Nibble(0x1F), 'f');
}

TEST(Hex, BitsTextUsesHighBitFirstGroups) {
    struct Case {
        std::vector<int> set;
        int length;
        const char* text;
    };
    // Digit n holds bits 4n to 4n+3, the lowest index in the digit's high bit: bit 0 prints 8, bit
    // 3 prints 1, bit 4 prints 08. Digits after the last set bit are dropped, so bit 70 = 4 * 17 +
    // 2 gives seventeen zeros and a 2. With no bit set the text is a single "0".
    const Case cases[] = {
        {{}, 64, "0"},
        {{0}, 64, "8"},
        {{3}, 64, "1"},
        {{4}, 64, "08"},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 10, "ffc"},
        {{70}, 80, "000000000000000002"},
    };
    for (const auto& c : cases) {
        Bits b(c.length);
        for (int i : c.set) b.Set(i, true);
        EXPECT_EQ(b.ToString(), c.text);
        // The text reads back to the same bits.
        const Bits back = Hex::ToBits(c.text);
        // The set read back takes its length from the text, so it can be shorter than b. Indexes
        // past its end read false, which matches the dropped zero digits.
        for (int i = 0; i < c.length; ++i) EXPECT_EQ(back[i], b[i]) << c.text << " bit " << i;
    }
}

TEST(Bits, AllSetHonoursTheLengthButKeepsStaleBits) {
    Bits b = Hex::ToBits("ffc");
    // Three digits make twelve bits, of which "ffc" sets the first ten.
    EXPECT_EQ(b.Count(), 12);
    EXPECT_EQ(b.Cardinality(), 10);
    EXPECT_FALSE(b.AreAllSet());
    // Shortening to ten cuts off the two clear bits, so what is left is all set.
    b.SetCount(10);
    EXPECT_TRUE(b.AreAllSet());
    EXPECT_FALSE(b.Contains(false));
    EXPECT_TRUE(b.Contains(true));

    Bits f = Hex::ToBits("fff");
    f.SetCount(10);
    // Bits 10 and 11 stay in the word, so the set is not "all set".
    EXPECT_FALSE(f.AreAllSet());
    // Cardinality stops at the length, unlike AreAllSet, and does not count the two bits still
    // stored.
    EXPECT_EQ(f.Cardinality(), 10);
    EXPECT_FALSE(f[10]);  // beyond the length reads false
}

TEST(Bits, IndexingAndGrowth) {
    Bits b;
    EXPECT_EQ(b.Count(), 64);
    EXPECT_EQ(b.WordCount(), 1u);
    // Reading past the end gives false, but writing there throws and does not grow the set. A
    // negative index throws in both directions.
    EXPECT_FALSE(b[64]);
    EXPECT_FALSE(b[1000]);
    EXPECT_THROW(b.Get(-1), std::out_of_range);
    EXPECT_THROW(b.Set(64, true), std::out_of_range);
    EXPECT_THROW(b.Set(-1, true), std::out_of_range);
    b.Set(63, true);
    // 4096 bits fill 64 words; old bits keep their values and new ones start false.
    b.SetCount(4096);
    EXPECT_EQ(b.WordCount(), 64u);
    EXPECT_TRUE(b[63]);
    EXPECT_FALSE(b[64]);
    // Add appends at index 4096, which opens a 65th word.
    b.Add(true);
    EXPECT_EQ(b.Count(), 4097);
    EXPECT_TRUE(b[4096]);
    EXPECT_EQ(b.HighestBitSet(), 4096);
    // Clear takes the length to zero but keeps the storage.
    b.Clear();
    EXPECT_EQ(b.Count(), 0);
    EXPECT_EQ(b.WordCount(), 65u);
    EXPECT_EQ(b.HighestBitSet(), -1);
}

TEST(Bits, FlipEnumerateAndEmpty) {
    Bits b(8);
    // The end index is excluded, so bits 2, 3 and 4 flip. Enumeration stops after the highest set
    // bit, giving five values out of a length of eight.
    b.Flip(2, 5);
    std::vector<bool> seen(b.begin(), b.end());
    EXPECT_EQ(seen, (std::vector<bool>{false, false, true, true, true}));
    EXPECT_THROW(b.Flip(0, 9), std::out_of_range);
    Bits none(8);
    EXPECT_EQ(none.begin(), none.end());
    Bits empty(0);
    // Length zero is a case of its own: AreAllSet says no, yet Contains says yes for both values.
    EXPECT_FALSE(empty.AreAllSet());
    EXPECT_TRUE(empty.Contains(true));
    EXPECT_TRUE(empty.Contains(false));
    EXPECT_EQ(Bits::HighestBitSet(std::uint64_t{0}), -1);
    EXPECT_EQ(Bits::HighestBitSet(std::uint64_t{1} << 63), 63);
}

}  // namespace
