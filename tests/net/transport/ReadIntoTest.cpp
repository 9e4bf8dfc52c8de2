// Records read into a record already held: whatever the destination held
// before, the result is the record a fresh read gives (compared by the bytes
// each writes), what was shared out of the destination keeps its value, a
// value of another type leaves it alone, and a failed read leaves it usable.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "net/transport/NetSamples.h"
#include "net/transport/NetSerializeError.h"
#include "net/transport/WireBytes.h"
#include "support/RuntimeHarness.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORVIK_LEAK_CHECKED 1
#include <sanitizer/lsan_interface.h>
#endif
#endif

namespace {

using namespace Zorvik;
using namespace ZorvikTest;
using Presence = Wire::NetClient::LiveClientUpdateV2;

class ReadInto : public ::testing::Test {
protected:
    RuntimeHarness h;
};

template <class T>
bool ReadOver(const Bytes& bytes, T& dest, std::size_t* consumed = nullptr) {
    MemoryStream s(bytes);
    const bool read = NetSerialize::DeserializeInto(s, dest);
    if (consumed) *consumed = s.Position();
    return read;
}

// Strings around the lengths where std::string stops holding its text in
// place (15) and where the comparer changes its stride (4, 8, 16, 32).
std::string OfLength(std::size_t n, char c = 'a') {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('a' + (c - 'a' + i) % 26);
    return s;
}

Presence Base() {
    Presence u;
    u.myAccountID = "5f0c2a6e9b1d4c7f8e3a2b1c";
    u.myDisplayName = "Ann Example";
    u.myProductVersion = "2.13.0";
    u.myCurrentSession = GUIDS<SessionGUID>::Get(0xAAAA, 0xBBBB);
    u.myCurrentSessionsHost = GUIDS<ClientGUID>::Get(0x1000, 0x2000);
    u.sessionBeingJoined = GUIDS<SessionGUID>::GetNull();
    u.m_payload["OnlineState"] = true;
    u.m_payload["Spectate"] = std::int32_t{2};
    u.m_payload["LastKnownPlatform"] = std::string("Google Cardboard");
    u.m_payload["fslp"] = std::int32_t{49152};
    return u;
}

// Presence records that differ from Base and from each other in one way each.
std::vector<std::pair<std::string, Presence>> Variants() {
    std::vector<std::pair<std::string, Presence>> v;
    auto add = [&](std::string name, auto change) {
        Presence u = Base();
        change(u);
        v.emplace_back(std::move(name), std::move(u));
    };
    add("base", [](Presence&) {});
    add("empty strings", [](Presence& u) {
        u.myAccountID = "";
        u.myDisplayName = "";
        u.m_payload["LastKnownPlatform"] = std::string();
    });
    add("null strings", [](Presence& u) {
        u.myAccountID.reset();
        u.myDisplayName.reset();
        u.myProductVersion.reset();
    });
    for (std::size_t n : {3u, 4u, 7u, 8u, 15u, 16u, 17u, 31u, 32u, 33u, 200u}) {
        add("strings of " + std::to_string(n), [n](Presence& u) {
            u.myDisplayName = OfLength(n);
            u.m_payload["LastKnownPlatform"] = OfLength(n, 'k');
        });
        add("one byte changed at the end, " + std::to_string(n), [n](Presence& u) {
            std::string s = OfLength(n);
            s.back() = '#';
            u.myDisplayName = s;
        });
    }
    add("non-ASCII", [](Presence& u) {
        u.myDisplayName = "Ann \xC3\x89xample \xE2\x9C\x93";
        u.m_payload["Pr\xC3\xA9sence"] = std::string("\xF0\x9F\x98\x80");
    });
    add("invalid UTF-8", [](Presence& u) {
        u.myDisplayName = std::string("bad \xC3 and \xFF here");
        u.m_payload["LastKnownPlatform"] = std::string("\xE2\x9C");
    });
    add("ids changed", [](Presence& u) {
        u.myCurrentSession = GUIDS<SessionGUID>::Get(0xAAAB, 0xBBBB);
        u.myCurrentSessionsHost = GUIDS<ClientGUID>::Get(0x1000, 0x2001);
        u.sessionBeingJoined = u.myCurrentSession;
    });
    add("fewer entries", [](Presence& u) { u.m_payload.erase("Spectate"); });
    add("no entries", [](Presence& u) { u.m_payload.clear(); });
    add("more entries", [](Presence& u) {
        for (int i = 0; i < 20; ++i) u.m_payload["extra" + std::to_string(i)] = std::int32_t{i};
    });
    add("a key renamed", [](Presence& u) {
        u.m_payload.erase("Spectate");
        u.m_payload["Spectator"] = std::int32_t{2};
    });
    add("values change type", [](Presence& u) {
        u.m_payload["OnlineState"] = std::string("yes");
        u.m_payload["LastKnownPlatform"] = std::int32_t{7};
        u.m_payload["fslp"] = GUIDS<ClientGUID>::Get(0x55, 0x66);
        u.m_payload["Spectate"] = std::vector<NetValue>{NetValue(true), NetValue(std::string("x"))};
    });
    add("values change", [](Presence& u) {
        u.m_payload["OnlineState"] = false;
        u.m_payload["Spectate"] = std::int32_t{-70000};
        u.m_payload["LastKnownPlatform"] = std::string("Desktop");
    });
    add("flags set", [](Presence& u) {
        u.isRecording = true;
        u.isWaitingToJoin = true;
    });
    return v;
}

// Every record read into every other: each time the record a fresh read gives.
TEST_F(ReadInto, AnyRecordReadOverAnyOtherIsTheRecordAFreshReadGives) {
    const auto variants = Variants();
    // What is sent, and what a fresh read of it writes (invalid UTF-8 comes
    // back sanitised).
    std::vector<Bytes> bytes, expected;
    for (const auto& [name, u] : variants) {
        bytes.push_back(Typed(u));
        expected.push_back(Typed(ReadTyped(bytes.back())));
    }
    for (std::size_t a = 0; a < variants.size(); ++a) {
        for (std::size_t b = 0; b < variants.size(); ++b) {
            SCOPED_TRACE(variants[a].first + " then " + variants[b].first);
            Presence dest;
            ASSERT_TRUE(ReadOver(bytes[a], dest));
            ASSERT_EQ(Typed(dest), expected[a]);
            std::size_t consumed = 0;
            ASSERT_TRUE(ReadOver(bytes[b], dest, &consumed));
            EXPECT_EQ(consumed, bytes[b].size());
            EXPECT_EQ(Typed(dest), expected[b]) << "differs from a fresh read";
        }
    }
}

TEST_F(ReadInto, InvalidTextReadsAsAFreshReadSanitisesIt) {
    // What a fresh read makes of bytes that are not UTF-8, then the same
    // bytes again into a record that holds that text already.
    Presence u = Base();
    u.myDisplayName = std::string("bad \xC3 here");
    u.m_payload["k\xFF"] = std::string("\xE2\x9C");
    const Bytes sent = Typed(u);
    const NetValue fresh = ReadTyped(sent);
    const Presence& expected = *fresh.As<Presence>();
    EXPECT_EQ(*expected.myDisplayName, "bad \xEF\xBF\xBD here");
    Presence dest;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(ReadOver(sent, dest));
        EXPECT_EQ(dest.myDisplayName, expected.myDisplayName) << i;
        EXPECT_EQ(Typed(dest), Typed(expected)) << i;
    }
    // A record whose text was set to those invalid bytes directly is still
    // read to the sanitised text.
    dest.myDisplayName = std::string("bad \xC3 here");
    ASSERT_TRUE(ReadOver(sent, dest));
    EXPECT_EQ(*dest.myDisplayName, "bad \xEF\xBF\xBD here");
}

