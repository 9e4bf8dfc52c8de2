// The remote debug log against the backend stand-in: what is queued while
// the backend cannot be reached, the batches once it can, the back-off after
// a failed post and the drop of a refused one, lines from another thread,
// and a destroyed logger.

#include "devtools/DebugLogger.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "backend/BackendTestApp.h"
#include "backend/ErrorReporter.h"
#include "backend/ServerStatus.h"
#include "backend/ServerTime.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "standin/BackendStandIn.h"
#include "standin/StandInReports.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::DebugLogger;

std::string Line(int i) { return "debug line " + std::to_string(i); }

class DebugLog : public ::testing::Test {
protected:
    void SetUp() override {
        logger = Engine::GameObject::Create("DebugLogger")->AddComponent<DebugLogger>();
        backend.Start();
    }
    // The backend's managers, an account and the online monitor's first answer.
    void GoOnline() {
        objects = ZorvikTest::AddBackend(backend.URL());
        ASSERT_TRUE(h.RunUntil([] { return Zorvik::Server::ready(); }, 3000));
    }
    std::vector<nlohmann::json> Batches() { return backend.Area<ZorvikTest::StandInReports>().DebugLogBatches(); }
    // Every message posted so far, in order.
    std::vector<std::string> Posted() {
        std::vector<std::string> out;
        for (const auto& batch : Batches())
            for (const auto& line : batch) out.push_back(line["message"].get<std::string>());
        return out;
    }
    bool WasPosted(const std::string& message) {
        const auto all = Posted();
        return std::find(all.begin(), all.end(), message) != all.end();
    }
    std::size_t Posts() { return backend.Count("POST", DebugLogger::kPath); }

    ZorvikTest::BackendStandIn backend;
    ZorvikTest::RuntimeHarness h;
    ZorvikTest::BackendObjects objects;
    DebugLogger* logger = nullptr;
};

TEST_F(DebugLog, LinesQueuedOfflineGoAsThirtyAndTheMarkerInBatchesOfTenOldestFirst) {
    for (int i = 0; i < 45; ++i) Engine::Debug::Log(Line(i));
    const auto queued = logger->Queued();
    ASSERT_EQ(queued.size(), DebugLogger::MAX_BUFFER + 1);
    EXPECT_EQ(queued[0].message, Line(0));
    EXPECT_EQ(queued[29].message, Line(29));
    EXPECT_EQ(queued[30].message, DebugLogger::kLostMarker);
    EXPECT_EQ(queued[0].timestamp, Zorvik::ServerTime::NowLocalUnixTimeMs());

    // With the marker last, what the backend's start logs is dropped: the queue stands.
    GoOnline();
    EXPECT_EQ(logger->Queued().size(), DebugLogger::MAX_BUFFER + 1);
    EXPECT_EQ(Posts(), 0u);
    logger->StartSending();
    ASSERT_TRUE(h.RunUntil([&] { return Batches().size() >= 4; }, 600));
    const auto batches = Batches();
    for (int b = 0; b < 3; ++b) {
        ASSERT_EQ(batches[static_cast<std::size_t>(b)].size(), DebugLogger::MAX_SEND) << "batch " << b;
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(batches[static_cast<std::size_t>(b)][static_cast<std::size_t>(i)]["message"], Line(10 * b + i));
    }
    EXPECT_EQ(batches[3][0]["message"], DebugLogger::kLostMarker);
    for (int i = 30; i < 45; ++i) EXPECT_FALSE(WasPosted(Line(i))) << Line(i);
    const auto& first = batches[0][0];
    EXPECT_EQ(first.size(), 2u);
    EXPECT_TRUE(first["timestamp"].is_number_integer());
    for (const auto& r : backend.Requests())
        if (r.path == DebugLogger::kPath) {
            EXPECT_EQ(r.Header("Content-Type"), "application/json");
        }

    // An outage: the post that finds the backend gone keeps its line, nothing
    // goes while the monitor says offline, and the line goes once it is back.
    const auto port = backend.port();
    backend.Stop();
    Engine::Debug::Log("during the outage");
    ASSERT_TRUE(h.RunUntil([] { return !Zorvik::ServerStatus::Online(); }));
    const std::size_t tried = Posts();
    h.StepSeconds(3);
    EXPECT_EQ(Posts(), tried);
    backend.Start(port);
    ASSERT_TRUE(h.RunUntil([&] { return WasPosted("during the outage"); }, 2400));
}

