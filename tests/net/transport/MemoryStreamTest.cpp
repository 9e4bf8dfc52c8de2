// The memory stream's storage runs ahead of its length: what lies past the
// end must never show through, however the stream got there.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "net/transport/MemoryStream.h"
#include "net/transport/WireBytes.h"

namespace {

using namespace Zorvik;
using namespace ZorvikTest;

std::span<const std::uint8_t> View(const Bytes& b) { return b; }

TEST(MemoryStream, GapsAndExtensionsReadAsZerosNotAsEarlierContents) {
    // Each case leaves old bytes in the reserve, then writes past the end.
    const Bytes old(16, 0xAA);
    struct Case {
        const char* name;
        void (*shape)(MemoryStream&);
        const char* bytes;
    } cases[] = {
        {"cleared, then a write two bytes past the end",
         [](MemoryStream& s) {
             s.Clear();
             s.WriteByte(0x01);
             s.SetPosition(3);
             s.WriteByte(0x02);
         },
         "01 00 00 02"},
        {"cut short, then a write past the new end",
         [](MemoryStream& s) {
             s.SetLength(2);
             s.SetPosition(4);
             s.Write(View(Hex("03 04")));
         },
         "AA AA 00 00 03 04"},
        {"cut short, then lengthened",
         [](MemoryStream& s) {
             s.SetLength(1);
             s.SetLength(3);
         },
         "AA 00 00"},
        {"cleared, then filled in place past the end",
         [](MemoryStream& s) {
             s.Clear();
             s.SetPosition(2);
             auto room = s.WritableAtPosition(1);
             room[0] = 0x05;
             s.CommitWrite(1);
         },
         "00 00 05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStream s;
        s.Write(View(old));
        c.shape(s);
        EXPECT_EQ(ShowHex(s.ToArray()), c.bytes);
        EXPECT_EQ(s.Length(), Hex(c.bytes).size());
    }
}

TEST(MemoryStream, OverwritesInsideAndExtendsAtTheEnd) {
    MemoryStream s(View(Hex("01 02 03 04")));
    s.SetPosition(1);
    s.WriteByte(0x0B);
    s.Write(View(Hex("0C 0D 0E")));
    EXPECT_EQ(ShowHex(s.ToArray()), "01 0B 0C 0D 0E");
    EXPECT_EQ(s.Position(), 5u);
    s.SetPosition(0);
    std::uint8_t out[8] = {};
    EXPECT_EQ(s.Read(out), 5u);
    EXPECT_EQ(s.ReadByte(), -1);
}

TEST(MemoryStream, AppendingItsOwnBytesSurvivesTheGrowth) {
    // Storage exactly full: appending its own contents must grow first
    // without losing the bytes being copied.
    Bytes start;
    for (int i = 0; i < 100; ++i) start.push_back(static_cast<std::uint8_t>(i));
    MemoryStream s{Bytes(start)};
    s.SetPosition(s.Length());
    s.Write(s.GetBuffer());
    EXPECT_EQ(s.ToArray(), Concat({start, start}));
}

TEST(MemoryStream, CopiesTakeTheContentsAndAMoveLeavesAnEmptyStream) {
    MemoryStream s;
    s.Reserve(1024);
    s.Write(View(Hex("01 02 03")));
    s.SetPosition(1);
    const MemoryStream copy(s);
    EXPECT_EQ(ShowHex(copy.ToArray()), "01 02 03");
    EXPECT_EQ(copy.Position(), 1u);
    MemoryStream moved(std::move(s));
    EXPECT_EQ(ShowHex(moved.ToArray()), "01 02 03");
    EXPECT_EQ(s.Length(), 0u);  // NOLINT(bugprone-use-after-move): the state a move leaves is the point
    EXPECT_EQ(s.Position(), 0u);
    s.WriteByte(0x09);
    EXPECT_EQ(ShowHex(s.ToArray()), "09");
}

}  // namespace
