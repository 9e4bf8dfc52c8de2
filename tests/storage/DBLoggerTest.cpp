/*
 * Runs the log writer against real database files and reads the Log table back to see which
 * messages were stored, in what order, and with which level and date. Start builds the components
 * with or without the worker pool, and Rows waits for queued writes before it queries, so a test
 * can log and then read at once. What ends up in the table depends on when a message arrives
 * relative to the opening and closing of the databases, so the tests arrange those steps in a
 * deliberate order.
 */
#include "storage/DBLogger.h"

#include <gtest/gtest.h>

#include <future>
#include <latch>
#include <optional>
#include <regex>
#include <thread>

#include "StorageTestUtil.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/ObjectSync.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "startup/AppState.h"
#include "foundation/BuildInfo.h"
#include "storage/Database.h"
#include "storage/SQLiteDB.h"
#include "storage/SQLiteQuery.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::Database;
using Zorvik::DBLogger;
namespace fs = std::filesystem;

// One record of the Log table as text. The readers turn a NULL column into an empty string.
struct Row {
    std::string message, level, when;
};

class DBLoggerTest : public ::testing::Test {
protected:
    // The app's log set-up: worker pool (optional), databases and logger.
    void Start(bool withPool) {
        go = Engine::GameObject::Create("System");
        if (withPool) {
            go->AddComponent<Zorvik::BackgroundTasks>();
            h.StepFrames(1);  // the pool starts in its Start
        }
        // Added before Database, so the logger is already in place when the opening writes its own
        // log lines.
        go->AddComponent<DBLogger>();
        database = go->AddComponent<Database>();
        // Opening is not finished when AddComponent returns; frames are run until the Opened
        // object has been published.
        h.RunUntil([] { return Zorvik::ObjectSync::Get<Database::Opened>() != nullptr; });
    }
    // Every write queued so far has run.
    void AwaitWrites() {
        // Without a pool there is no queue to wait for.
        if (!Engine::Runtime::Get().FindService<Zorvik::BackgroundTasks::Pool>()) return;
        // The marker task goes to the same single worker as the writes, and that worker keeps
        // order, so once it runs all earlier writes have run. The latch is shared so that it lives
        // until both sides are done with it.
        auto done = std::make_shared<std::latch>(1);
        Zorvik::BackgroundTasks::EnqueueSingleThredead([done] { done->count_down(); });
        done->wait();
    }
    std::vector<Row> Rows() {
        AwaitWrites();
        auto db = database->GetLogDB();
        std::lock_guard lock(*db);
        // rowid follows the order of insertion, which the order tests rely on; dates could tie
        // within a hundredth of a second.
        Zorvik::SQLiteQuery q(*db, "SELECT `Message`, `Level`, `When` FROM Log ORDER BY rowid");
        std::vector<Row> rows;
        while (q.Step()) rows.push_back({q.GetString(0).value_or(""), q.GetString(1).value_or(""), q.GetString(2).value_or("")});
        // The statement is given up while the database lock is still held.
        q.Release();
        return rows;
    }
    static bool Has(const std::vector<Row>& rows, const std::string& message) {
        return std::any_of(rows.begin(), rows.end(), [&](const Row& r) { return r.message == message; });
    }

    ZorvikTest::RuntimeHarness h;
    // go and database point to objects that live in the harness's runtime. Once go is destroyed,
    // its component database must not be used either.
    Engine::GameObject* go = nullptr;
    Database* database = nullptr;
};

