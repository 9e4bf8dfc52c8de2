// Refused requests on the session routes are logged a line per caller per
// interval with a count, so that a flood of them leaves the log database's
// budget for the run (2000 rows) to the app's own lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/ServerUtils.h"
#include "filecache/FileChunkServer.h"
#include "filecache/FileMetadataServer.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/ObjectSync.h"
#include "platform/engine/GameObject.h"
#include "storage/DBLogger.h"
#include "storage/Database.h"
#include "storage/SQLiteDB.h"
#include "storage/SQLiteQuery.h"
#include "support/RuntimeHarness.h"

namespace {

using namespace Zorvik;

// Puts both session routes on one server object in a harness of their own. Requests are handed
// straight to a route's Dispatch with a made-up sender address, so no socket or real peer takes
// part.
class SessionRefusalLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.Build([&] {
            auto* server = Engine::GameObject::Create("HttpServer");
            chunks = server->AddComponent<FileChunkServer>();
            metadata = server->AddComponent<FileMetadataServer>();
        });
        // One frame lets the new components start before the first request reaches them.
        h.StepFrames(1);
    }
    // A request no session peer makes: without Authorization, or naming a
    // client that is no member.
    static HttpRequest Stranger(const std::string& from, bool withId) {
        HttpRequest r;
        r.method = "GET";
        r.path = "/file/abc/metadata";
        r.uri = "http://host" + r.path;
        r.remoteAddress = from;
        // The two variants are refused for different reasons: without the header the warning is
        // "HTTP request without Authorization", and with this well-formed id of sixteen equal
        // bytes, which no member has, it is "HTTP request by non-peer".
        if (withId) r.headers.Set("Authorization", "ClientGUID " + ServerUtils::ToBase64URL(std::vector<std::uint8_t>(16, 7)));
        return r;
    }
    // Returns the status the route answered with. The callback writes to a local, so this relies
    // on the refusal being given inside Dispatch; 0 means that no answer came.
    int Refuse(HttpRequestHandler& route, const HttpRequest& request) {
        int status = 0;
        route.Dispatch(request, [&](HttpResponse r) { status = r.status; });
        return status;
    }

    ZorvikTest::RuntimeHarness h;
    FileChunkServer* chunks = nullptr;
    FileMetadataServer* metadata = nullptr;
};

TEST_F(SessionRefusalLogTest, TwentyFiveHundredRefusedRequestsLeaveTheShutdownLinesInTheLog) {
    Database* database = nullptr;
    h.Build([&] {
        auto* system = Engine::GameObject::Create("System");
        system->AddComponent<BackgroundTasks>();
        system->AddComponent<DBLogger>();
        database = system->AddComponent<Database>();
    });
    ASSERT_TRUE(h.RunUntil([] { return ObjectSync::Get<Database::Opened>() != nullptr; }));
    constexpr int kFlood = 2500;
    // Keeps the flood larger than the log's row budget. With fewer requests the shutdown lines
    // would fit even if each refusal took a row, and the test would prove nothing.
    static_assert(kFlood > DBLogger::MAX_ENTRIES_PER_LAUNCH);
    const std::vector<std::string> callers = {"10.0.0.9", "10.0.0.10", "10.0.0.11", "10.0.0.12"};
    for (int i = 0; i < kFlood; ++i) {
        const std::string& from = callers[static_cast<std::size_t>(i) % callers.size()];
        // Every third request goes to the chunk route, the others to the metadata route. Three and
        // four share no factor, so each of the four callers reaches both routes. The cast gives
        // the two branches one common base type.
        ASSERT_EQ(Refuse(i % 3 ? static_cast<HttpRequestHandler&>(*metadata) : *chunks, Stranger(from, i % 2)), 401);
        // Five frames in all, after requests 500, 1000 and so on up to 2500.
        if (i % 500 == 499) h.StepFrames(1);
    }
    // The interval ends; the app shuts down.
    h.StepFrames(1, SessionRequestHandler::kRefusalInterval_s);
    Engine::Debug::Log("DETECTSHUTDOWN:gracefullShutdown ...");
    Engine::Debug::Log("DETECTSHUTDOWN:gracefullShutdown ... done");
    auto done = std::make_shared<std::latch>(1);
    // The ordered worker runs tasks in order, so once this last task has run, the work queued
    // there before it, such as log rows waiting to be written, is done and the rows can be read.
    BackgroundTasks::EnqueueSingleThredead([done] { done->count_down(); });
    done->wait();

    auto db = database->GetLogDB();
    ASSERT_TRUE(db);
    std::vector<std::string> rows;
    {
        // The lock on the connection is held for the whole query, and the query is released before
        // the lock is.
        std::lock_guard lock(*db);
        SQLiteQuery q(*db, "SELECT `Message` FROM Log ORDER BY rowid");
        while (q.Step()) rows.push_back(q.GetString(0).value_or(""));
        q.Release();
    }
    int refusalRows = 0;
    for (const std::string& m : rows)
        if (m.rfind("HTTP request", 0) == 0) ++refusalRows;
    // Per route, one line per caller and one with its count.
    EXPECT_LE(refusalRows, 2 * 2 * static_cast<int>(callers.size()));
    // The upper limit of 2 routes * 2 lines * 4 callers = 16 would also hold for a log without any
    // refusal, so at least one must be there.
    EXPECT_GT(refusalRows, 0);
    const auto first = std::find(rows.begin(), rows.end(), "DETECTSHUTDOWN:gracefullShutdown ...");
    ASSERT_NE(first, rows.end());
    // The search begins at the first shutdown line, so this checks their order as well as their
    // presence.
    EXPECT_NE(std::find(first, rows.end(), "DETECTSHUTDOWN:gracefullShutdown ... done"), rows.end());
}

