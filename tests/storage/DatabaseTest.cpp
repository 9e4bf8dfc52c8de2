#include "storage/Database.h"
#include "ResourcesDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <random>

#include "StorageTestUtil.h"
#include "filecache/FileCache.h"
#include "foundation/Describe.h"
#include "foundation/LocalString.h"
#include "foundation/ObjectSync.h"
#include "menus/SystemMenu.h"
#include "platform/engine/GameObject.h"
#include "storage/DBPrefs.h"
#include "storage/SQLiteQuery.h"
#include "support/RuntimeHarness.h"
#include "support/MenuBall.h"
#include "support/NotificationDriver.h"

namespace {

using Zorvik::Database;
using Zorvik::DBPrefs;
using Zorvik::ObjectSync;
using ZorvikTest::NotificationDriver;
using Zorvik::SystemMenu;
namespace fs = std::filesystem;

std::string ResetNotice() {
    return Zorvik::LocalString::Get(Zorvik::LocalizedStrings::Onboarding_DatabaseCorruptReset).value_or("");
}

// The system menu and the notification queue, as boot and pre-boot place them.
// The menu and the notices, as a user past onboarding has them (the ball may show).
void PlaceMenuAndQueue() {
    NotificationDriver::Add();
    NotificationDriver::Resume();
    ZorvikTest::AllowMenuBall();
}

void Exec(Zorvik::SQLiteDB& db, const std::string& sql) {
    std::lock_guard lock(db);
    Zorvik::SQLiteQuery q(db, sql);
    q.Step();
    q.Release();
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Copies a live database's file and its WAL while it is open, as a crash
// would leave them: committed rows that exist only in the WAL.
void CopyWithUncheckpointedWal(const fs::path& dir, const std::string& templateName, const std::string& sql,
                               const fs::path& to) {
    const fs::path scratch = dir / ("scratch-" + to.filename().string());
    auto db = StorageTest::OpenFromTemplate(templateName, scratch);
    Exec(*db, "PRAGMA wal_autocheckpoint = 0");
    Exec(*db, sql);
    fs::copy_file(scratch, to, fs::copy_options::overwrite_existing);
    fs::copy_file(scratch.string() + "-wal", to.string() + "-wal", fs::copy_options::overwrite_existing);
    db->Close();
}

class DatabaseTest : public ::testing::Test {
protected:
    explicit DatabaseTest(ZorvikTest::HarnessOptions options = {}) : h(std::move(options)) {}

    // Adds the component and steps until the opening has ended; true when
    // Database::Opened was published by this opening.
    bool Open() {
        const auto before = ObjectSync::Get<Database::Opened>();
        go = Engine::GameObject::Create("Database");
        database = go->AddComponent<Database>();
        h.RunUntil([&] {
            return ObjectSync::Get<Database::Opened>() != before || ObjectSync::Get<Database::OpenFailed>();
        });
        return ObjectSync::Get<Database::Opened>() != before;
    }
    void Restart() {
        Engine::Object::DestroyImmediate(go);
        h.ClearLog();
        ASSERT_TRUE(Open());
    }

    ZorvikTest::RuntimeHarness h;
    Engine::GameObject* go = nullptr;
    Database* database = nullptr;
};

TEST_F(DatabaseTest, FirstRunCreatesAllThreeFromTemplates) {
    ASSERT_TRUE(Open());
    EXPECT_TRUE(database->HasOpened());
    EXPECT_TRUE(Database::OpenNow());
    for (const auto* t : {"Zorvik.Log.db", "Zorvik.Cache.db"})
        h.ExpectLogged("Copying default database: " + std::string(t) + " to " +
                       (h.dataPath() / t).string());
    h.ExpectLogged("Copying default database: Tarnwell.QVL.db to " + Database::GetPrefsFilename());
    h.ExpectLoggedInOrder({"Maintaining Zorvik.Log.db", "Maintaining Zorvik.Cache.db", "Maintaining Zorvik.Profile.db",
                           "Database Opened"});
    h.ExpectLogged("Checked " + Database::GetPrefsFilename() + ": OK");
    h.ExpectNoErrors();

    const auto opened = ObjectSync::Get<Database::Opened>();
    EXPECT_EQ(opened->prefs, database->GetPrefsDB());
    EXPECT_EQ(opened->cache, database->GetCacheDB());
    EXPECT_EQ(DBPrefs::GetString("Split"), "1");
    EXPECT_EQ(StorageTest::Count(*opened->prefs, "SELECT COUNT(*) FROM Prefs"), 1);  // only the split marker
}

TEST_F(DatabaseTest, PreferencesSurviveARestart) {
    ASSERT_TRUE(Open());
    DBPrefs::SetString("account.id", "abc");
    DBPrefs::SetInt("Split", 1);
    Restart();
    EXPECT_EQ(DBPrefs::GetString("account.id"), "abc");
    h.ExpectNotLogged("Copying default database: Tarnwell.QVL.db to " + Database::GetPrefsFilename());
}

TEST_F(DatabaseTest, OlderPreferencesAreMigratedWithWhatTheirWalHolds) {
    // The old file's newest rows sit in its WAL: a copy of the ".db" alone
    // would lose them.
    const fs::path old = Database::GetFilename(Database::OLD_PREFS);
    CopyWithUncheckpointedWal(h.dataPath(), "Tarnwell.QVL.db",
                              "INSERT INTO Prefs VALUES ('account.id', 'kept'); CREATE TABLE Log (x); CREATE TABLE Files (y)",
                              old);
    ASSERT_TRUE(Open());
    h.ExpectLogged("Copying " + old.string() + " to " + Database::GetPrefsFilename());
    EXPECT_EQ(DBPrefs::GetString("account.id"), "kept");
    // The split dropped the tables that now live in their own databases.
    auto prefs = database->GetPrefsDB();
    EXPECT_FALSE(Database::TableExists(*prefs, "Log"));
    EXPECT_FALSE(Database::TableExists(*prefs, "Files"));
    EXPECT_EQ(DBPrefs::GetString("Split"), "1");
    // Not again on the next run.
    Exec(*prefs, "CREATE TABLE Log (x)");
    Restart();
    EXPECT_TRUE(Database::TableExists(*database->GetPrefsDB(), "Log"));
}

struct Damage {
    const char* name;
    void (*apply)(const fs::path& file, const fs::path& dir);
};

const Damage kDamages[] = {
    {"garbage",
     [](const fs::path& file, const fs::path&) {
         std::mt19937 rng(3);
         std::string bytes(8192, 0);
         for (auto& c : bytes) c = static_cast<char>(rng());
         WriteBytes(file, bytes);
     }},
    {"truncated",
     [](const fs::path& file, const fs::path&) {
         const auto size = fs::file_size(file);
         fs::resize_file(file, size / 2 + 7);
     }},
    {"header zeroed",
     [](const fs::path& file, const fs::path&) {
         std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
         f.write(std::string(100, '\0').data(), 100);
     }},
};

TEST_F(DatabaseTest, DamagedFilesAreRebuiltFromTheirTemplates) {
    PlaceMenuAndQueue();
    ASSERT_TRUE(Open());
    DBPrefs::SetString("lost", "soon");
    Engine::Object::DestroyImmediate(go);
    const std::string files[] = {Database::GetLogFilename(), Database::GetCacheFilename(), Database::GetPrefsFilename()};
    for (const auto& damage : kDamages) {
        for (const auto& file : files) {
            SCOPED_TRACE(std::string(damage.name) + " " + file);
            damage.apply(file, h.dataPath());
            h.ClearLog();
            const std::size_t noticesBefore = NotificationDriver::Shown().size();
            ASSERT_TRUE(Open());
            // Only the rebuilt preferences are the user's loss to be told of, once.
            std::vector<std::string> told = NotificationDriver::Shown();
            told.erase(told.begin(), told.begin() + static_cast<std::ptrdiff_t>(noticesBefore));
            EXPECT_EQ(told, file == Database::GetPrefsFilename() ? std::vector<std::string>{ResetNotice()}
                                                                 : std::vector<std::string>{});
            h.ExpectLoggedInOrder({"Maintaining " + fs::path(file).filename().string(), "Deleting " + file,
                                   "Copying default database: " + Database::TemplateFor(file) + " to " + file,
                                   "Checked " + file + ": OK", "Database Opened"});
            // Three failed checks before the rebuild.
            int failures = 0;
            for (const auto& m : h.Messages())
                if (m.rfind("Error opening " + file, 0) == 0 || m.rfind("Error testing " + file, 0) == 0) ++failures;
            EXPECT_EQ(failures, 3);
            EXPECT_EQ(StorageTest::QuickCheck(*database->GetPrefsDB()), "ok");
            Engine::Object::DestroyImmediate(go);
        }
    }
    ASSERT_TRUE(Open());
    EXPECT_EQ(DBPrefs::GetString("lost"), std::nullopt);  // the rebuilt preferences start empty
}

// A cache index that SQLite finds sound but whose chunk table the chunk store
// cannot use fails its check like a damaged file, and is rebuilt; a table from
// before chunk priorities is brought up to date instead and keeps its rows.
TEST_F(DatabaseTest, ACacheWhoseChunkTableLacksAColumnIsRebuilt) {
    const struct {
        const char* name;
        const char* chunks;
        bool rebuilt;
    } cases[] = {
        {"no LastAccessed", "CREATE TABLE Chunks (`Checksum` TEXT PRIMARY KEY, `Length` INTEGER, `Priority` INTEGER)",
         true},
        {"no Length", "CREATE TABLE Chunks (`Checksum` TEXT PRIMARY KEY, `LastAccessed` INTEGER, `Priority` INTEGER)",
         true},
        {"no Checksum", "CREATE TABLE Chunks (`Length` INTEGER, `LastAccessed` INTEGER, `Priority` INTEGER)", true},
        {"no Priority yet", "CREATE TABLE Chunks (`Checksum` TEXT PRIMARY KEY, `Length` INTEGER, `LastAccessed` INTEGER)",
         false},
    };
    // The chunk store's table test is the file cache's, as in the app.
    Engine::GameObject::Create("FileCache")->AddComponent<Zorvik::FileCache>();
    const std::string file = Database::GetCacheFilename();
    ASSERT_TRUE(Open());
    Engine::Object::DestroyImmediate(go);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Zorvik::SQLiteDB db;
            db.Open(file);
            Exec(db, "INSERT OR REPLACE INTO Files VALUES ('marker', '{}', 1, 1, 0)");
            Exec(db, "DROP TABLE Chunks");
            Exec(db, c.chunks);
            ASSERT_EQ(StorageTest::QuickCheck(db), "ok");
            db.Close();
        }
        h.ClearLog();
        ASSERT_TRUE(Open());
        if (c.rebuilt)
            h.ExpectLoggedInOrder({"Maintaining Zorvik.Cache.db", "Deleting " + file,
                                   "Copying default database: Zorvik.Cache.db to " + file, "Checked " + file + ": OK",
                                   "Database Opened"});
        else
            h.ExpectLoggedInOrder({"Maintaining Zorvik.Cache.db", "Checked " + file + ": OK", "Database Opened"});
        auto cache = database->GetCacheDB();
        EXPECT_EQ(StorageTest::Count(*cache, "SELECT COUNT(*) FROM Files WHERE `id` = 'marker'"), c.rebuilt ? 0 : 1);
        for (const char* column : {"Checksum", "Length", "LastAccessed", "Priority"})
            EXPECT_TRUE(Database::TableHasColumn(*cache, "Chunks", column)) << column;
        Engine::Object::DestroyImmediate(go);
    }
}

