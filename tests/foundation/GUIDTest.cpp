#include "foundation/GUID.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "foundation/GUIDComparer.h"
#include "foundation/GUIDS.h"
#include "foundation/IdHash.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/RelayNode.h"
#include "net/transport/SessionGUID.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/Runtime.h"

namespace {

using Zorvik::GUID;
using Zorvik::GuidData;
using Zorvik::GUIDComparer;
using Zorvik::GUIDS;
using Zorvik::SessionGUID;
using Zorvik::StreamGUID;

class GUIDTest : public ::testing::Test {
protected:
    GUIDTest() { rt.Service<Engine::LogHub>().SetCapture(true); }
    std::vector<std::string> Lines(Engine::LogType type) {
        std::vector<std::string> out;
        for (const auto& e : rt.Service<Engine::LogHub>().Captured())
            if (e.type == type) out.push_back(e.message);
        return out;
    }
    Engine::Runtime rt;
    Engine::RuntimeScope scope{rt};
};

struct ChangeCounter {
    int calls = 0;
    void OnChanged() { ++calls; }
};

// A stream id as the transport builds it: the MD5 of its name with bytes 12
// to 15 taken from the session id it is prefixed with.
GUID::MakeGUIDFunc StreamIdOf(std::string name, SessionGUID* session) {
    return [name, session](const GUID::GUIDRemaps* remaps) {
        auto digest = Zorvik::RelayNode::m_md5().ComputeHash(name);
        const auto prefix = session->GetValues(remaps).Bytes();
        std::copy(prefix.begin() + 12, prefix.end(), digest.begin() + 12);
        return GUID::ArrayToVals(digest, 0);
    };
}

TEST_F(GUIDTest, SixteenByteFormAndTextForms) {
    GUID* g = GUIDS<GUID>::Get(0x0102030405060708ull, 0x090A0B0C0D0E0F10ull);
    const auto bytes = g->Bytes();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes[static_cast<std::size_t>(i)], i + 1);
    EXPECT_EQ(g->ToString(), "0102030405060708090a0b0c0d0e0f10");
    EXPECT_EQ(g->ToShortString(), "01020304");
    EXPECT_EQ(g->GetPrefix(), 0x0D0E0F10u);
    EXPECT_EQ(g->GetValues().GetPrefix(), 0x0D0E0F10u);
    EXPECT_EQ(g->GetValues().GetHashCode(), 0x05060708);
    EXPECT_EQ(g->GetValues().ToString(), "Not implemented");

    std::vector<std::uint8_t> out(20, 0xEE);
    g->WriteToArray(out, 2);
    EXPECT_EQ(out[1], 0xEE);
    EXPECT_EQ(out[2], 0x01);
    EXPECT_EQ(out[17], 0x10);
    EXPECT_EQ(out[18], 0xEE);
    EXPECT_THROW(g->WriteToArray(out, 5), std::out_of_range);
    std::vector<std::uint8_t> stream = {0xAA};
    g->WriteToStream(stream);
    ASSERT_EQ(stream.size(), 17u);
    EXPECT_EQ(GUIDS<GUID>::ReadFrom(stream, 1), g);
}

TEST_F(GUIDTest, StringToValsIsTheMd5DigestBigEndian) {
    // MD5("") = d41d8cd98f00b204e9800998ecf8427e.
    const GuidData v = GUID::StringToVals("");
    EXPECT_EQ(v.v1, 0xd41d8cd98f00b204ull);
    EXPECT_EQ(v.v2, 0xe9800998ecf8427eull);
    // MD5("abc") = 900150983cd24fb0d6963f7d28e17f72.
    const GuidData abc = GUID::StringToVals("abc");
    EXPECT_EQ(abc.v1, 0x900150983cd24fb0ull);
    EXPECT_EQ(abc.v2, 0xd6963f7d28e17f72ull);
}

TEST_F(GUIDTest, OneObjectPerKindAndValue) {
    GUID* a = GUIDS<GUID>::Get(1, 2);
    EXPECT_EQ(GUIDS<GUID>::Get(1, 2), a);
    StreamGUID* s = GUIDS<StreamGUID>::Get(1, 2);
    EXPECT_NE(static_cast<GUID*>(s), a);
    EXPECT_EQ(GUIDS<StreamGUID>::Get(1, 2), s);
    EXPECT_TRUE(a->registered);
    EXPECT_TRUE(s->Equals(a));
    EXPECT_FALSE(s->Equals(nullptr));

    SessionGUID* n = GUIDS<SessionGUID>::GetNull();
    EXPECT_TRUE(n->isNull());
    EXPECT_EQ(GUIDS<SessionGUID>::GetNull(), n);
    EXPECT_FALSE(a->isNull());
    EXPECT_TRUE(Lines(Engine::LogType::Error).empty());
}

