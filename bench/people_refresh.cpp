// People::RefreshStatus as the connections screen's refresh timer runs it:
// 200 sessions the registry knows, 8 members each, all heard a moment ago,
// and 1,000 records in the table (the members among them). Report the time
// per refresh as a share of a 16.7 ms frame (the "frame_share" counter).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchRuntime.h"
#include "foundation/DateTime.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/SessionGUID.h"
#include "people/People.h"

namespace {

constexpr int kSessions = 200;
constexpr int kMembers = 8;
constexpr int kRecords = 1000;
constexpr double kFrame_s = 1.0 / 60.0;

void BM_PeopleRefreshStatus(benchmark::State& state) {
    ZorvikBench::BenchRuntime rt("zorvik-bench-people");
    Zorvik::People model;
    int account = 0;
    const auto id = [](int n) { return "ACC" + std::to_string(10000 + n); };
    for (int s = 0; s < kSessions; ++s) {
        auto session = std::make_shared<Zorvik::NetSession>();
        session->info.m_sessionID = Zorvik::SessionGUID::MakeNew();
        session->info.m_isAcceptingJoins = true;
        for (int m = 0; m < kMembers; ++m) {
            Zorvik::NetSession::MemberInfo member;
            member.m_accountID = id(account++);
            member.m_clientID = Zorvik::ClientGUID::MakeNew("bench-" + std::to_string(account));
            member.m_clientIndex = m;
            member.m_displayName = "Member " + std::to_string(account);
            session->info.m_members.push_back(member);
        }
        Zorvik::NetSessions::AddSession(session);
        session->m_lastReceiveTime = Zorvik::DateTime::Now();
    }
    for (int r = 0; r < kRecords; ++r) {
        auto p = std::make_shared<Zorvik::Person>();
        p->accountID = id(r);
        p->name = "Person " + std::to_string(r);
        model.AddPerson(p->accountID, p);
    }
    for (auto _ : state) model.RefreshStatus();
    state.counters["frame_share"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrame_s,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PeopleRefreshStatus)->Unit(benchmark::kMicrosecond);

}  // namespace