TEST_F(DebugLog, AWarningCarriesItsKindAndTheTidiedTraceAPlainLineItsTextOnly) {
    logger->QueueMessage("plain", "ignored trace", Engine::LogType::Log);
    logger->QueueMessage("careful", "at Foo.c__Iterator0A.MoveNext ()", Engine::LogType::Warning);
    const auto queued = logger->Queued();
    ASSERT_GE(queued.size(), 2u);
    EXPECT_EQ(queued[queued.size() - 2].message, "plain");
    EXPECT_EQ(queued.back().message,
              "Warning: careful\n\n" + Zorvik::ErrorReporter::TidyStacktrace("at Foo.c__Iterator0A.MoveNext ()"));
}

TEST_F(DebugLog, AFailedBatchGoesAgainAfterItsBackOffARefusedOneIsDroppedWithOneLine) {
    GoOnline();
    logger->StartSending();
    h.StepFrames(5);
    ASSERT_TRUE(h.RunUntil([&] { return logger->Queued().empty(); }));

    backend.Script("POST", DebugLogger::kPath, {.status = 500});
    const std::size_t before = Posts();
    Engine::Debug::Log("retried line");
    ASSERT_TRUE(h.RunUntil([&] { return Posts() == before + 1; }));
    // Sent again only once the first back-off (1 s) has passed.
    h.StepSeconds(0.9);
    EXPECT_EQ(Posts(), before + 1);
    ASSERT_TRUE(h.RunUntil([&] { return WasPosted("retried line"); }, 120));
    EXPECT_EQ(Posts(), before + 2);

    backend.Script("POST", DebugLogger::kPath, {.status = 400});
    Engine::Debug::Log("refused line");
    ASSERT_TRUE(h.RunUntil([&] { return h.LogContains("DebugLogger: the backend refused 1 log lines (status 400); they are dropped"); }));
    Engine::Debug::Log("next line");
    ASSERT_TRUE(h.RunUntil([&] { return WasPosted("next line"); }));
    EXPECT_FALSE(WasPosted("refused line"));
    EXPECT_EQ(h.LogCount("DebugLogger: the backend refused 1 log lines (status 400); they are dropped"), 1);
}

TEST_F(DebugLog, LinesLoggedOnAnotherThreadArrive) {
    GoOnline();
    logger->StartSending();
    std::thread worker = h.runtime().StartThread("log worker", [] {
        for (int i = 0; i < 3; ++i) Engine::Debug::Log("from a worker " + std::to_string(i));
    });
    worker.join();
    ASSERT_TRUE(h.RunUntil([&] { return WasPosted("from a worker 2"); }));
    const auto all = Posted();
    const auto at = std::find(all.begin(), all.end(), "from a worker 0");
    ASSERT_NE(at, all.end());
    EXPECT_EQ(*(at + 1), "from a worker 1");
}

TEST_F(DebugLog, ADestroyedLoggerTakesNoMoreLines) {
    GoOnline();
    logger->StartSending();
    ASSERT_TRUE(h.RunUntil([&] { return logger->Queued().empty(); }));
    Engine::Object::Destroy(logger->gameObject());
    h.StepFrames(2);
    std::thread worker = h.runtime().StartThread("log worker", [] { Engine::Debug::Log("after the end, elsewhere"); });
    worker.join();
    Engine::Debug::Log("after the end");
    h.StepSeconds(2);
    EXPECT_FALSE(WasPosted("after the end"));
    EXPECT_FALSE(WasPosted("after the end, elsewhere"));
    EXPECT_FALSE(DebugLogger::exists());
}

}  // namespace