TEST_F(GUIDTest, NewIdentifiersAreAnnouncedOnce) {
    struct Seen {
        std::vector<GUID*> guids;
        void OnNew(GUID& g) { guids.push_back(&g); }
    } seen;
    GUID::AddOnNewGUID(Zorvik::MakeHandler(&seen, &Seen::OnNew));
    GUID* a = GUIDS<Zorvik::ClientGUID>::Get(5, 6);
    GUIDS<Zorvik::ClientGUID>::Get(5, 6);
    EXPECT_EQ(seen.guids, std::vector<GUID*>{a});
    GUID::RemoveOnNewGUID(Zorvik::MakeHandler(&seen, &Seen::OnNew));
    GUIDS<Zorvik::ClientGUID>::Get(7, 8);
    EXPECT_EQ(seen.guids.size(), 1u);
}

TEST_F(GUIDTest, LookupFillsAMissingRebuildFunctionButNeverReplacesOne) {
    GUID* g = GUIDS<GUID>::Get(3, 4);
    EXPECT_FALSE(g->rebuildFunc);
    GUIDS<GUID>::Get(3, 4, [](const GUID::GUIDRemaps*) { return GuidData{3, 4}; });
    ASSERT_TRUE(g->rebuildFunc);
    GUIDS<GUID>::Get(3, 4, [](const GUID::GUIDRemaps*) { return GuidData{9, 9}; });
    EXPECT_EQ(g->rebuildFunc(nullptr), (GuidData{3, 4}));
}

TEST_F(GUIDTest, ChangeWithoutMatchOrWithoutRecalculationRaisesNothing) {
    ChangeCounter counter;
    GUID::AddOnGuidChanged(Zorvik::MakeHandler(&counter, &ChangeCounter::OnChanged));
    GUID* g = GUIDS<GUID>::Get(10, 11);
    EXPECT_FALSE(GUID::ChangeGUIDValues({99, 99}, {1, 1}, true));
    EXPECT_TRUE(GUID::ChangeGUIDValues({10, 11}, {12, 13}, false));
    EXPECT_EQ(g->GetValues(), (GuidData{12, 13}));
    EXPECT_EQ(counter.calls, 0);
    GUID::RemoveOnGuidChanged(Zorvik::MakeHandler(&counter, &ChangeCounter::OnChanged));
}

TEST_F(GUIDTest, SessionChangeRederivesStreamIdsAndReKeysOnce) {
    SessionGUID* session = GUIDS<SessionGUID>::Get(0x1111, 0xAAAABBBBCCCCDDDDull);
    StreamGUID* stream = GUIDS<StreamGUID>::Get(StreamIdOf("voice", session));
    StreamGUID* other = GUIDS<StreamGUID>::Get(StreamIdOf("chat", session));
    EXPECT_EQ(stream->GetPrefix(), 0xCCCCDDDDu);

    // A holder of an identifier-keyed map re-keys on the event.
    std::unordered_map<StreamGUID*, int, GUIDComparer<StreamGUID>, GUIDComparer<StreamGUID>> subs;
    subs[stream] = 1;
    subs[other] = 2;
    struct Holder {
        decltype(subs)* map;
        int calls = 0;
        std::uint32_t prefixSeen = 0;
        StreamGUID* stream = nullptr;
        void OnChanged() {
            ++calls;
            prefixSeen = stream->GetPrefix();
            GUID::RebuildDictionary(*map);
        }
    } holder{&subs, 0, 0, stream};
    GUID::AddOnGuidChanged(Zorvik::MakeHandler(&holder, &Holder::OnChanged));

    const GuidData fresh = GUID::StringToVals("new session");
    EXPECT_TRUE(GUID::ChangeGUIDValues(session->GetValues(), fresh, true));
    EXPECT_EQ(holder.calls, 1);
    // Re-derived before the event: bytes 12 to 15 are the new session id's.
    EXPECT_EQ(holder.prefixSeen, fresh.GetPrefix());
    EXPECT_EQ(stream->GetValues(), StreamIdOf("voice", session)(nullptr));
    EXPECT_EQ(subs.at(stream), 1);
    EXPECT_EQ(subs.at(other), 2);
    // The registry was re-keyed too: the new value finds the same object.
    EXPECT_EQ(GUIDS<StreamGUID>::Get(stream->GetValues()), stream);
    EXPECT_EQ(GUIDS<SessionGUID>::Get(fresh), session);
    GUID::RemoveOnGuidChanged(Zorvik::MakeHandler(&holder, &Holder::OnChanged));
}