TEST_F(DBLoggerTest, RowsKeepTheOrderMessagesWereLoggedInFromEveryThread) {
    Start(true);
    constexpr int kThreads = 4, kEach = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.push_back(h.runtime().StartThread("logger", [t] {
            for (int k = 0; k < kEach; ++k) Engine::Debug::Log("t" + std::to_string(t) + " " + std::to_string(k));
        }));
    for (auto& th : threads) th.join();
    const auto rows = Rows();
    std::vector<int> next(kThreads, 0);
    int seen = 0;
    for (const auto& r : rows) {
        int t = 0, k = 0;
        // Rows from the start-up have other texts and do not match the pattern, so they are
        // skipped.
        if (std::sscanf(r.message.c_str(), "t%d %d", &t, &k) != 2) continue;
        // Each thread's own numbers must rise without a gap, while the threads may interleave
        // freely: t0 0, t1 0, t0 1 passes, but t0 1 before t0 0 fails.
        EXPECT_EQ(k, next[t]++) << r.message;
        EXPECT_EQ(r.level, "Log");
        ++seen;
    }
    EXPECT_EQ(seen, kThreads * kEach);
    EXPECT_TRUE(Has(rows, "---- Session Started ----") || !Has(rows, "TEST"));
    EXPECT_FALSE(Has(rows, "TEST"));  // the opening's check row is taken before the databases are open
    // The dates are compared as text, which works because FormatDate writes the largest unit first
    // with fixed widths.
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_LE(rows[i - 1].when, rows[i].when);
}

// The log worker writes a row only while the databases are open; the line
// that says they are is no exception, whenever the worker gets to it.
TEST_F(DBLoggerTest, TheOpeningsOwnLineIsInTheLogTable) {
    // Empty means the line was never logged, which is a different failure from its being logged
    // while the databases were closed.
    std::optional<bool> openWhenLogged;
    // Registered before Start so that it hears the opening, and removed right after because it
    // refers to a local variable.
    const int listener = h.runtime().Service<Engine::LogHub>().AddListener([&](const Engine::LogEntry& e) {
        if (e.message == "Database Opened") openWhenLogged = Database::OpenNow();
    });
    Start(true);
    h.runtime().Service<Engine::LogHub>().RemoveListener(listener);
    ASSERT_TRUE(openWhenLogged.has_value());
    EXPECT_TRUE(*openWhenLogged) << "logged while the worker would still drop it";
    EXPECT_TRUE(Has(Rows(), "Database Opened"));
}

