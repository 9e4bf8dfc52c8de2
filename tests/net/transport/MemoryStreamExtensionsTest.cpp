// Little-endian 32-bit header numbers on memory streams.

#include <gtest/gtest.h>

#include "net/transport/EndOfStreamException.h"
#include "net/transport/MemoryStreamExtensions.h"
#include "net/transport/WireBytes.h"

namespace {

using namespace Zorvik;
using namespace ZorvikTest;

TEST(MemoryStreamExtensions, Int32IsLittleEndian) {
    const struct {
        std::int32_t value;
        const char* bytes;
    } cases[] = {{0, "00 00 00 00"},
                 {1, "01 00 00 00"},
                 {-1, "FF FF FF FF"},
                 {0x12345678, "78 56 34 12"},
                 {INT32_MIN, "00 00 00 80"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        MemoryStream s;
        MemoryStreamExtensions::WriteInt32(s, c.value);
        EXPECT_EQ(ShowHex(s.ToArray()), c.bytes);
        s.SetPosition(0);
        EXPECT_EQ(MemoryStreamExtensions::ReadInt32(s), c.value);
        EXPECT_EQ(s.Position(), 4u);
    }
}

TEST(MemoryStreamExtensions, ShortReadFailsInsteadOfReadingMissingBytesAsFF) {
    // A header cut short must not read as a number (-1, or a value whose high
    // bytes are 0xFF) that a receiver would act on.
    for (const char* bytes : {"", "01", "01 02", "01 02 03"}) {
        SCOPED_TRACE(bytes);
        MemoryStream s(Hex(bytes));
        EXPECT_THROW(MemoryStreamExtensions::ReadInt32(s), EndOfStreamException);
        EXPECT_EQ(s.Position(), 0u);
    }
    // Reads follow the position: the second of two numbers, then the end.
    MemoryStream s(Hex("01 00 00 00 02 00 00 00 03"));
    EXPECT_EQ(MemoryStreamExtensions::ReadInt32(s), 1);
    EXPECT_EQ(MemoryStreamExtensions::ReadInt32(s), 2);
    EXPECT_THROW(MemoryStreamExtensions::ReadInt32(s), EndOfStreamException);
}

TEST(MemoryStreamExtensions, WriteGoesAtThePosition) {
    MemoryStream s(Hex("AA BB CC DD EE"));
    s.SetPosition(1);
    MemoryStreamExtensions::WriteInt32(s, 0x01020304);
    EXPECT_EQ(ShowHex(s.ToArray()), "AA 04 03 02 01");
    MemoryStreamExtensions::WriteInt32(s, 5);
    EXPECT_EQ(ShowHex(s.ToArray()), "AA 04 03 02 01 05 00 00 00");
}

}  // namespace