TEST_F(GUIDTest, ChangingOneIdToAnothersValueKeepsTheFirstRegistered) {
    GUID* first = GUIDS<GUID>::Get(1, 1);
    GUID* second = GUIDS<GUID>::Get(2, 2);
    GUID::ChangeGUIDValues({2, 2}, {1, 1}, true);
    EXPECT_EQ(Lines(Engine::LogType::Log), std::vector<std::string>{"Dictionary already contained GUID! 1,1"});
    EXPECT_EQ(GUIDS<GUID>::Get(1, 1), first);
    EXPECT_EQ(second->GetValues(), (GuidData{1, 1}));  // keeps existing, unregistered in the map
    // The freed value makes a new object.
    GUID* again = GUIDS<GUID>::Get(2, 2);
    EXPECT_NE(again, second);
}

TEST_F(GUIDTest, RebuildCollectionsReportDuplicates) {
    GUID* a = GUIDS<GUID>::Get(1, 0);
    GUID* b = GUIDS<GUID>::Get(2, 0);
    std::unordered_map<GUID*, int, GUIDComparer<>, GUIDComparer<>> map{{a, 1}, {b, 2}};
    std::unordered_set<GUID*, GUIDComparer<>, GUIDComparer<>> set{a, b};
    std::map<GUID*, int, GUIDComparer<>::Less> ordered{{a, 10}, {b, 20}};
    GUID::ChangeGUIDValues({2, 0}, {1, 0}, false);

    GUID::RebuildHashSet(set);
    EXPECT_EQ(set.size(), 1u);
    auto merged = map;
    GUID::RebuildDictionary(map);
    EXPECT_EQ(map.size(), 1u);
    GUID::RebuildDictionary(merged, GUID::MergeFunc<int>([](int& stored, int& incoming) { stored += incoming; }));
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged.begin()->second, 3);
    GUID::RebuildDictionary(ordered);
    EXPECT_EQ(ordered.size(), 1u);
    EXPECT_EQ(Lines(Engine::LogType::Error),
              (std::vector<std::string>{"Rebuilt HashSet contains duplicate value", "Rebuilt dictionary contains duplicate key",
                                        "Rebuilt dictionary contains duplicate key"}));
}

TEST_F(GUIDTest, ComparerOrdersUnsignedAndNullFirst) {
    GUID* one = GUIDS<GUID>::Get(1, 0);
    GUID* big = GUIDS<GUID>::Get(0xFFFFFFFFFFFFFFFFull, 0);
    GUID* bigLow = GUIDS<GUID>::Get(0xFFFFFFFFFFFFFFFFull, 1);
    EXPECT_EQ(GUIDComparer<>::Compare(one, big), -1);
    EXPECT_EQ(GUIDComparer<>::Compare(big, one), 1);
    EXPECT_EQ(GUIDComparer<>::Compare(big, bigLow), -1);
    EXPECT_EQ(GUIDComparer<>::Compare(nullptr, one), -1);
    EXPECT_EQ(GUIDComparer<>::Compare(one, nullptr), 1);
    EXPECT_EQ(GUIDComparer<>::Compare(nullptr, nullptr), 0);
    GUIDComparer<> cmp;
    EXPECT_TRUE(cmp(static_cast<GUID*>(nullptr), static_cast<GUID*>(nullptr)));
    EXPECT_FALSE(cmp(one, static_cast<GUID*>(nullptr)));
    EXPECT_THROW(cmp(static_cast<GUID*>(nullptr)), std::invalid_argument);
}

// A memory stream's reading side: -1 at the end.
struct Stream {
    std::vector<std::uint8_t> data;
    std::size_t pos = 0;
    int ReadByte() { return pos < data.size() ? data[pos++] : -1; }
    void Write(std::span<const std::uint8_t> b) { data.insert(data.end(), b.begin(), b.end()); }
};