TEST_F(ReadInto, ValuesSharedOutOfTheRecordKeepTheirValue) {
    Presence first = Base();
    first.m_payload["LastKnownPlatform"] = std::string("Google Cardboard, long enough");
    Presence second = Base();
    second.m_payload["LastKnownPlatform"] = std::string("Desktop, also long enough...");
    Presence dest;
    ASSERT_TRUE(ReadOver(Typed(first), dest));
    // A copy shares the box; the next read must not write over it.
    const NetValue kept = dest.m_payload.at("LastKnownPlatform");
    ASSERT_TRUE(ReadOver(Typed(second), dest));
    EXPECT_EQ(*kept.As<std::string>(), "Google Cardboard, long enough");
    EXPECT_EQ(*dest.m_payload.at("LastKnownPlatform").As<std::string>(), "Desktop, also long enough...");
    // A whole copy of the record too.
    const Presence copy = dest;
    ASSERT_TRUE(ReadOver(Typed(first), dest));
    EXPECT_EQ(*copy.m_payload.at("LastKnownPlatform").As<std::string>(), "Desktop, also long enough...");
    EXPECT_EQ(Typed(copy), Typed(second));
    EXPECT_EQ(Typed(dest), Typed(first));
}

TEST_F(ReadInto, AValueOfAnotherTypeIsReadWholeAndTheRecordLeftAlone) {
    Presence dest;
    ASSERT_TRUE(ReadOver(Typed(Base()), dest));
    const Bytes before = Typed(dest);
    const Bytes other = Typed(Wire::NetClient::MessageMsg{std::string("acct"), std::string("hello")});
    const Bytes unknown = Hex("01 02 03 04 AA BB");
    std::size_t consumed = 0;
    EXPECT_FALSE(ReadOver(other, dest, &consumed));
    EXPECT_EQ(consumed, other.size());
    EXPECT_FALSE(ReadOver(unknown, dest, &consumed));
    EXPECT_EQ(consumed, 4u) << "an unknown id's body is left unread, as a fresh read leaves it";
    EXPECT_EQ(Typed(dest), before);
    EXPECT_THROW(ReadOver(Bytes{0x01, 0x02}, dest), EndOfStreamException);
}

