/*
 * Exercises the SQLite wrapper on real database files: settings, binding, typed reads, and the
 * lifetime of statements and connections. An open SQLiteQuery is listed in its database's
 * Queries() until it is released, by its own Release or by the closing of the database. Destroying
 * a query or database that is still open logs a warning, except while the app shuts down, and
 * several tests read the harness log to check this.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <stdexcept>

#include "startup/AppState.h"
#include "storage/SQLiteDB.h"
#include "storage/SQLiteQuery.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::SQLite;
using Zorvik::SQLiteDB;
using Zorvik::SQLiteQuery;

// Turns an exception into its message so that a test can compare the exact text. A call that does
// not throw yields "(no error)", which then shows up as a mismatch.
std::string ErrorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

// h is declared before db, so db is destroyed first, while the harness it logs to still exists.
class SQLiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.Open((h.dataPath() / "t.db").string());
        SQLiteQuery create(db, "CREATE TABLE T (a TEXT, b INTEGER)");
        create.Step();
        create.Release();
    }
    ZorvikTest::RuntimeHarness h;
    SQLiteDB db;
};

TEST_F(SQLiteTest, OpenAppliesTheThreeSettings) {
    SQLiteQuery mode(db, "PRAGMA journal_mode");
    ASSERT_TRUE(mode.Step());
    EXPECT_EQ(mode.GetString(0), "wal");
    // locking_mode and synchronous belong to the connection and not to the file, so they have to
    // be read through the same db that Open set up.
    SQLiteQuery locking(db, "PRAGMA locking_mode");
    ASSERT_TRUE(locking.Step());
    EXPECT_EQ(locking.GetString(0), "exclusive");
    SQLiteQuery sync(db, "PRAGMA synchronous");
    ASSERT_TRUE(sync.Step());
    EXPECT_EQ(sync.GetInteger(0), 1);  // NORMAL
}

TEST_F(SQLiteTest, ParameterCountIsEnforcedAndResetRestartsAtOne) {
    const std::string sql = "INSERT INTO T (a, b) VALUES (?, ?)";
    SQLiteQuery insert(db, sql);
    insert.Bind("x");
    // The refused Step leaves the first binding in place, so the next Bind fills parameter 2.
    EXPECT_EQ(ErrorOf([&] { insert.Step(); }), "Too few parameters to query " + sql);
    insert.Bind(std::int32_t{1});
    // The surplus Bind changes nothing either: the Step after it still inserts ("x", 1), as the
    // select below shows.
    EXPECT_EQ(ErrorOf([&] { insert.Bind(std::int64_t{2}); }), "Too many parameters to query " + sql);
    // An INSERT produces no row, so false here means finished and not failed.
    EXPECT_FALSE(insert.Step());

    insert.Reset();
    insert.Bind("y");
    // 2^40 does not fit in 32 bits, so this value proves that both Bind and GetLong carry 64.
    insert.Bind(std::int64_t{1} << 40);
    EXPECT_FALSE(insert.Step());

    SQLiteQuery select(db, "SELECT a, b FROM T ORDER BY b");
    ASSERT_TRUE(select.Step());
    EXPECT_EQ(select.GetString(0), "x");
    EXPECT_EQ(select.GetInteger(1), 1);
    ASSERT_TRUE(select.Step());
    EXPECT_EQ(select.GetString(0), "y");
    EXPECT_EQ(select.GetLong(1), std::int64_t{1} << 40);
    EXPECT_FALSE(select.Step());
}

TEST_F(SQLiteTest, NullsAndTypeCheckedGetters) {
    SQLiteQuery insert(db, "INSERT INTO T (a, b) VALUES (?, ?)");
    insert.Bind(nullptr);
    insert.Bind(std::int32_t{7});
    insert.Step();
    insert.Reset();
    // An empty optional and a null char pointer are bound as NULL, just like the nullptr above.
    insert.Bind(std::optional<std::string>{});
    insert.Bind(static_cast<const char*>(nullptr));
    insert.Step();

    SQLiteQuery select(db, "SELECT a, b FROM T ORDER BY rowid");
    ASSERT_TRUE(select.Step());
    EXPECT_TRUE(select.IsNULL(0));
    EXPECT_EQ(select.GetString(0), std::nullopt);
    // A NULL reads as 0 through the number getters, so only IsNULL can tell it from a stored zero.
    // GetString keeps the difference by returning nullopt.
    EXPECT_EQ(select.GetInteger(0), 0);
    EXPECT_EQ(select.GetLong(0), 0);
    // The type check applies to values that are not NULL: the stored 7 is refused, not converted
    // to "7".
    EXPECT_EQ(ErrorOf([&] { select.GetString(1); }), "Expected column 1 to be string but was SQLITE_INTEGER");
    ASSERT_TRUE(select.Step());
    EXPECT_TRUE(select.IsNULL(1));

    SQLiteQuery text(db, "SELECT 'abc', 2.5");
    ASSERT_TRUE(text.Step());
    EXPECT_EQ(ErrorOf([&] { text.GetInteger(0); }), "Expected column 0 to be int but was SQLITE_TEXT");
    EXPECT_EQ(ErrorOf([&] { text.GetLong(0); }), "Expected column 0 to be long but was SQLITE_TEXT");
    // The number getter accepts a float and cuts 2.5 down to 2, while GetString refuses the same
    // column.
    EXPECT_EQ(text.GetInteger(1), 2);
    EXPECT_EQ(ErrorOf([&] { text.GetString(1); }), "Expected column 1 to be string but was SQLITE_FLOAT");
}

TEST_F(SQLiteTest, ColumnsByNameAndOnlyTheFirstStatementRuns) {
    SQLiteQuery info(db, "PRAGMA table_info(T)");
    ASSERT_TRUE(info.Step());
    EXPECT_EQ(info.GetString("name"), "a");
    // Column names match without regard to case. An unknown name gives nullopt or -1 and does not
    // throw.
    EXPECT_EQ(info.GetString("NAME"), "a");
    EXPECT_EQ(info.GetString("nope"), std::nullopt);
    // table_info returns cid, name, type and so on, which puts type at index 2.
    EXPECT_EQ(info.GetColumn("type"), 2);
    EXPECT_EQ(info.GetColumn("nope"), -1);

    SQLiteQuery two(db, "INSERT INTO T (a) VALUES ('one'); INSERT INTO T (a) VALUES ('two')");
    two.Step();
    SQLiteQuery count(db, "SELECT COUNT(*) FROM T");
    ASSERT_TRUE(count.Step());
    EXPECT_EQ(count.GetInteger(0), 1);
}

TEST_F(SQLiteTest, TextIsBoundAsUtf8Bytes) {
    const std::string text = "gr\xC3\xBC\xC3\x9F dich \xF0\x9F\x98\x80";  // 7 + 4 + ... bytes, fewer characters
    // length() of a text counts characters, so the cast to BLOB is needed to count bytes. Here
    // that is 16 bytes for 11 characters.
    SQLiteQuery q(db, "SELECT ?, length(CAST(? AS BLOB)), length(?)");
    q.Bind(text);
    q.Bind(text);
    q.Bind(std::string(""));
    ASSERT_TRUE(q.Step());
    EXPECT_EQ(q.GetString(0), text);
    EXPECT_EQ(q.GetInteger(1), static_cast<int>(text.size()));
    EXPECT_EQ(q.GetInteger(2), 0);
    EXPECT_FALSE(q.IsNULL(2));  // an empty text is text, not NULL
}

TEST_F(SQLiteTest, ReleaseAndCloseLeaveNoLiveStatements) {
    auto a = std::make_unique<SQLiteQuery>(db, "SELECT 1");
    auto b = std::make_unique<SQLiteQuery>(db, "SELECT 2");
    EXPECT_EQ(db.Queries().size(), 2u);
    a->Release();
    // A second Release does nothing; the count below falls by one, not two.
    a->Release();
    EXPECT_TRUE(a->IsReleased());
    EXPECT_EQ(db.Queries().size(), 1u);
    auto c = std::make_unique<SQLiteQuery>(db, "SELECT 3");
    // Close releases the statements still open. b and c stay valid objects that merely report
    // being released.
    db.Close();
    EXPECT_FALSE(db.IsOpen());
    EXPECT_TRUE(b->IsReleased());
    EXPECT_TRUE(c->IsReleased());
    EXPECT_TRUE(db.Queries().empty());
    // A kept statement fails cleanly after the close.
    EXPECT_EQ(ErrorOf([&] { b->Step(); }), "SELECT 2 failed, error code 21");
}

TEST(SQLiteBinding, FailuresLeaveThingsClosedAndWarnOnLeaks) {
    ZorvikTest::RuntimeHarness h;
    const auto garbage = h.dataPath() / "garbage.db";
    {
        std::ofstream out(garbage, std::ios::binary);
        // 4096 times 'x' has no SQLite header. Open must throw and also leave db closed, because
        // the same object is opened again below.
        out << std::string(4096, 'x');
    }
    SQLiteDB db;
    EXPECT_ANY_THROW(db.Open(garbage.string()));
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(ErrorOf([&] { SQLiteQuery q(db, "SELECT 1"); }), "Error preparing query 'SELECT 1': SQLITE_MISUSE");

    db.Open((h.dataPath() / "ok.db").string());
    EXPECT_EQ(ErrorOf([&] { SQLiteQuery q(db, "SELEKT 1"); }), "Error preparing query 'SELEKT 1': SQLITE_ERROR");
    // A query whose constructor threw must not stay in the list, or Close would later meet a dead
    // entry.
    EXPECT_TRUE(db.Queries().empty());
    {
        // Leaves its scope without Release, which is what triggers the warning checked next.
        SQLiteQuery leaked(db, "SELECT 1");
    }
    h.ExpectLogged("Failed to Release query: SELECT 1", Engine::LogType::Warning);
    // Belongs to db and not to owner, so it has to survive the closing of the other database
    // below.
    auto kept = std::make_unique<SQLiteQuery>(db, "SELECT 4");
    {
        auto owner = std::make_unique<SQLiteDB>();
        owner->Open((h.dataPath() / "leak.db").string());
        auto q = std::make_unique<SQLiteQuery>(*owner, "SELECT 5");
        owner.reset();  // closes, releasing q; q outlives it safely
        h.ExpectLogged("Failed to Close DB: " + (h.dataPath() / "leak.db").string(), Engine::LogType::Warning);
        EXPECT_TRUE(q->IsReleased());
        q->Release();
    }
    kept->Release();
    db.Close();
}

TEST_F(SQLiteTest, WhileTheAppShutsDownResetTouchesNothingAndLeaksGoQuietly) {
    const std::string sql = "INSERT INTO T (a, b) VALUES (?, ?)";
    SQLiteQuery insert(db, sql);
    insert.Bind("x");
    insert.Bind(std::int32_t{1});
    // The statement has now run to its end, the state in which SQLite refuses new bindings until a
    // reset.
    EXPECT_FALSE(insert.Step());
    Zorvik::AppState::SetShuttingDown(true);

    // The statement is not reset: it keeps its finished state, so a new bind
    // is refused by SQLite (which a native reset would have allowed).
    insert.Reset();
    EXPECT_EQ(ErrorOf([&] { insert.Bind("y"); }), "Couldn't set parameter 1 to 'y' in " + sql);
    insert.Release();

    // Drops earlier messages so that the final check sees only what the leaks below log.
    h.ClearLog();
    {
        SQLiteQuery leaked(db, "SELECT 1");
        auto owner = std::make_unique<SQLiteDB>();
        owner->Open((h.dataPath() / "leak.db").string());
        SQLiteQuery alsoLeaked(*owner, "SELECT 2");
        // Destroys an open database that still has a live statement. The statement is released as
        // usual, but neither leak may warn now.
        owner.reset();
        EXPECT_TRUE(alsoLeaked.IsReleased());
    }
    EXPECT_TRUE(h.Messages(Engine::LogType::Warning).empty()) << ::testing::PrintToString(h.Messages());
}

TEST(SQLiteBinding, DescribesCodesAndTypes) {
    // A code without a name falls back to its number, and the wording differs between codes and
    // types.
    EXPECT_EQ(SQLite::DescribeCode(9), "Error code 9");
    EXPECT_EQ(SQLite::DescribeCode(21), "SQLITE_MISUSE");
    EXPECT_EQ(SQLite::DescribeCode(101), "SQLITE_DONE");
    EXPECT_EQ(SQLite::DescribeType(3), "SQLITE_TEXT");
    EXPECT_EQ(SQLite::DescribeType(7), "Unknown type 7");
}

}  // namespace
