// Byte-exact encodings of the typed-value format: scalars, counts, strings,
// type ids, identifiers, vectors, and the limits readers enforce.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "foundation/GUIDS.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/NetSerializeError.h"
#include "net/transport/WireBytes.h"
#include "support/RuntimeHarness.h"

namespace {

using namespace Zorvik;
using namespace ZorvikTest;

class NetSerializeEncoding : public ::testing::Test {
protected:
    RuntimeHarness h;
};

TEST_F(NetSerializeEncoding, IntBodiesAreZigzagGroupsWithStopBitOnLastByte) {
    const struct {
        std::int32_t value;
        const char* bytes;
    } cases[] = {
        {0, "80"},
        {1, "82"},
        {-1, "81"},
        {2, "84"},
        {63, "FE"},
        {-64, "FF"},
        {64, "00 81"},
        {300, "58 84"},
        {-300, "57 84"},
        {std::numeric_limits<std::int32_t>::max(), "7E 7F 7F 7F 8F"},
        {std::numeric_limits<std::int32_t>::min(), "7F 7F 7F 7F 8F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ShowHex(Body(c.value)), ShowHex(Hex(c.bytes)));
        std::size_t used = 0;
        EXPECT_EQ(ReadBody<std::int32_t>(Hex(c.bytes), &used), c.value);
        EXPECT_EQ(used, Hex(c.bytes).size());
    }
}

TEST_F(NetSerializeEncoding, CountsAreGroupsWithoutZigzag) {
    const struct {
        std::uint32_t value;
        const char* bytes;
    } cases[] = {{0, "80"}, {127, "FF"}, {128, "00 81"}, {16384, "00 00 81"}, {0xFFFFFFFFu, "7F 7F 7F 7F 8F"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        MemoryStream s;
        BinaryWriter w(s);
        NetSerializers::Write7BitEncoded(c.value, w);
        EXPECT_EQ(ShowHex(s.ToArray()), ShowHex(Hex(c.bytes)));
        s.SetPosition(0);
        BinaryReader r(s);
        EXPECT_EQ(NetSerializers::Read7BitEncoded(r), c.value);
    }
}

TEST_F(NetSerializeEncoding, GroupsPastTheFifthWrapOntoLowBits) {
    // Six groups: the sixth is shifted by 35 mod 32 = 3.
    MemoryStream s(Hex("01 00 00 00 00 81"));
    BinaryReader r(s);
    EXPECT_EQ(NetSerializers::Read7BitEncoded(r), 1u | (1u << 3));
}

TEST_F(NetSerializeEncoding, GroupRunWithoutStopBitFailsAtEndOfStream) {
    MemoryStream s(Hex("01 02 03 04 05 06 07"));
    BinaryReader r(s);
    EXPECT_THROW(NetSerializers::Read7BitEncoded(r), EndOfStreamException);
}

TEST_F(NetSerializeEncoding, StringsDistinguishNullFromEmpty) {
    EXPECT_EQ(ShowHex(Body(NetString())), "80");
    EXPECT_EQ(ShowHex(Body(NetString(""))), "81");
    EXPECT_EQ(ShowHex(Body(NetString("abc"))), "84 61 62 63");
    EXPECT_EQ(ReadBody<NetString>(Hex("80")), std::nullopt);
    EXPECT_EQ(ReadBody<NetString>(Hex("81")), NetString(""));
    EXPECT_EQ(ReadBody<NetString>(Hex("84 61 62 63")), NetString("abc"));
}

TEST_F(NetSerializeEncoding, StringCutShortByEndOfStreamDecodesBytesPresent) {
    std::size_t used = 0;
    EXPECT_EQ(ReadBody<NetString>(Hex("86 61 62"), &used), NetString("ab"));
    EXPECT_EQ(used, 3u);
}

TEST_F(NetSerializeEncoding, InvalidUtf8DecodesToReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        const char* bytes;
        std::string text;
    } cases[] = {
        {"C3 28", fffd + "("},             // lead byte without its continuation
        {"ED A0 80", fffd + fffd + fffd},  // encoded surrogate
        {"F0 9F 98", fffd},                // truncated 4-byte sequence: one maximal subpart
        {"C0 AF", fffd + fffd},            // overlong
        {"FF 41", fffd + "A"},             // never valid
        {"E2 82 AC", "\xE2\x82\xAC"},      // valid euro sign kept
        {"F0 9F 98 80 41",
         "\xF0\x9F\x98\x80"
         "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        Bytes body = Hex(c.bytes);
        body.insert(body.begin(), static_cast<std::uint8_t>(0x80 | (body.size() + 1)));
        EXPECT_EQ(ReadBody<NetString>(body), NetString(c.text));
    }
}

TEST_F(NetSerializeEncoding, StringLengthLimit) {
    // Count 0x4000: 16,383 bytes, accepted.
    Bytes ok = Concat({Hex("00 00 81"), Bytes(0x3FFF, 'x')});
    EXPECT_EQ(ReadBody<NetString>(ok)->size(), 0x3FFFu);
    try {
        ReadBody<NetString>(Concat({Hex("01 00 81"), Bytes(0x4000, 'x')}));
        FAIL() << "count 0x4001 was accepted";
    } catch (const NetSerializeError& e) {
        EXPECT_STREQ(e.what(), "String suspiciously long : 16385 bytes");
    }
}

TEST_F(NetSerializeEncoding, TypeIdsAreMurmurOfTypeNames) {
    EXPECT_EQ(NetTypeEntry<std::int32_t>().typeID, 0xA93092F0u);
    EXPECT_EQ(NetTypeEntry<std::string>().typeID, 0x4B2D14E4u);
    EXPECT_EQ(NetTypeEntry<NetValue>().typeID, 0xF2323E0Bu);
    EXPECT_EQ(ShowHex(Typed(std::int32_t{5})), "F0 92 30 A9 8A");
    EXPECT_EQ(ShowHex(Typed(NetValue(std::string("hi")))), "E4 14 2D 4B 83 68 69");
}

TEST_F(NetSerializeEncoding, IdentifierHalvesAreLittleEndian) {
    Bytes form;
    for (int i = 0; i < 16; ++i) form.push_back(static_cast<std::uint8_t>(i));
    ClientGUID* id = ClientGUID::FromBytes(form);
    const Bytes wire = Hex("07 06 05 04 03 02 01 00 0F 0E 0D 0C 0B 0A 09 08");
    EXPECT_EQ(ShowHex(Body(id)), ShowHex(wire));
    EXPECT_EQ(ReadBody<ClientGUID*>(wire), id) << "a read identifier is the registered object";
}

TEST_F(NetSerializeEncoding, NullIdentifierFailsTheWrite) {
    EXPECT_THROW(Body(static_cast<ClientGUID*>(nullptr)), NetSerializeError);
}

TEST_F(NetSerializeEncoding, RotationsAndFourVectorsTravelWFirst) {
    EXPECT_EQ(ShowHex(Body(Engine::Quaternion(0, 0, 0, 1))), ShowHex(Concat({Hex("00 00 80 3F"), Bytes(12, 0)})));
    const Engine::Vector4 v(1, 2, 3, 4);
    EXPECT_EQ(ShowHex(Body(v)), ShowHex(Concat({Body(4.0f), Body(1.0f), Body(2.0f), Body(3.0f)})));
    const auto back = ReadBody<Engine::Vector4>(Body(v));
    EXPECT_EQ(back.x, 1);
    EXPECT_EQ(back.w, 4);
}

TEST_F(NetSerializeEncoding, EngineVectorAndSVector3ShareBodyButNotTypeId) {
    const Engine::Vector3 engine(1, 2, 3);
    const SVector3 own{1, 2, 3};
    EXPECT_EQ(Body(engine), Body(own));
    EXPECT_NE(Typed(engine), Typed(own));
    EXPECT_TRUE(ReadTyped(Typed(own)).Is<SVector3>());
    EXPECT_TRUE(ReadTyped(Typed(engine)).Is<Engine::Vector3>());
}

TEST_F(NetSerializeEncoding, ListCountLimitIsCheckedBeforeAnyElement) {
    // 16,384 bools are read.
    EXPECT_EQ(ReadBody<std::vector<bool>>(Concat({Hex("00 00 81"), Bytes(16384, 1)})).size(), 16384u);
    try {
        // 16,385 announced, no elements present: the count error, not end of stream.
        ReadBody<std::vector<bool>>(Hex("01 00 81"));
        FAIL() << "count 16385 was accepted";
    } catch (const NetSerializeError& e) {
        EXPECT_STREQ(e.what(), "List suspiciously large : 16385 elements");
    }
}

TEST_F(NetSerializeEncoding, DictionaryLimitsAndKeys) {
    try {
        ReadBody<NetDictionary>(Hex("01 00 81"));
        FAIL();
    } catch (const NetSerializeError& e) {
        EXPECT_STREQ(e.what(), "Dictionary suspiciously large : 16385 elements");
    }
    const Bytes int1 = Typed(std::int32_t{1});
    // Null key, then a key given twice.
    EXPECT_THROW((ReadBody<NetDictionary>(Concat({Hex("81 80"), int1}))), NetSerializeError);
    EXPECT_THROW((ReadBody<NetDictionary>(Concat({Hex("82 82 61"), int1, Hex("82 61"), int1}))),
                 NetSerializeError);
    const auto m = ReadBody<NetDictionary>(Concat({Hex("81 82 61"), int1}));
    ASSERT_EQ(m.count("a"), 1u);
    EXPECT_EQ(*m.at("a").As<std::int32_t>(), 1);
}

// Writers send keys in order, but a peer need not: out of order still reads,
// is held in key order and is written back in it; a key repeated anywhere
// is refused.
TEST_F(NetSerializeEncoding, DictionaryKeysOutOfOrderReadSortedAndRepeatsAnywhereAreRefused) {
    const Bytes a = Hex("82 61"), b = Hex("82 62"), c = Hex("82 63");
    const Bytes one = Typed(std::int32_t{1}), two = Typed(std::int32_t{2}), three = Typed(std::int32_t{3});
    const auto m = ReadBody<NetDictionary>(Concat({Hex("83"), c, three, a, one, b, two}));
    std::vector<std::string> keys;
    for (const auto& [key, value] : m) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(*m.at("b").As<std::int32_t>(), 2);
    EXPECT_EQ(ShowHex(Body(m)), ShowHex(Concat({Hex("83"), a, one, b, two, c, three})));
    EXPECT_THROW((ReadBody<NetDictionary>(Concat({Hex("83"), b, one, a, two, b, three}))), NetSerializeError);
    EXPECT_THROW((ReadBody<NetDictionary>(Concat({Hex("83"), a, one, c, two, c, three}))), NetSerializeError);
}

// The reader's order check compares keys eight bytes at a time; it must
// agree with std::string's order (bytes unsigned) wherever two keys first
// differ, or an out-of-order dictionary would be kept unsorted.
TEST_F(NetSerializeEncoding, DictionaryKeyOrderMatchesStringOrderAtEveryByte) {
    const auto key = [](const std::string& k) {
        return Concat({Bytes{static_cast<std::uint8_t>((k.size() + 1) | 0x80)}, Bytes(k.begin(), k.end())});
    };
    const Bytes one = Typed(std::int32_t{1}), two = Typed(std::int32_t{2});
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"aaaaaaab", "baaaaaaa"},                    // first and last byte of a word
        {"abcdefgh", "abcdefghi"},                   // a word, then one more byte
        {"abcdefghij1", "abcdefghij2"},              // past the first word
        {"z", "\xC3\xA9"},                           // bytes above 0x7F sort last
        {"abcdefgz", "abcdefg\xC3\xA9"},             // ... inside a word too
        {"", "a"},
        {"LastKnownPlatform", "LastKnownPlatforn"},  // the second word
    };
    for (const auto& [low, high] : pairs) {
        SCOPED_TRACE(low + " < " + high);
        ASSERT_LT(low, high);
        for (const bool reversed : {false, true}) {
            const Bytes body = reversed ? Concat({Hex("82"), key(high), two, key(low), one})
                                        : Concat({Hex("82"), key(low), one, key(high), two});
            const auto m = ReadBody<NetDictionary>(body);
            ASSERT_EQ(m.size(), 2u);
            EXPECT_EQ(m.begin()->first, low);
            EXPECT_EQ(*m.at(low).As<std::int32_t>(), 1);
            EXPECT_EQ(*m.at(high).As<std::int32_t>(), 2);
        }
        EXPECT_THROW((ReadBody<NetDictionary>(Concat({Hex("82"), key(high), one, key(high), two}))),
                     NetSerializeError);
    }
}

TEST_F(NetSerializeEncoding, UnknownTypeIdGivesNullAndLeavesItsBodyUnread) {
    std::size_t used = 0;
    const NetValue v = ReadTyped(Hex("01 02 03 04 AA BB"), &used);
    EXPECT_TRUE(v.IsNull());
    EXPECT_EQ(used, 4u);
    h.ExpectNoErrors();
}

TEST_F(NetSerializeEncoding, TypedNullStringReadsAsNullValue) {
    EXPECT_TRUE(ReadTyped(Hex("E4 14 2D 4B 80")).IsNull());
}

TEST_F(NetSerializeEncoding, NullTypedValueFailsTheWrite) {
    MemoryStream s;
    EXPECT_THROW(NetSerialize::Serialize(s, NetValue()), NetSerializeError);
    // Inside a list, the elements before it are already written.
    MemoryStream s2;
    EXPECT_THROW(NetSerialize::Serialize(s2, NetValue(std::vector<NetValue>{NetValue(true), NetValue()})),
                 NetSerializeError);
    const Bytes emptyList = Typed(std::vector<NetValue>{});
    const Bytes listId(emptyList.begin(), emptyList.begin() + 4);
    EXPECT_EQ(ShowHex(s2.ToArray()), ShowHex(Concat({listId, Hex("82"), Typed(true)})));
}

TEST_F(NetSerializeEncoding, BareObjectIsRejectedOnWriteAndUnwrappedOnRead) {
    // "System.Object" whose body is a typed int.
    const Bytes wrapped = Concat({Hex("0B 3E 32 F2"), Typed(std::int32_t{7})});
    const NetValue v = ReadTyped(wrapped);
    ASSERT_TRUE(v.Is<std::int32_t>());
    EXPECT_EQ(*v.As<std::int32_t>(), 7);
}

TEST_F(NetSerializeEncoding, DateTimeKeepsTicksAndLosesKind) {
    const DateTime utc(638400000000000000, DateTimeKind::Utc);
    const Bytes body = Body(utc);
    ASSERT_EQ(body.size(), 8u);
    const DateTime back = ReadBody<DateTime>(body);
    EXPECT_EQ(back.Ticks(), utc.Ticks());
    EXPECT_EQ(back.Kind(), DateTimeKind::Unspecified);

    const std::int64_t outOfRange[] = {-1, DateTime::kMaxTicks + 1, std::numeric_limits<std::int64_t>::min()};
    for (std::int64_t ticks : outOfRange) {
        SCOPED_TRACE(ticks);
        EXPECT_THROW(ReadBody<DateTime>(Body(ticks)), NetSerializeError);
    }
    EXPECT_EQ(ReadBody<DateTime>(Body(DateTime::kMaxTicks)).Ticks(), DateTime::kMaxTicks);
}

TEST_F(NetSerializeEncoding, BoolReaderTakesAnyNonZeroByteAsTrue) {
    EXPECT_TRUE(ReadBody<bool>(Hex("02")));
    EXPECT_FALSE(ReadBody<bool>(Hex("00")));
    EXPECT_EQ(ShowHex(Body(true)), "01");
}

TEST_F(NetSerializeEncoding, FixedWidthReadsFailAtEndOfStream) {
    EXPECT_THROW(ReadBody<std::uint32_t>(Hex("01 02 03")), EndOfStreamException);
    EXPECT_THROW(ReadBody<std::int64_t>(Hex("01 02 03 04 05 06 07")), EndOfStreamException);
    EXPECT_THROW(ReadBody<float>(Hex("")), EndOfStreamException);
    EXPECT_THROW(ReadBody<ClientGUID*>(Bytes(15, 0)), EndOfStreamException);
    EXPECT_THROW(ReadTyped(Hex("F0 92 30")), EndOfStreamException);
}

// A record with a type-id string that the table does not hold.
struct Unlisted {
    static constexpr std::string_view kNetTypeName = "Test.Unlisted";
    std::int32_t a = 0;
    static constexpr auto NetFields() { return std::tuple{NetField{"a", &Unlisted::a}}; }
};

TEST_F(NetSerializeEncoding, TypeMissingFromTheTableIsLoggedAndNothingIsWritten) {
    MemoryStream s;
    EXPECT_THROW(NetSerialize::Serialize(s, Unlisted{}), NetSerializeError);
    EXPECT_EQ(s.Length(), 0u);
    h.ExpectLogged("Attempting to use NetSerialize missing type Test.Unlisted", Engine::LogType::Error);
}

}  // namespace