TEST_F(ReadInto, ARepeatedKeyFailsAndLeavesAnEmptyDictionaryTheNextReadFills) {
    // Base's bytes with the second key spelt as the first.
    Presence u = Base();
    u.m_payload.clear();
    u.m_payload["aa"] = true;
    u.m_payload["ab"] = false;
    Bytes b = Typed(u);
    const Bytes key = Hex("83 61 62");  // "ab"
    const auto at = std::search(b.begin(), b.end(), key.begin(), key.end());
    ASSERT_NE(at, b.end());
    at[2] = 0x61;
    Presence dest;
    ASSERT_TRUE(ReadOver(Typed(Base()), dest));
    EXPECT_THROW(ReadOver(b, dest), NetSerializeError);
    EXPECT_TRUE(dest.m_payload.empty());
    ASSERT_TRUE(ReadOver(Typed(Base()), dest));
    EXPECT_EQ(Typed(dest), Typed(Base()));
}

// Hostile bytes: a read into a filled record fails where a fresh read fails
// and otherwise gives what it gives; after a failure the record reads on.
TEST_F(ReadInto, MutatedAndCutBytesReadAsAFreshReadDoes) {
    const auto variants = Variants();
    std::mt19937 rng(31);
    std::uniform_int_distribution<int> byte(0, 255);
    Presence dest;
    int compared = 0;
    for (const auto& [name, u] : variants) {
        const Bytes valid = Typed(u);
        std::vector<Bytes> inputs;
        for (std::size_t cut = 4; cut < valid.size(); cut += 3) inputs.emplace_back(valid.begin(), valid.begin() + cut);
        for (int i = 0; i < 60; ++i) {
            Bytes m = valid;
            m[4 + static_cast<std::size_t>(byte(rng)) % (m.size() - 4)] = static_cast<std::uint8_t>(byte(rng));
            inputs.push_back(std::move(m));
        }
        for (const Bytes& in : inputs) {
            SCOPED_TRACE(name + ": " + ShowHex(in));
            NetValue fresh;
            bool freshFailed = false;
            try {
                fresh = ReadTyped(in);
            } catch (const NetSerializeError&) {
                freshFailed = true;
            } catch (const EndOfStreamException&) {
                freshFailed = true;
            }
            ASSERT_TRUE(ReadOver(valid, dest));  // filled with something else first
            bool intoFailed = false;
            bool read = false;
            try {
                read = ReadOver(in, dest);
            } catch (const NetSerializeError&) {
                intoFailed = true;
            } catch (const EndOfStreamException&) {
                intoFailed = true;
            }
            ASSERT_EQ(intoFailed, freshFailed);
            if (!freshFailed) {
                ASSERT_TRUE(read);
                ASSERT_TRUE(fresh.Is<Presence>());
                // A value that reads as null (an unknown type id) cannot be
                // written: then both fail to write.
                Bytes freshBytes, intoBytes;
                bool freshWrites = true, intoWrites = true;
                try {
                    freshBytes = Typed(fresh);
                } catch (const NetSerializeError&) {
                    freshWrites = false;
                }
                try {
                    intoBytes = Typed(dest);
                } catch (const NetSerializeError&) {
                    intoWrites = false;
                }
                ASSERT_EQ(intoWrites, freshWrites);
                ASSERT_EQ(intoBytes, freshBytes);
                ++compared;
            }
            ASSERT_TRUE(ReadOver(valid, dest)) << "after that input the record reads on";
            ASSERT_EQ(Typed(dest), Typed(ReadTyped(valid)));
        }
    }
    EXPECT_GT(compared, 100);
}