// One line as a caller's refusals begin, one with the count when the
// interval is over; callers past the cap share one count.
TEST_F(SessionRefusalLogTest, EachCallersRefusalsAreOneLineAndACountPerInterval) {
    for (int i = 0; i < 10; ++i) Refuse(*metadata, Stranger("10.0.0.9", false));
    for (int i = 0; i < 3; ++i) Refuse(*metadata, Stranger("10.0.0.10", true));
    EXPECT_EQ(h.Messages(Engine::LogType::Warning),
              (std::vector<std::string>{"HTTP request without Authorization", "HTTP request by non-peer"}));
    h.ClearLog();
    h.StepFrames(1, SessionRequestHandler::kRefusalInterval_s / 2);
    // The eleventh refusal of this caller, with another reason than the first ten. It stays silent
    // because counting goes by caller and not by reason.
    Refuse(*metadata, Stranger("10.0.0.9", true));
    EXPECT_TRUE(h.Messages(Engine::LogType::Warning).empty());
    h.StepFrames(1, SessionRequestHandler::kRefusalInterval_s / 2);
    EXPECT_EQ(h.Messages(Engine::LogType::Warning),
              (std::vector<std::string>{"HTTP requests refused: 2 more from 10.0.0.10 in the last 60 s",
                                        "HTTP requests refused: 10 more from 10.0.0.9 in the last 60 s"}));
    h.ClearLog();
    // A new interval: the first refusal is a line again.
    Refuse(*metadata, Stranger("10.0.0.9", true));
    EXPECT_EQ(h.Messages(Engine::LogType::Warning), std::vector<std::string>{"HTTP request by non-peer"});
    // Ends the interval just begun, so that no caller is still being counted when the cap is
    // tried.
    h.StepFrames(1, SessionRequestHandler::kRefusalInterval_s);
    h.ClearLog();

    // Eight callers more than are tracked one by one. Two rounds give each tracked caller a line
    // and a count of 1, while the other eight make 8 * 2 = 16 refusals together: one line and a
    // count of 15.
    const int callers = static_cast<int>(SessionRequestHandler::kMaxRefusalCallers) + 8;
    for (int round = 0; round < 2; ++round)
        for (int c = 0; c < callers; ++c) Refuse(*metadata, Stranger("10.1.0." + std::to_string(c), false));
    EXPECT_EQ(h.LogCount("HTTP request without Authorization", Engine::LogType::Warning),
              static_cast<int>(SessionRequestHandler::kMaxRefusalCallers) + 1);
    h.ClearLog();
    h.StepFrames(1, SessionRequestHandler::kRefusalInterval_s);
    EXPECT_EQ(h.LogCount("HTTP requests refused: 1 more from 10.1.0.0 in the last 60 s"), 1);
    EXPECT_EQ(h.LogCount("HTTP requests refused: 15 more from other addresses in the last 60 s"), 1);
}

}  // namespace