// A table SQLite finds sound but whose owner's write-read test fails (the
// test returns false) is no database to keep: it is rebuilt like a damaged file.
TEST_F(DatabaseTest, ADatabaseWhoseTableFailsItsWriteReadTestIsRebuilt) {
    const struct {
        const char* name;
        std::string file;
        const char* table;
        const char* lacking;  // the table made again without this column
        const char* create;
        const char* failure;  // the owner's error line
    } cases[] = {
        {"cache without Metadata", Database::GetCacheFilename(), "Files", "Metadata",
         "CREATE TABLE Files (`id` TEXT PRIMARY KEY NOT NULL, `Length` INTEGER NOT NULL, `LastAccessed` INTEGER NOT "
         "NULL, `Priority` INTEGER NOT NULL DEFAULT 0)",
         "Testing FileCache failed: "},
        {"prefs without Value", Database::GetPrefsFilename(), "Prefs", "Value",
         "CREATE TABLE Prefs (`Key` TEXT NOT NULL UNIQUE)", "Testing DBPrefs failed: "},
        {"log without When", Database::GetLogFilename(), "Log", "When", "CREATE TABLE Log (`Message` TEXT, `Level` TEXT)",
         "Testing DBLogger failed: "},
    };
    // The cache's table test is the file cache's, as in the app.
    Engine::GameObject::Create("FileCache")->AddComponent<Zorvik::FileCache>();
    ASSERT_TRUE(Open());
    Engine::Object::DestroyImmediate(go);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Zorvik::SQLiteDB db;
            db.Open(c.file);
            Exec(db, std::string("DROP TABLE ") + c.table);
            Exec(db, c.create);
            ASSERT_EQ(StorageTest::QuickCheck(db), "ok");
            db.Close();
        }
        h.ClearLog();
        ASSERT_TRUE(Open());
        bool failed = false;
        for (const auto& m : h.Messages()) failed = failed || m.rfind(c.failure, 0) == 0;
        EXPECT_TRUE(failed) << c.failure;
        h.ExpectLoggedInOrder({"Maintaining " + fs::path(c.file).filename().string(), "Deleting " + c.file,
                               "Copying default database: " + Database::TemplateFor(c.file) + " to " + c.file,
                               "Checked " + c.file + ": OK", "Database Opened"});
        const auto db = c.file == Database::GetCacheFilename() ? database->GetCacheDB()
                        : c.file == Database::GetPrefsFilename() ? database->GetPrefsDB()
                                                                 : database->GetLogDB();
        EXPECT_TRUE(Database::TableHasColumn(*db, c.table, c.lacking));
        Engine::Object::DestroyImmediate(go);
    }
}