// Every registered record type read over another sample of itself.
template <class T>
void ReadOverAnother(SampleMaker& maker) {
    if constexpr (NetRecordType<T>) {
        SCOPED_TRACE(std::string(NetTypeTraits<T>::kName));
        const Bytes a = Typed(maker.Make<T>());
        const Bytes b = Typed(maker.Make<T>());
        T dest{};
        ASSERT_TRUE(ReadOver(a, dest));
        EXPECT_EQ(Typed(dest), a);
        ASSERT_TRUE(ReadOver(b, dest));
        EXPECT_EQ(Typed(dest), b);
        ASSERT_TRUE(ReadOver(b, dest));
        EXPECT_EQ(Typed(dest), b) << "the same again";
    }
}
template <class... T>
void ReadAllOverAnother(TypeList<T...>, SampleMaker& maker) {
    (ReadOverAnother<T>(maker), ...);
}

TEST_F(ReadInto, EveryRecordTypeReadsOverAnotherOfItsKind) {
    SampleMaker maker;
    ReadAllOverAnother(AllNetTypes{}, maker);
}


// ---- Fresh reads --------------------------------------------------------------
// A fresh read makes its record out of the one the last dropped value of its
// type left behind. Whatever that one held, the read gives what a read into
// a new record gives, and a value still held is never written over.

TEST_F(ReadInto, AFreshReadAfterAnyOtherGivesWhatANewRecordGives) {
    const auto variants = Variants();
    std::vector<Bytes> bytes, expected;
    for (const auto& [name, u] : variants) {
        bytes.push_back(Typed(u));
        Presence fresh;
        ASSERT_TRUE(ReadOver(bytes.back(), fresh));
        expected.push_back(Typed(fresh));
    }
    for (std::size_t a = 0; a < variants.size(); ++a) {
        for (std::size_t b = 0; b < variants.size(); ++b) {
            SCOPED_TRACE(variants[a].first + " then " + variants[b].first);
            {
                const NetValue first = ReadTyped(bytes[a]);
                ASSERT_TRUE(first.As<Presence>());
                ASSERT_EQ(Typed(*first.As<Presence>()), expected[a]);
            }
            std::size_t consumed = 0;
            const NetValue second = ReadTyped(bytes[b], &consumed);
            EXPECT_EQ(consumed, bytes[b].size());
            ASSERT_TRUE(second.As<Presence>());
            EXPECT_EQ(Typed(*second.As<Presence>()), expected[b]) << "differs from a read into a new record";
        }
    }
}