TEST_F(GUIDTest, ShortReadsFailInsteadOfInterningAllOnes) {
    Stream in{std::vector<std::uint8_t>(12, 1)};
    EXPECT_THROW(GUIDS<GUID>::ReadFrom(in), std::out_of_range);
    const std::size_t before = GUIDS<GUID>::Count();
    const std::vector<std::uint8_t> bytes(20, 7);
    EXPECT_THROW(GUIDS<GUID>::ReadFrom(bytes, 5), std::out_of_range);
    EXPECT_THROW(GUIDS<GUID>::ReadFrom(bytes, 100), std::out_of_range);
    EXPECT_EQ(GUIDS<GUID>::Count(), before);

    std::string whole;
    for (int i = 1; i <= 16; ++i) whole.push_back(static_cast<char>(i));
    Stream ok{std::vector<std::uint8_t>(whole.begin(), whole.end())};
    GUID* g = GUIDS<GUID>::ReadFrom(ok);
    Stream out;
    g->WriteToStream(out);
    EXPECT_EQ(out.data, ok.data);
    EXPECT_EQ(g->GetValues(), (GuidData{0x0102030405060708ull, 0x090A0B0C0D0E0F10ull}));

    struct Reader {
        std::vector<std::uint8_t> data;
        std::size_t pos = 0;
        std::uint8_t ReadByte() {
            if (pos >= data.size()) throw std::out_of_range("end of data");
            return data[pos++];
        }
    } reader{std::vector<std::uint8_t>(whole.begin(), whole.end())};
    EXPECT_EQ(GUIDS<GUID>::ReadFrom(reader), g);
    EXPECT_THROW(GUIDS<GUID>::ReadFrom(reader), std::out_of_range);
}

TEST_F(GUIDTest, UnregisteredIdentifierIsLoggedButStillWorks) {
    Zorvik::StreamGUID loose;
    loose.m_val2 = 5;
    EXPECT_FALSE(loose.isNull());
    const auto errors = Lines(Engine::LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Found unregistered GUID : ", 0), 0u);
    // It takes part in value changes like any other object.
    EXPECT_TRUE(GUID::ChangeGUIDValues({0, 5}, {0, 6}, false));
    EXPECT_EQ(loose.m_val2, 6u);
}

}  // namespace

// Peers choose ids: the hash of every id-keyed map takes in the whole id
// under a key of this process, so ids alike in any part still spread, and
// nobody can work out beforehand which ids collide.
TEST_F(GUIDTest, IdsAlikeInAnyPartSpreadOverTheBucketsOfIdKeyedMaps) {
    struct Case {
        const char* what;
        Zorvik::GuidData (*make)(std::uint64_t i);
    };
    const Case cases[] = {
        {"second half only", [](std::uint64_t i) { return Zorvik::GuidData{0x5eed, i}; }},
        {"high bits of the first half", [](std::uint64_t i) { return Zorvik::GuidData{(i << 32) | 0x5eed, 7}; }},
        {"one byte each", [](std::uint64_t i) { return Zorvik::GuidData{i & 0xff, (i >> 8) << 56}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unordered_set<Zorvik::GuidData, Zorvik::GuidDataComparer, Zorvik::GuidDataComparer> values;
        std::unordered_set<GUID*, GUIDComparer<>, GUIDComparer<>> objects;
        for (std::uint64_t i = 0; i < 4096; ++i) {
            values.insert(c.make(i));
            objects.insert(GUIDS<GUID>::Get(c.make(i)));
        }
        std::size_t largest = 0;
        for (std::size_t b = 0; b < values.bucket_count(); ++b) largest = std::max(largest, values.bucket_size(b));
        for (std::size_t b = 0; b < objects.bucket_count(); ++b) largest = std::max(largest, objects.bucket_size(b));
        EXPECT_LE(largest, 12u);
    }
    const Zorvik::IdHash::Key& key = Zorvik::IdHash::ProcessKey();
    EXPECT_FALSE(key.k0 == 0 && key.k1 == 0);
    // The key decides the hash: another key, other values.
    int same = 0;
    for (std::uint64_t i = 0; i < 64; ++i)
        same += Zorvik::IdHash::Of(i, ~i, key) == Zorvik::IdHash::Of(i, ~i, {key.k0 + 1, key.k1});
    EXPECT_EQ(same, 0);
}