TEST_F(DBLoggerTest, MessagesLevelsAndStackTraces) {
    Start(false);
    // An empty trace still gets the Stacktrace heading, whereas nullopt on the next line leaves
    // the message as it is.
    DBLogger::OnLogMessage("empty trace", std::string(), Engine::LogType::Log);
    DBLogger::OnLogMessage("no trace", std::nullopt, Engine::LogType::Assert);
    Engine::Debug::LogWarning("careful");
    Engine::Debug::LogError("broken");
    Engine::Debug::LogException(std::runtime_error("boom"));
    const auto rows = Rows();
    // Returns the first row whose message starts with prefix. If there is none, it records a
    // failure and returns an empty Row, so the remaining checks still run.
    auto find = [&](const std::string& prefix) {
        for (const auto& r : rows)
            if (r.message.rfind(prefix, 0) == 0) return r;
        ADD_FAILURE() << "no row " << prefix;
        return Row{};
    };
    EXPECT_EQ(find("empty trace").message, "empty trace\n\nStacktrace: ");
    EXPECT_EQ(find("no trace").message, "no trace");
    EXPECT_EQ(find("no trace").level, "Assert");
    EXPECT_EQ(find("careful").level, "Warning");
    EXPECT_EQ(find("broken").level, "Error");
    const Row ex = find("boom");
    EXPECT_EQ(ex.level, "Exception");
    EXPECT_EQ(ex.message.rfind("boom\n\nStacktrace: ", 0), 0u);
    EXPECT_GT(ex.message.size(), std::string("boom\n\nStacktrace: ").size());
    // The fraction of a second has exactly two digits.
    EXPECT_TRUE(std::regex_match(ex.when, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d\d)"))) << ex.when;
}

TEST_F(DBLoggerTest, TwoThousandMessagesPerRunThenAStopRow) {
    Start(false);
    // 100 more than the limit. Start-up rows may use up part of it, so the checks name only n0 as
    // stored and n2099 as dropped.
    for (int i = 0; i < 2100; ++i) Engine::Debug::Log("n" + std::to_string(i));
    const auto rows = Rows();
    ASSERT_FALSE(rows.empty());
    const Row& last = rows.back();
    EXPECT_EQ(last.message, "---- Logging Stopped ----\n2000 entries written");
    EXPECT_EQ(last.level, "Warning");
    // At most 2000 entries and the stop row itself.
    EXPECT_LE(rows.size(), 2001u);
    EXPECT_TRUE(Has(rows, "n0"));
    EXPECT_FALSE(Has(rows, "n2099"));
    Engine::Debug::Log("after the stop");
    EXPECT_EQ(Rows().size(), rows.size());
}

TEST_F(DBLoggerTest, RowsOlderThanThreeDaysGoAtTheStart) {
    const auto now = std::chrono::system_clock::now();
    // Pins the clock before Start, so the ages below are measured from the same moment the
    // clean-up uses.
    h.runtime().Service<Engine::TimeState>().SetWallClock(now);
    {
        // Puts a filled log file in place before the app opens it, and closes it again so that
        // Start finds it free.
        auto db = StorageTest::OpenFromTemplate("Zorvik.Log.db", Database::GetLogFilename());
        std::lock_guard lock(*db);
        Zorvik::SQLiteQuery q(*db, "INSERT INTO Log VALUES (?, 'Log', ?)");
        // 96 hours is four days, past the three-day limit; 48 hours is two days, within it.
        for (const auto& [message, age] : {std::pair{"four days", 96}, std::pair{"two days", 48}}) {
            // A statement that has been stepped must be reset before it is bound and run again.
            q.Reset();
            q.Bind(message);
            q.Bind(DBLogger::FormatDate(now - std::chrono::hours(age)));
            q.Step();
        }
        q.Release();
        db->Close();
    }
    Start(false);
    const auto rows = Rows();
    EXPECT_FALSE(Has(rows, "four days"));
    EXPECT_TRUE(Has(rows, "two days"));
}

TEST_F(DBLoggerTest, DatesSortAsText) {
    // The 1234 ms carry one second over and leave .234, shown as .23. Ten milliseconds more
    // changes the last digit, the smallest step the text can show; 30 hours more moves the date.
    const auto t0 = std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)) + std::chrono::milliseconds(1234);
    const std::string a = DBLogger::FormatDate(t0), b = DBLogger::FormatDate(t0 + std::chrono::milliseconds(10)),
                      c = DBLogger::FormatDate(t0 + std::chrono::hours(30));
    EXPECT_EQ(a.substr(a.size() - 3), ".23");
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
}

// Rows of the log file as it is on disk, once the app has closed it.
std::vector<Row> RowsOnDisk(const fs::path& file) {
    // Uses a connection of its own, so it sees what reached the file and not what the logger still
    // holds in memory.
    Zorvik::SQLiteDB db;
    db.Open(file.string());
    std::vector<Row> rows;
    {
        // The inner scope ends the lock and the query before the database is closed.
        std::lock_guard lock(db);
        Zorvik::SQLiteQuery q(db, "SELECT `Message`, `Level`, `When` FROM Log ORDER BY rowid");
        while (q.Step()) rows.push_back({q.GetString(0).value_or(""), q.GetString(1).value_or(""), q.GetString(2).value_or("")});
        q.Release();
    }
    db.Close();
    return rows;
}