TEST_F(ReadInto, AFreshReadNeverWritesOverAValueStillHeld) {
    Presence first = Base();
    first.m_payload["LastKnownPlatform"] = std::string("Google Cardboard, long enough");
    Presence second = Base();
    second.myDisplayName = "Bo Example-Longer";
    second.m_payload["LastKnownPlatform"] = std::string("Desktop, also long enough...");
    NetValue held = ReadTyped(Typed(first));
    const Presence* record = held.As<Presence>();
    ASSERT_TRUE(record);
    const NetValue other = ReadTyped(Typed(second));
    EXPECT_NE(other.As<Presence>(), record);
    EXPECT_EQ(Typed(*record), Typed(first));
    // A copy shares the box: dropping one of the two keeps it in use.
    const NetValue copy = held;
    held = NetValue();
    NetValue third = ReadTyped(Typed(second));
    EXPECT_EQ(Typed(*copy.As<Presence>()), Typed(first));
    EXPECT_EQ(Typed(*third.As<Presence>()), Typed(second));
    // So does a value shared out of the record.
    const NetValue platform = third.As<Presence>()->m_payload.at("LastKnownPlatform");
    {
        const NetValue dropped = std::move(third);
    }
    const NetValue fourth = ReadTyped(Typed(first));
    EXPECT_EQ(*platform.As<std::string>(), "Desktop, also long enough...");
    EXPECT_EQ(Typed(*fourth.As<Presence>()), Typed(first));
}

// Ids belong to their runtime's registry: a record kept from one runtime's
// read holds none of them into the next runtime's, whether it was let go
// before its runtime ended or held past that end and let go in the next.
TEST(FreshRead, AKeptRecordTakesNoIdFromARuntimeThatHasEnded) {
    for (const bool heldPastTheEnd : {false, true}) {
        SCOPED_TRACE(heldPastTheEnd ? "held past its runtime's end" : "let go before its runtime ended");
        Bytes sent;
        std::optional<NetValue> held;
        {
            RuntimeHarness earlier;
            sent = Typed(Base());
            NetValue v = ReadTyped(sent);
            ASSERT_TRUE(v.As<Presence>());
            if (heldPastTheEnd) held = std::move(v);
        }
        RuntimeHarness later;
        held.reset();
        const NetValue v = ReadTyped(sent);
        const Presence* u = v.As<Presence>();
        ASSERT_TRUE(u);
        EXPECT_EQ(u->myCurrentSession, GUIDS<SessionGUID>::Get(0xAAAA, 0xBBBB));
        EXPECT_EQ(u->myCurrentSessionsHost, GUIDS<ClientGUID>::Get(0x1000, 0x2000));
        EXPECT_EQ(u->sessionBeingJoined, GUIDS<SessionGUID>::GetNull());
    }
}

