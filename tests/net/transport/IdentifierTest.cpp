// Stream, client and session identifiers: MD5 derivations, relay prefix
// bytes, interning and recomputation when a prefix id changes value.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>

#include "foundation/GUID.h"
#include "foundation/GUIDS.h"
#include "net/transport/ClientGUID.h"
#include "foundation/DateTime.h"
#include "net/transport/Md5.h"
#include "net/transport/SessionGUID.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/Time.h"
#include "support/RuntimeHarness.h"

namespace {

using namespace Zorvik;
using namespace ZorvikTest;

using Digest = std::array<std::uint8_t, 16>;

// 2024-01-02 03:04:05 UTC.
constexpr std::int64_t kUnixSeconds = 1704164645;
// The large constant is the tick count at the Unix epoch, and each second adds 10,000,000 ticks,
// so this comes to 638397614450000000. The id tests hash its decimal text.
constexpr std::int64_t kTicks = 621355968000000000 + kUnixSeconds * 10000000;

// The uid is pasted into the JSON unescaped, so it must contain no quotes or backslashes.
HarnessOptions Device(const std::string& uid) {
    HarnessOptions o;
    o.deviceDescription = R"({"device":{"uniqueIdentifier":")" + uid + R"("}})";
    return o;
}

class Identifiers : public ::testing::Test {
protected:
    // Pins both inputs of local time, the zone and the wall clock, so hashes that include ticks
    // can be written out in advance. TZ belongs to the whole process, hence the saved value.
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // Copied into a string because setenv may invalidate the pointer getenv returned; nullopt
        // records that TZ was unset, as distinct from empty.
        m_oldTz = tz ? std::optional<std::string>(tz) : std::nullopt;
        setenv("TZ", "UTC", 1);
        // Makes the C library reread TZ, which it may otherwise have cached.
        tzset();
        h.runtime().Service<Engine::TimeState>().SetWallClock(
            std::chrono::system_clock::time_point(std::chrono::seconds(kUnixSeconds)));
    }
    void TearDown() override {
        if (m_oldTz)
            setenv("TZ", m_oldTz->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    RuntimeHarness h{Device("dev-1")};
    std::optional<std::string> m_oldTz;
};

// Rebuilds a derived stream id independently of StreamGUID: MD5 over name, compatibility and every
// prefix's bytes in list order, with no separators, then the last four bytes replaced by the first
// prefix's. The list must not be empty, since its first entry is dereferenced.
Digest DerivedExpected(std::string_view name, std::string_view compat, std::initializer_list<const GUID*> prefixes) {
    std::vector<std::uint8_t> text(name.begin(), name.end());
    text.insert(text.end(), compat.begin(), compat.end());
    for (const GUID* p : prefixes) {
        const auto b = p->Bytes();
        text.insert(text.end(), b.begin(), b.end());
    }
    Digest d = Md5(text);
    const auto first = (*prefixes.begin())->Bytes();
    for (int i = 12; i < 16; ++i) d[static_cast<std::size_t>(i)] = first[static_cast<std::size_t>(i)];
    return d;
}

TEST_F(Identifiers, GlobalStreamIsMd5OfNameAndCompatibility) {
    StreamGUID* s = StreamGUID::GetGlobal("ab", "c");
    EXPECT_EQ(s->ToString(), "900150983cd24fb0d6963f7d28e17f72");  // MD5("abc")
    // Equal inputs give the same object, so ids can be compared by pointer.
    EXPECT_EQ(StreamGUID::GetGlobal("ab", "c"), s);
    EXPECT_NE(StreamGUID::GetGlobal("ab", "2.10"), s);
    EXPECT_EQ(StreamGUID::GetGlobal("ab", "2.10")->Bytes(), Md5("ab2.10"));
}

TEST_F(Identifiers, DerivedStreamKeepsFirstPrefixBytesForTheRelay) {
    SessionGUID* session = GUIDS<SessionGUID>::Get(0x0011223344556677ULL, 0x8899AABBCCDDEEFFULL);
    ClientGUID* client = GUIDS<ClientGUID>::Get(0x0102030405060708ULL, 0x1112131415161718ULL);

    StreamGUID* announce = StreamGUID::Get(session, "Announce", "2.10");
    StreamGUID* comms = StreamGUID::Get(session, "MemberComms", "2.10");
    EXPECT_EQ(announce->Bytes(), DerivedExpected("Announce", "2.10", {session}));
    EXPECT_EQ(announce->GetPrefix(), session->GetPrefix());
    EXPECT_EQ(comms->GetPrefix(), session->GetPrefix());
    EXPECT_NE(announce, comms);
    EXPECT_EQ(announce->m_sessionPrefixGuid, session);
    EXPECT_EQ(StreamGUID::Get(session, "Announce", "2.10"), announce);

    // Order matters: both ids enter the hash, but only the client, being first, supplies the relay
    // prefix.
    StreamGUID* pair = StreamGUID::Get(std::vector<GUID*>{client, session}, "Pair", "2.10");
    EXPECT_EQ(pair->Bytes(), DerivedExpected("Pair", "2.10", {client, session}));
    EXPECT_EQ(pair->GetPrefix(), client->GetPrefix());
}

TEST_F(Identifiers, DerivedStreamsFollowAPrefixValueChange) {
    SessionGUID* session = GUIDS<SessionGUID>::Get(1, 0x100000002ULL);
    StreamGUID* announce = StreamGUID::Get(session, "Announce", "2.10");
    // A stream derived from a derived stream follows too.
    StreamGUID* nested = StreamGUID::Get(announce, "Nested", "2.10");
    // A copy of the bytes, because the object itself is changed in place below.
    const auto before = announce->Bytes();

    ASSERT_TRUE(GUID::ChangeGUIDValues(session->GetValues(), {3, 0x400000005ULL}, true));
    EXPECT_EQ(StreamGUID::Get(session, "Announce", "2.10"), announce) << "same object after the change";
    EXPECT_NE(announce->Bytes(), before);
    EXPECT_EQ(announce->Bytes(), DerivedExpected("Announce", "2.10", {session}));
    // The prefix is the low 32 bits of the second value: 0x400000005 gives 5, where 0x100000002
    // gave 2.
    EXPECT_EQ(announce->GetPrefix(), 5u);
    // The expected value reads announce's bytes after the change, so nested matches only if
    // announce was recomputed first.
    EXPECT_EQ(nested->Bytes(), DerivedExpected("Nested", "2.10", {announce}));
}

TEST_F(Identifiers, DerivedStreamNeedsPrefixIds) {
    EXPECT_THROW(StreamGUID::Get(std::vector<GUID*>{}, "x", "2.10"), std::invalid_argument);
    EXPECT_THROW(StreamGUID::Get(std::vector<GUID*>{nullptr}, "x", "2.10"), std::invalid_argument);
}

TEST_F(Identifiers, FreshClientIdsHashDeviceCounterTimeAndNonce) {
    const std::string ticks = std::to_string(kTicks);
    ClientGUID* a = ClientGUID::MakeNew("blah");
    ClientGUID* b = ClientGUID::MakeNew("blah");  // same tick
    // The hashed text is uid "dev-1", counter 0, a dot, the ticks, then the nonce; b differs only
    // in its counter, 1.
    EXPECT_EQ(a->Bytes(), Md5("dev-10." + ticks + "blah"));
    EXPECT_EQ(b->Bytes(), Md5("dev-11." + ticks + "blah"));
    EXPECT_NE(a, b);
    EXPECT_EQ(ClientGUID::Class().rollingValue, 2);

    // Another app instance counts from 0 on its own.
    RuntimeHarness other(Device("dev-2"));
    // The clock is set per runtime, so the second harness needs it too for the ticks to match.
    other.runtime().Service<Engine::TimeState>().SetWallClock(
        std::chrono::system_clock::time_point(std::chrono::seconds(kUnixSeconds)));
    // Reads as uid "dev-2" followed by counter 0, not as 20.
    EXPECT_EQ(ClientGUID::MakeNew("n")->Bytes(), Md5("dev-20." + ticks + "n"));
}

TEST_F(Identifiers, FreshSessionIdHashesDeviceAndTime) {
    SessionGUID* first = SessionGUID::MakeNew();
    EXPECT_EQ(first->Bytes(), Md5("dev-1" + std::to_string(kTicks)));
    // Made in the same tick: still a new session.
    SessionGUID* second = SessionGUID::MakeNew();
    // The hashed text has no counter, so the same tick alone would give the first id again; a
    // repeat has to end up with a different value.
    EXPECT_NE(second, first);
    EXPECT_NE(SessionGUID::MakeNew(), second);
}

TEST_F(Identifiers, LocalTimeTicksIncludeTheZoneOffset) {
    // POSIX TZ offsets are what is added to local time to reach UTC, so east is negative.
    setenv("TZ", "XYZ-2", 1);  // two hours east of UTC
    tzset();
    EXPECT_EQ(DateTime::UtcNow().Ticks(), kTicks);
    EXPECT_EQ(DateTime::Now().Ticks(), kTicks + 2 * 3600 * DateTime::kTicksPerSecond);
    EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);
}

TEST_F(Identifiers, FromBytesReadsTheFirstSixteenBytes) {
    std::vector<std::uint8_t> bytes(20);
    // Bytes run from 1 to 20, so the text ending in 10 (hex for 16) shows that the last four are
    // ignored.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i + 1);
    ClientGUID* c = ClientGUID::FromBytes(bytes);
    EXPECT_EQ(c->ToString(), "0102030405060708090a0b0c0d0e0f10");
    EXPECT_EQ(c, GUIDS<ClientGUID>::Get(c->GetValues()));
    EXPECT_EQ(SessionGUID::FromBytes(bytes)->ToString(), c->ToString());
    // One byte short is already refused, rather than padded.
    EXPECT_THROW(ClientGUID::FromBytes(std::span(bytes).first(15)), std::out_of_range);
    EXPECT_THROW(SessionGUID::FromBytes(std::span(bytes).first(3)), std::out_of_range);
}

// The registry remembers its latest look-ups; what it forgets or re-keys
// must not be found there again.
TEST_F(Identifiers, LookUpsAfterAForgetOrAChangeOfValueFindWhatTheRegistryHolds) {
    const std::size_t before = GUID::RegisteredCount();
    {
        GUID::Tentative unkept;
        SessionGUID* made = GUIDS<SessionGUID>::Get(0x51, 0x52);
        // The repeated look-up makes this id a recent one, which the registry must drop when the
        // scope ends.
        EXPECT_EQ(GUIDS<SessionGUID>::Get(0x51, 0x52), made);
    }
    EXPECT_EQ(GUID::RegisteredCount(), before) << "the scope took its id back";
    SessionGUID* again = GUIDS<SessionGUID>::Get(0x51, 0x52);
    // The count is what tells a new registration from a stale hit, which would return an object
    // without adding one.
    EXPECT_EQ(GUID::RegisteredCount(), before + 1) << "made anew, not found among the forgotten";
    EXPECT_EQ(again->GetValues(), (GuidData{0x51, 0x52}));

    // Moved to another value: the old value names a new object, the new
    // value this one.
    ASSERT_TRUE(GUID::ChangeGUIDValues({0x51, 0x52}, {0x61, 0x62}, true));
    // The object keeps its identity through the change and is found under its new value.
    EXPECT_EQ(GUIDS<SessionGUID>::Get(0x61, 0x62), again);
    SessionGUID* old = GUIDS<SessionGUID>::Get(0x51, 0x52);
    EXPECT_NE(old, again);
    EXPECT_EQ(old->GetValues(), (GuidData{0x51, 0x52}));
}

}  // namespace