// The menu ball is hidden from the start of the opening; a successful opening
// shows it again, a failed one leaves it hidden (see the broken-template test).
TEST_F(DatabaseTest, TheMenuBallIsHiddenWhileTheDatabasesOpen) {
    PlaceMenuAndQueue();
    go = Engine::GameObject::Create("Database");
    database = go->AddComponent<Database>();
    bool hiddenBeforeOpened = false;
    ASSERT_TRUE(h.RunUntil([&] {
        if (!ObjectSync::Get<Database::Opened>()) hiddenBeforeOpened = hiddenBeforeOpened || SystemMenu::IsHidden();
        return ObjectSync::Get<Database::Opened>() != nullptr;
    }));
    EXPECT_TRUE(hiddenBeforeOpened);
    EXPECT_FALSE(SystemMenu::IsHidden());
    EXPECT_TRUE(NotificationDriver::Shown().empty()) << "nothing was lost";
}

TEST_F(DatabaseTest, AStaleWalNeverReachesARebuiltDatabase) {
    // The chunk folders were lost, so the cache index goes; its WAL (holding
    // a row) must go with it, or SQLite would replay it into the new file.
    CopyWithUncheckpointedWal(h.dataPath(), "Zorvik.Cache.db",
                              "INSERT INTO Files VALUES ('stale', '{}', 1, 1, 0)", Database::GetCacheFilename());
    Zorvik::FileCache::SetCachedFilesAreMissing(true);
    ASSERT_TRUE(Open());
    h.ExpectLogged("CACHE Folder not present, deleting cache db", Engine::LogType::Warning);
    auto cache = database->GetCacheDB();
    EXPECT_EQ(StorageTest::Count(*cache, "SELECT COUNT(*) FROM Files"), 0);
    EXPECT_EQ(StorageTest::QuickCheck(*cache), "ok");
}