// A kept record keeps its ids for the next read of the same values only
// while they are what the registry gives for them. Between the read that
// left the record and the next, its ids may have been forgotten (read under
// a scope that ended unkept), or become duplicates that lost their place
// (a change of value onto an id registered earlier), or another runtime may
// have become current; the next read still gives the registry's ids.
TEST(FreshRead, AKeptRecordsIdsAreTheOnesItsRegistryGivesWhateverCameBetween) {
    static constexpr GuidData kSession{0x81, 0x82}, kEarlier{0x71, 0x72};
    Bytes sent;
    {
        RuntimeHarness writer;
        Presence u = Base();
        u.myCurrentSession = GUIDS<SessionGUID>::Get(kSession);
        sent = Typed(u);
    }
    struct Case {
        const char* name;
        bool readUnderAnUnkeptScope;
        void (*between)(std::optional<RuntimeHarness>& other);
    };
    const Case cases[] = {
        {"nothing", false, [](std::optional<RuntimeHarness>&) {}},
        {"the scope they were read under ended unkept", true, [](std::optional<RuntimeHarness>&) {}},
        {"an earlier id took their value",
         false,
         [](std::optional<RuntimeHarness>&) {
             ASSERT_TRUE(GUID::ChangeGUIDValues(kEarlier, kSession, true));
         }},
        {"another runtime became current", false, [](std::optional<RuntimeHarness>& other) { other.emplace(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RuntimeHarness h;
        SessionGUID* const earlier = GUIDS<SessionGUID>::Get(kEarlier);
        {
            std::optional<GUID::Tentative> scope;
            if (c.readUnderAnUnkeptScope) scope.emplace();
            const NetValue first = ReadTyped(sent);
            ASSERT_TRUE(first.As<Presence>());
            ASSERT_NE(first.As<Presence>()->myCurrentSession, earlier);
        }  // the record goes first, then the scope
        std::optional<RuntimeHarness> other;
        c.between(other);
        const NetValue second = ReadTyped(sent);
        const Presence* u = second.As<Presence>();
        ASSERT_TRUE(u);
        EXPECT_EQ(u->myCurrentSession, GUIDS<SessionGUID>::Get(kSession));
        EXPECT_EQ(u->myCurrentSessionsHost, GUIDS<ClientGUID>::Get(0x1000, 0x2000));
        EXPECT_EQ(u->sessionBeingJoined, GUIDS<SessionGUID>::GetNull());
    }
}

// Every registered record type, and the dictionaries, read fresh after a
// fresh read of another sample of its kind.
template <class T>
void FreshAfterAnother(SampleMaker& maker) {
    if constexpr (NetRecordType<T> || std::is_same_v<T, NetDictionary> || std::is_same_v<T, NetIndexDictionary>) {
        SCOPED_TRACE(std::string(NetTypeTraits<T>::kName));
        const Bytes a = Typed(maker.Make<T>());
        const Bytes b = Typed(maker.Make<T>());
        for (const Bytes* sent : {&a, &b, &b, &a}) {
            const NetValue v = ReadTyped(*sent);
            ASSERT_TRUE(v.As<T>());
            EXPECT_EQ(Typed(v), *sent);
        }
    }
}
template <class... T>
void FreshAllAfterAnother(TypeList<T...>, SampleMaker& maker) {
    (FreshAfterAnother<T>(maker), ...);
}

TEST_F(ReadInto, EveryRecordTypeReadsFreshAfterAnotherOfItsKind) {
    SampleMaker maker;
    FreshAllAfterAnother(AllNetTypes{}, maker);
}

// What a fresh read keeps for the next one is reachable memory to a leak
// check run while it is kept, on whichever thread kept it: the fuzzers run
// one after every input that allocated more than it freed.
#ifdef ZORVIK_LEAK_CHECKED
TEST(FreshRead, WhatIsKeptForTheNextReadIsNoLeak) {
    RuntimeHarness h;
    const Bytes sent = Typed(Base());
    SampleMaker maker;
    const Bytes dictionary = Typed(maker.Make<NetDictionary>());
    int leaks = -1;
    std::thread reader([&] {
        Engine::RuntimeScope scope(h.runtime());
        for (const Bytes* bytes : {&sent, &dictionary}) {
            const NetValue v = ReadTyped(*bytes);
            ASSERT_TRUE(v.Raw());
        }
        leaks = __lsan_do_recoverable_leak_check();
    });
    reader.join();
    EXPECT_EQ(leaks, 0);
    {
        const NetValue v = ReadTyped(sent);
        ASSERT_TRUE(v.As<Presence>());
    }
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
}
#endif

}  // namespace
