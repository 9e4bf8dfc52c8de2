// The one byte cursor of the wire: what each read takes, how a short read
// fails (and stays failed), and that the appends write what the reads take.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "foundation/GuidData.h"
#include "net/transport/BinaryReader.h"
#include "net/transport/ByteCursor.h"
#include "net/transport/EndOfStreamException.h"
#include "net/transport/MemoryStream.h"

namespace {

using Zorvik::ByteCursor;
using Bytes = std::vector<std::uint8_t>;

// One table row. The read's result is widened to 64 bits so that each width fits the same column;
// value, ok and position are what must hold after that one read on a fresh cursor.
struct ReadCase {
    std::string name;
    Bytes bytes;
    std::function<std::uint64_t(ByteCursor&)> read;
    std::uint64_t value;
    bool ok;
    std::size_t position;
};

// How far a failed read moves depends on its kind. A fixed-width read that lacks bytes stays at 0,
// while a varuint keeps the bytes it went through: two for the one without its end, five for the
// six-byte one. Count(2) reads the number 3, finds that 3 * 2 = 6 bytes exceed the 4 remaining,
// and fails at position 1; with 2 it needs exactly 4 and passes.
TEST(ByteCursor, EachReadTakesItsLittleEndianWidthOrFailsWithZero) {
    const std::vector<ReadCase> cases = {
        {"byte", {0xAB, 1}, [](ByteCursor& c) { return c.Byte(); }, 0xAB, true, 1},
        {"byte of nothing", {}, [](ByteCursor& c) { return c.Byte(); }, 0, false, 0},
        {"u16", {0x34, 0x12, 9}, [](ByteCursor& c) { return c.UInt16(); }, 0x1234, true, 2},
        {"u16 of one byte", {0x34}, [](ByteCursor& c) { return c.UInt16(); }, 0, false, 0},
        {"i32 negative", {0xFE, 0xFF, 0xFF, 0xFF}, [](ByteCursor& c) { return static_cast<std::uint64_t>(c.Int32()); },
         static_cast<std::uint64_t>(std::int64_t{-2}), true, 4},
        {"u32", {1, 2, 3, 4, 5}, [](ByteCursor& c) { return c.UInt32(); }, 0x04030201u, true, 4},
        {"i32 of three bytes", {1, 2, 3}, [](ByteCursor& c) { return static_cast<std::uint64_t>(c.Int32()); }, 0, false, 0},
        {"u64", {1, 2, 3, 4, 5, 6, 7, 0x80}, [](ByteCursor& c) { return c.UInt64(); }, 0x8007060504030201ull, true, 8},
        {"u64 of seven bytes", {1, 2, 3, 4, 5, 6, 7}, [](ByteCursor& c) { return c.UInt64(); }, 0, false, 0},
        {"varuint one byte", {0x7F}, [](ByteCursor& c) { return c.VarUInt(); }, 0x7F, true, 1},
        {"varuint two bytes", {0x80, 0x01}, [](ByteCursor& c) { return c.VarUInt(); }, 0x80, true, 2},
        {"varuint five bytes", {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, [](ByteCursor& c) { return c.VarUInt(); }, 0xFFFFFFFFu,
         true, 5},
        {"varuint without its end", {0x80, 0x80}, [](ByteCursor& c) { return c.VarUInt(); }, 0, false, 2},
        {"varuint of six bytes", {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, [](ByteCursor& c) { return c.VarUInt(); }, 0,
         false, 5},
        {"count that fits", {2, 0, 0, 0, 0}, [](ByteCursor& c) { return c.Count(2); }, 2, true, 1},
        {"count beyond what remains", {3, 0, 0, 0, 0}, [](ByteCursor& c) { return c.Count(2); }, 0, false, 1},
        {"bytes", {1, 2, 3}, [](ByteCursor& c) { return c.Bytes(2).size(); }, 2, true, 2},
        {"bytes beyond the end", {1, 2, 3}, [](ByteCursor& c) { return c.Bytes(4).size(); }, 0, false, 0},
    };
    for (const ReadCase& k : cases) {
        ByteCursor c(k.bytes);
        EXPECT_EQ(k.read(c), k.value) << k.name;
        EXPECT_EQ(c.ok(), k.ok) << k.name;
        EXPECT_EQ(c.position(), k.position) << k.name;
        // After a failure remaining() is 0 even where bytes are left: three bytes read as an i32
        // leave the position at 0 and still report nothing remaining.
        if (!k.ok) {
            EXPECT_EQ(c.remaining(), 0u) << k.name;
        }
    }
}

TEST(ByteCursor, AFailedReadLeavesTheCursorFailedForEveryLaterRead) {
    const Bytes bytes = {1, 2, 3};
    ByteCursor c(bytes);
    EXPECT_EQ(c.Int32(), 0);
    // The checks below are about a cursor that has already failed, so the test stops here if it
    // has not.
    ASSERT_FALSE(c.ok());
    // Three bytes are still there, yet nothing more is read from them.
    EXPECT_EQ(c.Byte(), 0);
    EXPECT_TRUE(c.Bytes(1).empty());
    EXPECT_EQ(c.Guid(), Zorvik::GuidData{});
    EXPECT_FALSE(c.ok());
    // A failed cursor is not at its end, although nothing remains to be read. A loop that runs
    // until AtEnd must therefore also look at ok().
    EXPECT_FALSE(c.AtEnd());
    EXPECT_EQ(c.position(), 0u);
}

TEST(ByteCursor, AppendsWriteWhatTheReadsTakeAndIdsKeepTheirBigEndianHalves) {
    const Zorvik::GuidData id{0x0102030405060708ull, 0x1112131415161718ull};
    Bytes out;
    Zorvik::AppendInt32(out, -123456);
    Zorvik::AppendUInt32(out, 0xDEADBEEFu);
    Zorvik::AppendId(out, id);
    // The same id is appended a second time from its byte form, which must give the same 16 bytes;
    // Guid and IdBytes below each take one of the two.
    Zorvik::AppendId(out, id.Bytes());
    Zorvik::AppendVarUInt(out, 300);
    Zorvik::AppendVarUInt(out, std::numeric_limits<std::uint32_t>::max());
    // 300 needs two varuint bytes, since seven bits hold at most 127, and the 32-bit maximum needs
    // five.
    ASSERT_EQ(out.size(), 4u + 4 + 16 + 16 + 2 + 5);
    // -123456 is 0xFFFE1DC0, written lowest byte first.
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), (Bytes{0xC0, 0x1D, 0xFE, 0xFF}));
    EXPECT_EQ(out[8], 0x01) << "the id's high half comes first, its top byte first";
    // The first id fills bytes 8 to 23, so this is the lowest byte of its low half.
    EXPECT_EQ(out[23], 0x18);

    // The bytes carry no type marks, so the reads must come in the order of the appends.
    ByteCursor c(out);
    EXPECT_EQ(c.Int32(), -123456);
    EXPECT_EQ(c.UInt32(), 0xDEADBEEFu);
    EXPECT_EQ(c.Guid(), id);
    EXPECT_EQ(c.IdBytes(), id.Bytes());
    EXPECT_EQ(c.VarUInt(), 300u);
    EXPECT_EQ(c.VarUInt(), std::numeric_limits<std::uint32_t>::max());
    EXPECT_TRUE(c.AtEnd());
}

TEST(ByteCursor, TheStreamReaderThrowsAtAShortReadAndKeepsItsPosition) {
    Bytes bytes = {0x78, 0x56, 0x34, 0x12, 0xAA, 0xBB};
    Zorvik::MemoryStream stream(bytes);
    Zorvik::BinaryReader reader(stream);
    EXPECT_EQ(reader.ReadInt32(), 0x12345678);
    // Two bytes are left and four are needed. Unlike the cursor, the reader does not stay failed:
    // the position remains 4, and the ReadByte at the end still gets 0xAA.
    EXPECT_THROW(reader.ReadInt32(), Zorvik::EndOfStreamException);
    EXPECT_EQ(stream.Position(), 4u);
    EXPECT_THROW(reader.ReadUInt64(), Zorvik::EndOfStreamException);
    EXPECT_EQ(reader.ReadByte(), 0xAA);
}

}  // namespace
