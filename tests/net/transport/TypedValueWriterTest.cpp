// The typed-value writer fills the stream's storage in place and writes a
// value again into more room when it runs out: the bytes must not depend on
// the room, the position or what the stream already holds, and a write that
// fails part-way keeps exactly the bytes before the failure.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "net/transport/NetSerialize.h"
#include "net/transport/NetSerializeError.h"
#include "net/transport/WireBytes.h"
#include "support/RuntimeHarness.h"

namespace {

using namespace Zorvik;
using namespace ZorvikTest;

class TypedValueWriter : public ::testing::Test {
protected:
    RuntimeHarness h;
};

Bytes TypeId(const NetValue& sample) {
    const Bytes typed = Typed(sample);
    return Bytes(typed.begin(), typed.begin() + 4);
}

// A string body written byte by byte, apart from the writer under test.
Bytes StringBody(const std::string& text) {
    MemoryStream s;
    BinaryWriter w(s);
    NetSerializers::Write7BitEncoded(static_cast<std::uint32_t>(text.size() + 1), w);
    for (char c : text) w.WriteByte(static_cast<std::uint8_t>(c));
    return s.ToArray();
}

Bytes Count(std::uint32_t n) {
    MemoryStream s;
    BinaryWriter w(s);
    NetSerializers::Write7BitEncoded(n, w);
    return s.ToArray();
}

std::vector<NetValue> LongList() {
    // Several times the first room a write asks for.
    std::vector<NetValue> list;
    for (int i = 0; i < 150; ++i) list.emplace_back("entry " + std::to_string(i) + std::string(i % 40, 'x'));
    return list;
}

Bytes LongListBytes(const std::vector<NetValue>& list) {
    Bytes out = Concat({TypeId(std::vector<NetValue>{}), Count(static_cast<std::uint32_t>(list.size()))});
    const Bytes stringId = TypeId(std::string());
    for (const NetValue& v : list) out = Concat({out, stringId, StringBody(*v.As<std::string>())});
    return out;
}

TEST_F(TypedValueWriter, BytesDoNotDependOnTheRoomThePositionOrTheContentsBefore) {
    const std::vector<NetValue> list = LongList();
    const Bytes value = LongListBytes(list);
    ASSERT_GT(value.size(), 4 * NetSerializers::kFirstWriteRoom_bytes);
    const Bytes before = Hex("11 22 33");
    const Bytes after(value.size() + 10, 0x44);  // longer than the value: its tail stays

    struct Case {
        const char* name;
        void (*shape)(MemoryStream&, const Bytes& before, const Bytes& after);
        Bytes expected;
    } cases[] = {
        {"a fresh stream", [](MemoryStream&, const Bytes&, const Bytes&) {}, value},
        {"a stream with room reserved",
         [](MemoryStream& s, const Bytes&, const Bytes&) { s.Reserve(1 << 16); }, value},
        {"after bytes already there",
         [](MemoryStream& s, const Bytes& b, const Bytes&) { s.Write(std::span<const std::uint8_t>(b)); },
         Concat({before, value})},
        {"past the end",
         [](MemoryStream& s, const Bytes& b, const Bytes&) {
             s.Write(std::span<const std::uint8_t>(b));
             s.SetPosition(b.size() + 2);
         },
         Concat({before, Hex("00 00"), value})},
        {"over bytes already there",
         [](MemoryStream& s, const Bytes& b, const Bytes& a) {
             s.Write(std::span<const std::uint8_t>(b));
             s.Write(std::span<const std::uint8_t>(a));
             s.SetPosition(b.size());
         },
         Concat({before, value, Bytes(10, 0x44)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStream s;
        c.shape(s, before, after);
        const std::size_t start = s.Position();
        NetSerialize::Serialize(s, NetValue(list));
        EXPECT_EQ(s.ToArray(), c.expected);
        EXPECT_EQ(s.Position(), start + value.size());
    }
}

TEST_F(TypedValueWriter, TheSameStreamWrittenAgainAndAgainGivesTheSameBytes) {
    // A stream cleared between messages keeps its storage; nothing of one
    // message may show in the next, shorter one.
    MemoryStream s;
    NetSerialize::Serialize(s, NetValue(LongList()));
    for (const NetValue& v : {NetValue(std::string("short")), NetValue(true), NetValue(std::int32_t{-300})}) {
        s.Clear();
        NetSerialize::Serialize(s, v);
        EXPECT_EQ(s.ToArray(), Typed(v));
    }
}

TEST_F(TypedValueWriter, AFailureAfterTheRoomRanOutKeepsTheBytesBeforeIt) {
    std::vector<NetValue> list = LongList();
    const std::size_t good = list.size();
    list.emplace_back();  // a null element: the write fails here
    list.emplace_back("never written");
    MemoryStream s;
    s.WriteByte(0x7E);
    EXPECT_THROW(NetSerialize::Serialize(s, NetValue(list)), NetSerializeError);

    Bytes expected = Concat({Hex("7E"), TypeId(std::vector<NetValue>{}), Count(static_cast<std::uint32_t>(list.size()))});
    const Bytes stringId = TypeId(std::string());
    for (std::size_t i = 0; i < good; ++i)
        expected = Concat({expected, stringId, StringBody(*list[i].As<std::string>())});
    EXPECT_EQ(s.ToArray(), expected);
    EXPECT_EQ(s.Position(), expected.size());
}

TEST_F(TypedValueWriter, InvalidTextIsReplacedWhereverItFallsInTheRun) {
    // The reader takes ASCII eight bytes at a time: a bad or multi-byte
    // sequence at every offset across two words must decode the same.
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        const char* name;
        Bytes bytes;
        std::string text;
    } inserts[] = {
        {"never valid", Hex("FF"), fffd},
        {"lead without continuation", Hex("C3"), fffd},
        {"truncated 4-byte", Hex("F0 9F 98"), fffd},
        {"valid 2-byte", Hex("C3 A9"), "\xC3\xA9"},
        {"valid 4-byte", Hex("F0 9F 98 80"), "\xF0\x9F\x98\x80"},
    };
    for (const auto& in : inserts) {
        for (std::size_t at = 0; at <= 18; ++at) {
            SCOPED_TRACE(std::string(in.name) + " at " + std::to_string(at));
            const std::string left(at, 'a'), right(18 - at, 'b');
            const Bytes text = Concat({Bytes(left.begin(), left.end()), in.bytes, Bytes(right.begin(), right.end())});
            const Bytes body = Concat({Count(static_cast<std::uint32_t>(text.size() + 1)), text});
            EXPECT_EQ(ReadBody<NetString>(body), NetString(left + in.text + right));
        }
    }
}

TEST_F(TypedValueWriter, ValuesHeldInPlaceCopyMoveAndAssignLikeBoxedOnes) {
    const NetValue samples[] = {NetValue(true), NetValue(std::int32_t{42}), NetValue(std::string("boxed text")),
                                NetValue(std::vector<NetValue>{NetValue(1), NetValue("x")})};
    for (const NetValue& sample : samples) {
        SCOPED_TRACE(sample.TypeName());
        const Bytes bytes = Typed(sample);
        NetValue copy = sample;
        EXPECT_EQ(Typed(copy), bytes);
        NetValue moved = std::move(copy);
        EXPECT_EQ(Typed(moved), bytes);
        EXPECT_TRUE(copy.IsNull());  // NOLINT(bugprone-use-after-move): a moved-from value is null
        EXPECT_EQ(copy.Raw(), nullptr);
        NetValue assigned(std::string("to be replaced"));
        assigned = moved;
        EXPECT_EQ(Typed(assigned), bytes);
        const NetValue& same = assigned;
        assigned = same;  // self-assignment keeps the value
        EXPECT_EQ(Typed(assigned), bytes);
    }
    // A value assigned from inside its own box: the box must outlive the copy.
    NetValue outer(std::vector<NetValue>{NetValue(std::string("inner text, long enough to be on the heap"))});
    outer = outer.As<std::vector<NetValue>>()->front();
    ASSERT_TRUE(outer.Is<std::string>());
    EXPECT_EQ(*outer.As<std::string>(), "inner text, long enough to be on the heap");
}

}  // namespace
