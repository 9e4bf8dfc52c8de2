// Cost of writing and reading the two messages every client sends on a
// timer: the presence record (every 1.93 s) and the session announce of a
// full four-member session, as typed values on a memory stream. Beside them,
// a plain copy of the same bytes: the floor a writer is measured against.
// Read is a fresh read into a new value, each dropped before the next comes
// (as a handled message is): its box is made out of the one the last value
// left. ReadWhileHeld keeps every value alive, so that each read makes its
// box anew (the allocations it then makes are BM_AllocationFloor's).
// ReadInto is the watcher's way: each record read over the one before it,
// which needs no allocation when little changed.

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/GUIDS.h"
#include "net/transport/ClientMessages.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/SessionMessages.h"
#include "platform/engine/Runtime.h"

namespace {

using namespace Zorvik;

struct Fixture {
    Fixture() : runtime(Options()), scope(runtime) {}
    static Engine::RuntimeOptions Options() {
        Engine::RuntimeOptions o;
        o.dataPath = std::filesystem::temp_directory_path() / "zorvik-bench-serialise";
        o.deviceDescription = "{}";
        return o;
    }
    Engine::Runtime runtime;
    Engine::RuntimeScope scope;
};

ClientGUID* Client(std::uint64_t n) { return GUIDS<ClientGUID>::Get(0x1000 + n, 0x2000 + n); }

Wire::NetClient::LiveClientUpdateV2 Presence() {
    Wire::NetClient::LiveClientUpdateV2 u;
    u.myAccountID = "5f0c2a6e9b1d4c7f8e3a2b1c";
    u.myDisplayName = "Ann Example";
    u.myProductVersion = "2.13.0";
    u.myCurrentSession = GUIDS<SessionGUID>::Get(0xAAAA, 0xBBBB);
    u.myCurrentSessionsHost = Client(0);
    u.sessionBeingJoined = GUIDS<SessionGUID>::GetNull();
    u.m_payload["OnlineState"] = true;
    u.m_payload["BusyState"] = false;
    u.m_payload["RandomMatch"] = true;
    u.m_payload["Spectate"] = std::int32_t{2};
    u.m_payload["IsSpectating"] = false;
    u.m_payload["IsPlayingRecording"] = false;
    u.m_payload["LastKnownPlatform"] = std::string("Google Cardboard");
    u.m_payload["fslp"] = std::int32_t{49152};
    return u;
}

Wire::NetSession::Info Announce() {
    Wire::NetSession::Info info;
    info.m_sessionID = GUIDS<SessionGUID>::Get(0xAAAA, 0xBBBB);
    info.m_sessionMemberCommsStream = GUIDS<StreamGUID>::Get(0xCCCC, 0xBBBB);
    info.m_sessionMinProductVersion = "2.3";
    info.m_sessionName = "Ann Example";
    info.m_isAcceptingJoins = true;
    info.m_lastAnnounce = DateTime(638400000000000000);
    info.m_nextAvailableClientIndex = 4;
    for (int i = 0; i < 4; ++i) {
        info.m_members.push_back({"5f0c2a6e9b1d4c7f8e3a2b1" + std::to_string(i), Client(static_cast<unsigned>(i)), i,
                                  "2.13.0", "Member " + std::to_string(i), i});
    }
    info.m_payload["Spectate"] = std::int32_t{2};
    info.m_payload["Spectators"] = std::int32_t{3};
    info.m_payload["HTime"] = DateTime(638400000000000000);
    info.extra.experienceID = "lobby-library";
    info.extra.OrginialSessionID = "qqq7u7vvvv-qqq7u7vvvvw";
    info.extra.sessionAgeMsec = 123456;
    return info;
}

template <class T>
void BM_Write(benchmark::State& state, T (*make)()) {
    Fixture f;
    const T value = make();
    MemoryStream s;
    for (auto _ : state) {
        s.Clear();
        NetSerialize::Serialize(s, value);
        benchmark::DoNotOptimize(s.GetBuffer().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.Length()));
    state.counters["bytes"] = static_cast<double>(s.Length());
}

template <class T>
void BM_Read(benchmark::State& state, T (*make)()) {
    Fixture f;
    MemoryStream s;
    NetSerialize::Serialize(s, make());
    for (auto _ : state) {
        s.SetPosition(0);
        NetValue v = NetSerialize::Deserialize(s);
        benchmark::DoNotOptimize(v.Raw());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.Length()));
}

// Fresh reads while every value read before is still held (let go of
// 1024 at a time, off the clock).
template <class T>
void BM_ReadWhileHeld(benchmark::State& state, T (*make)()) {
    Fixture f;
    MemoryStream s;
    NetSerialize::Serialize(s, make());
    std::vector<NetValue> held;
    held.reserve(1024);
    for (auto _ : state) {
        if (held.size() == 1024) {
            state.PauseTiming();
            held.clear();
            state.ResumeTiming();
        }
        s.SetPosition(0);
        held.push_back(NetSerialize::Deserialize(s));
        benchmark::DoNotOptimize(held.back().Raw());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.Length()));
}