TEST_F(DBLoggerTest, TheCloseWritesEveryRowTheWorkerLeftWhenThePoolWentFirst) {
    Start(true);
    // The single ordered worker is busy while the rows are taken, and the
    // pool quits before it gets to them, as at the app's quit.
    auto& pool = h.runtime().Service<Zorvik::BackgroundTasks::Pool>();
    // Holds the worker inside one task until release is set. The future is shared because the task
    // has to be copyable, which a plain future is not.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    Zorvik::BackgroundTasks::EnqueueSingleThredead([released] { released.wait(); });
    for (int i = 0; i < 50; ++i) Engine::Debug::Log("row " + std::to_string(i));
    // Shutdown gets its own thread because the worker is still blocked at this point, and this
    // thread has to stay free to release it. That happens only after quitting() turns true, so the
    // 50 rows are still queued when the pool stops.
    std::thread quit([&] { pool.Shutdown(); });
    while (!pool.quitting()) std::this_thread::yield();
    release.set_value();
    quit.join();

    const fs::path file = h.dataPath() / "Zorvik.Log.db";
    Engine::Object::DestroyImmediate(go);  // closes the databases
    go = nullptr;
    Engine::Debug::Log("after the close");
    // The late message is let through the filter on purpose: if it had been stored, the count
    // would be 51.
    std::vector<std::string> stored;
    for (const auto& r : RowsOnDisk(file))
        if (r.message.rfind("row ", 0) == 0 || r.message == "after the close") stored.push_back(r.message);
    ASSERT_EQ(stored.size(), 50u) << "every row taken before the close, in order, and none after it";
    for (int i = 0; i < 50; ++i) EXPECT_EQ(stored[static_cast<std::size_t>(i)], "row " + std::to_string(i));
    h.ExpectNoErrors();
}

TEST_F(DBLoggerTest, BindingToALogDatabaseTakesTheSessionStartAndTheBuild) {
    // Created before Start so that a build ID exists whenever the logger binds to a database.
    Engine::GameObject* build = Engine::GameObject::Create("Build");
    auto* info = build->AddComponent<Zorvik::BuildInfo>();
    Start(false);
    // Bound during the opening check, the two rows came before the databases
    // were open and were not stored; a later bind, with them open, stores them.
    EXPECT_FALSE(Has(Rows(), "---- Session Started ----"));
    auto other = std::make_shared<Zorvik::SQLiteDB>();
    other->Open((h.dataPath() / "other.db").string());
    DBLogger::Prepare(other);
    std::vector<Row> rows;
    {
        std::lock_guard lock(*other);
        Zorvik::SQLiteQuery q(*other, "SELECT `Message`, `Level` FROM Log ORDER BY rowid");
        while (q.Step()) rows.push_back({q.GetString(0).value_or(""), q.GetString(1).value_or(""), ""});
        q.Release();
    }
    // A lower bound, since further messages may follow the two that the bind writes.
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0].message, "---- Session Started ----");
    EXPECT_EQ(rows[1].message, "Build: " + info->GetBuildID());
    EXPECT_EQ(rows[1].level, "Log");
    // Points the logger back at the app's own database before other is closed, so it is not left
    // bound to a closed one.
    DBLogger::Prepare(database->GetLogDB());
    other->Close();
}

TEST_F(DBLoggerTest, RowsLoggedWhileTheAppShutsDownAreStillStored) {
    Start(true);
    Engine::Debug::Log("before");
    // Three messages follow in a row so that the insert has to work repeatedly in this state, not
    // just the first time.
    Zorvik::AppState::SetShuttingDown(true);  // statements are no longer reset
    for (const char* m : {"quitting 1", "quitting 2", "quitting 3"}) Engine::Debug::Log(m);
    const auto rows = Rows();
    for (const char* m : {"before", "quitting 1", "quitting 2", "quitting 3"}) EXPECT_TRUE(Has(rows, m)) << m;
    h.ExpectNoErrors();
}

TEST_F(DBLoggerTest, ClosingWhileThreadsLogIsSafe) {
    Start(true);
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.push_back(h.runtime().StartThread("spam", [&stop] {
            for (int i = 0; !stop; ++i) Engine::Debug::Log("spam " + std::to_string(i % 100));
        }));
    h.StepFrames(2);
    // This shared pointer keeps the database object alive after go is gone, so IsOpen can still be
    // asked.
    auto log = database->GetLogDB();
    Engine::Object::DestroyImmediate(go);  // the databases close under the writers' feet
    EXPECT_FALSE(log->IsOpen());
    // The threads keep logging for two more frames, now against a closed database.
    h.StepFrames(2);
    stop = true;
    // The threads refer to the local stop flag, so they must end before this function returns.
    for (auto& th : threads) th.join();
    h.ExpectNoErrors();
}

}  // namespace