TEST_F(DatabaseTest, OversizeLogIsReplacedAndExactLimitKept) {
    const std::string log = Database::GetLogFilename();
    for (const auto& [size, kept] : {std::pair<std::uintmax_t, bool>{1048576, true}, {1048577, false}}) {
        SCOPED_TRACE(size);
        {
            auto db = StorageTest::OpenFromTemplate("Zorvik.Log.db", log);
            Exec(*db, "INSERT INTO Log VALUES ('sentinel', 'Log', '9999-01-01 00:00:00.00')");
            db->Close();
        }
        fs::resize_file(log, size);  // unused pages past the end are harmless
        h.ClearLog();
        ASSERT_TRUE(Open());
        const auto rows = StorageTest::Count(*database->GetLogDB(), "SELECT COUNT(*) FROM Log WHERE Message = 'sentinel'");
        EXPECT_EQ(rows, kept ? 1 : 0);
        const std::string warning = log + " is too large (" + Zorvik::Describe::Bytes(1048577) + "), deleting";
        EXPECT_EQ(h.LogContains(warning, Engine::LogType::Warning), !kept);
        Engine::Object::DestroyImmediate(go);
        fs::remove(log);
    }
}

TEST_F(DatabaseTest, ReadyActionsRunOnceInOrderBeforeOpenedIsPublished) {
    std::vector<std::string> order;
    Database::OnReady([&] { order.push_back(ObjectSync::Get<Database::Opened>() ? "late" : "first"); });
    Database::OnReady([&] { throw std::runtime_error("action failed"); });
    Database::OnReady([&] { order.push_back(DBPrefs::ready() ? "third" : "unbound"); });
    ASSERT_TRUE(Open());
    EXPECT_EQ(order, (std::vector<std::string>{"first", "third"}));
    h.ExpectLogged("action failed", Engine::LogType::Exception);
    // Registered after the opening: runs at once.
    Database::OnReady([&] { order.push_back("after"); });
    EXPECT_EQ(order.back(), "after");
    h.StepFrames(3);
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(DatabaseTest, ClosingLeavesNothingOpen) {
    ASSERT_TRUE(Open());
    auto prefs = database->GetPrefsDB();
    Engine::Object::DestroyImmediate(go);
    EXPECT_FALSE(prefs->IsOpen());
    EXPECT_FALSE(Database::OpenNow());
    // The binding stays; its statements went with the database.
    EXPECT_ANY_THROW(DBPrefs::SetString("after", "close"));
}

TEST_F(DatabaseTest, TableHelpers) {
    ASSERT_TRUE(Open());
    auto cache = database->GetCacheDB();
    EXPECT_TRUE(Database::TableExists(*cache, "Chunks"));
    EXPECT_TRUE(Database::TableHasColumn(*cache, "Chunks", "Priority"));
    EXPECT_FALSE(Database::TableHasColumn(*cache, "Chunks", "priority"));
    Database::DropTableIfExists(*cache, "Chunks");
    Database::DropTableIfExists(*cache, "Chunks");
    EXPECT_FALSE(Database::TableExists(*cache, "Chunks"));

    auto temp = Database::CreateTempDB("Zorvik.Log.db");
    EXPECT_TRUE(Database::TableExists(*temp, "Log"));
    EXPECT_EQ(fs::path(temp->GetFilename()).filename().string().rfind("temp_", 0), 0u);
    temp->Close();
}

// A preferences template that is not SQL: the rebuild cannot help.
class DatabaseBrokenTemplateTest : public DatabaseTest {
protected:
    static fs::path Dir() { return fs::temp_directory_path() / ("zorvik-broken-resources-" + std::to_string(::getpid())); }
    static void SetUpTestSuite() {
        fs::remove_all(Dir());
        fs::copy(ZORVIK_RESOURCES_DIR, Dir(), fs::copy_options::recursive);
        WriteBytes(Dir() / "db" / "Tarnwell.QVL.sql", "THIS IS NOT SQL");
    }
    static void TearDownTestSuite() { fs::remove_all(Dir()); }
    static ZorvikTest::HarnessOptions Options() {
        ZorvikTest::HarnessOptions o;
        o.resourcesPath = Dir();
        return o;
    }
    DatabaseBrokenTemplateTest() : DatabaseTest(Options()) {}
};

TEST_F(DatabaseBrokenTemplateTest, AFatalDatabaseFailsTheOpening) {
    PlaceMenuAndQueue();
    EXPECT_FALSE(Open());
    EXPECT_TRUE(SystemMenu::IsHidden()) << "a failed opening leaves the ball hidden";
    EXPECT_TRUE(NotificationDriver::Shown().empty()) << "no reset to tell of";
    h.ExpectLogged("Fatal: " + Database::GetPrefsFilename() + " could not be created", Engine::LogType::Error);
    EXPECT_TRUE(ObjectSync::Get<Database::OpenFailed>());
    EXPECT_FALSE(database->HasOpened());
    EXPECT_TRUE(database->GetLogDB()->IsOpen());  // those that opened stay open
    EXPECT_FALSE(DBPrefs::ready());
}

}  // namespace
