// Hostile input to every reader: seeded random bodies, every truncation and
// byte mutations of valid messages, and deep nesting. A reader may only
// return a value or throw one of the serialiser's errors; the sanitizers
// catch any overread.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "net/transport/NetSamples.h"
#include "net/transport/NetSerializeError.h"
#include "net/transport/WireBytes.h"
#include "support/RuntimeHarness.h"

namespace {

using namespace Zorvik;
using namespace ZorvikTest;

class MalformedInput : public ::testing::Test {
protected:
    RuntimeHarness h;
};

// Reads one typed value; a test failure when the reader failed in a way
// other than the serialiser's own errors or consumed too much.
void ExpectSafeRead(const Bytes& bytes) {
    MemoryStream s(bytes);
    try {
        (void)NetSerialize::Deserialize(s);
        EXPECT_LE(s.Position(), bytes.size());
    } catch (const NetSerializeError&) {
    } catch (const EndOfStreamException&) {
    } catch (const std::exception& e) {
        ADD_FAILURE() << "unexpected " << e.what() << " for " << ShowHex(bytes);
    }
}

template <class T>
Bytes IdOf() {
    const Bytes b = Typed(T{});
    return Bytes(b.begin(), b.begin() + 4);
}

template <class T>
void FuzzType(std::mt19937& rng, SampleMaker& maker) {
    SCOPED_TRACE(std::string(NetTypeTraits<T>::kName));
    const Bytes valid = Typed(maker.Make<T>());
    const Bytes id(valid.begin(), valid.begin() + 4);

    // Random bodies after the type's own id.
    std::uniform_int_distribution<int> len(0, 48), byte(0, 255);
    for (int i = 0; i < 300; ++i) {
        Bytes b = id;
        const int n = len(rng);
        for (int k = 0; k < n; ++k) b.push_back(static_cast<std::uint8_t>(byte(rng)));
        ExpectSafeRead(b);
    }
    // Every truncation of a valid message.
    for (std::size_t cut = 0; cut < valid.size(); ++cut) ExpectSafeRead(Bytes(valid.begin(), valid.begin() + cut));
    // Single-byte mutations of the body.
    const std::uint8_t hostile[] = {0x00, 0x7F, 0x80, 0xFF};
    for (std::size_t at = 4; at < valid.size(); ++at) {
        for (std::uint8_t v : hostile) {
            Bytes b = valid;
            b[at] = v;
            ExpectSafeRead(b);
        }
    }
}

template <class... T>
void FuzzAll(TypeList<T...>, std::mt19937& rng, SampleMaker& maker) {
    (FuzzType<T>(rng, maker), ...);
}

TEST_F(MalformedInput, EveryTypeSurvivesRandomTruncatedAndMutatedBodies) {
    std::mt19937 rng(20240611);
    SampleMaker maker;
    FuzzAll(AllNetTypes{}, rng, maker);
}

TEST_F(MalformedInput, RandomBytesWithAnyTypeIdAreSafe) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> len(0, 96), byte(0, 255);
    const auto& entries = NetSerializers::s_dynamicTypeInfo().m_entries;
    for (int i = 0; i < 20000; ++i) {
        Bytes b;
        const auto& e = entries[static_cast<std::size_t>(i) % entries.size()];
        for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(e.typeID >> (8 * k)));
        const int n = len(rng);
        for (int k = 0; k < n; ++k) b.push_back(static_cast<std::uint8_t>(byte(rng)));
        ExpectSafeRead(b);
    }
}

TEST_F(MalformedInput, DeepNestingIsRejectedBeforeTheStackRunsOut) {
    // Lists of one object, each holding the next: nesting far past the cap.
    const Bytes listHeader = Concat({IdOf<std::vector<NetValue>>(), Hex("82")});
    Bytes bomb;
    for (int i = 0; i < 100000; ++i) bomb.insert(bomb.end(), listHeader.begin(), listHeader.end());
    try {
        ReadTyped(bomb);
        FAIL() << "nesting accepted";
    } catch (const NetSerializeError& e) {
        EXPECT_NE(std::string(e.what()).find("nested too deeply"), std::string::npos) << e.what();
    }

    // The same through the object entry, which reads a further typed value.
    Bytes objects;
    for (int i = 0; i < 100000; ++i) objects.insert(objects.end(), {0x0B, 0x3E, 0x32, 0xF2});
    EXPECT_THROW(ReadTyped(objects), NetSerializeError);

    // Nesting within the cap is fine.
    NetValue v = std::int32_t{1};
    for (int i = 0; i < NetSerializers::kMaxTypedValueDepth - 1; ++i) v = std::vector<NetValue>{v};
    EXPECT_TRUE(ReadTyped(Typed(v)).Is<std::vector<NetValue>>());
}

TEST_F(MalformedInput, NestingExactlyAtTheCapIsReadAndOneDeeperIsRefused) {
    const int cap = NetSerializers::kMaxTypedValueDepth;
    // `levels` typed values, each but the innermost holding the next.
    const struct {
        const char* name;
        Bytes (*make)(int levels);
    } shapes[] = {
        {"lists",
         [](int levels) {
             NetValue v = std::int32_t{1};
             for (int i = 1; i < levels; ++i) v = std::vector<NetValue>{v};
             return Typed(v);
         }},
        {"object entries",
         [](int levels) {
             Bytes b;
             for (int i = 1; i < levels; ++i) b.insert(b.end(), {0x0B, 0x3E, 0x32, 0xF2});
             const Bytes inner = Typed(NetValue(std::int32_t{1}));
             b.insert(b.end(), inner.begin(), inner.end());
             return b;
         }},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        EXPECT_NO_THROW(ReadTyped(shape.make(cap))) << "exactly at the cap";
        try {
            ReadTyped(shape.make(cap + 1));
            ADD_FAILURE() << "one level past the cap was read";
        } catch (const NetSerializeError& e) {
            EXPECT_NE(std::string(e.what()).find("nested too deeply"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