// memcpy of the bytes the writer produces, between two buffers of their size.
template <class T>
void BM_Memcpy(benchmark::State& state, T (*make)()) {
    Fixture f;
    MemoryStream s;
    NetSerialize::Serialize(s, make());
    const std::vector<std::uint8_t> from = s.ToArray();
    std::vector<std::uint8_t> to(from.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(from.data());
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * from.size()));
    state.counters["bytes"] = static_cast<double>(from.size());
}

// The receive path: each record read into the one read before it, as a
// watcher keeps them.
template <class T>
void BM_ReadInto(benchmark::State& state, T (*make)()) {
    Fixture f;
    MemoryStream s;
    NetSerialize::Serialize(s, make());
    T into{};
    for (auto _ : state) {
        s.SetPosition(0);
        const bool read = NetSerialize::DeserializeInto(s, into);
        benchmark::DoNotOptimize(read);
        benchmark::DoNotOptimize(&into);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.Length()));
}

// The same with records that differ in every string and id, in turn: each
// read changes what the one before left.
Wire::NetClient::LiveClientUpdateV2 OtherPresence() {
    Wire::NetClient::LiveClientUpdateV2 u = Presence();
    u.myAccountID = "0d9e8f7a6b5c4d3e2f1a0b9c";
    u.myDisplayName = "Bo Example-Longer";
    u.myProductVersion = "2.14.1";
    u.myCurrentSession = GUIDS<SessionGUID>::Get(0xAAAC, 0xBBBD);
    u.myCurrentSessionsHost = Client(7);
    u.sessionBeingJoined = GUIDS<SessionGUID>::Get(0xAAAD, 0xBBBE);
    u.m_payload["OnlineState"] = false;
    u.m_payload["Spectate"] = std::int32_t{0};
    u.m_payload["LastKnownPlatform"] = std::string("Desktop (keyboard)");
    u.m_payload["fslp"] = std::int32_t{52000};
    return u;
}
void BM_ReadIntoChanging(benchmark::State& state) {
    Fixture f;
    MemoryStream a, b;
    NetSerialize::Serialize(a, Presence());
    NetSerialize::Serialize(b, OtherPresence());
    Wire::NetClient::LiveClientUpdateV2 into;
    bool flip = false;
    for (auto _ : state) {
        MemoryStream& s = flip ? b : a;
        flip = !flip;
        s.SetPosition(0);
        const bool read = NetSerialize::DeserializeInto(s, into);
        benchmark::DoNotOptimize(read);
        benchmark::DoNotOptimize(&into);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (a.Length() + b.Length()) / 2));
}

BENCHMARK_CAPTURE(BM_Memcpy, PresenceRecord, &Presence);
BENCHMARK_CAPTURE(BM_Write, PresenceRecord, &Presence);
BENCHMARK_CAPTURE(BM_Read, PresenceRecord, &Presence);
BENCHMARK_CAPTURE(BM_ReadWhileHeld, PresenceRecord, &Presence);
BENCHMARK_CAPTURE(BM_ReadInto, PresenceRecord, &Presence);
BENCHMARK(BM_ReadIntoChanging);
BENCHMARK_CAPTURE(BM_Memcpy, SessionAnnounce, &Announce);
BENCHMARK_CAPTURE(BM_Write, SessionAnnounce, &Announce);
BENCHMARK_CAPTURE(BM_Read, SessionAnnounce, &Announce);
BENCHMARK_CAPTURE(BM_ReadInto, SessionAnnounce, &Announce);

}  // namespace

namespace {

// The heap blocks a presence read makes when it cannot reuse a box and its
// value's end frees: the record's box, the dictionary's entries, the account
// id, two long keys and the long string value (its box and its text).
void BM_AllocationFloor(benchmark::State& state) {
    static constexpr std::size_t kSizes[] = {sizeof(Wire::NetClient::LiveClientUpdateV2) + 16,
                                             8 * sizeof(NetDictionary::value_type), 25, 19, 18, 48, 17};
    void* blocks[std::size(kSizes)];
    for (auto _ : state) {
        for (std::size_t i = 0; i < std::size(kSizes); ++i) {
            blocks[i] = ::operator new(kSizes[i]);
            benchmark::DoNotOptimize(blocks[i]);
        }
        for (std::size_t i = 0; i < std::size(kSizes); ++i) ::operator delete(blocks[i]);
    }
}
BENCHMARK(BM_AllocationFloor);

}  // namespace
