#pragma once
// Owns the app's three local databases in the persistent data folder:
// preferences "Zorvik.Profile.db", log "Zorvik.Log.db", cache "Zorvik.Cache.db".
// When it wakes it opens them in a task: each is checked (main table, SQLite's
// quick check, its owner's write-read test) up to three times 0.1 s apart; one
// that cannot pass is deleted with its "-journal", "-wal" and "-shm" files and
// rebuilt from its template. Then it binds the preferences, runs the one-time
// split and the OnReady actions, and publishes Database::Opened on the hub
// (Database::OpenFailed otherwise). The databases close at teardown and quit.
//
// A database file is never replaced or deleted without its companion files:
// a stale "-wal" beside a different database would be replayed into it.
//
// The menus and the UI sit above storage: the system menu installs the way
// to hide and show its ball (SetMenuBallSource) and the notification queue
// the way to tell the user that the preferences were reset
// (SetNotificationSource), each when it wakes. The file cache, above it too,
// installs the write-read test of the cache database (SetCacheTest) and
// tells when its chunk folders had to be made (SetCachedFilesAreMissing).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/LocalizedStrings.h"
#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {

class SQLiteDB;
class SQLiteQuery;

class Database : public Singleton<Database> {
public:
    static constexpr const char* NEW_PREFS = "Zorvik.Profile";
    static constexpr const char* OLD_PREFS = "Tarnwell.QVL";
    static constexpr std::int64_t MAX_LOG_SIZE = 1048576;

    struct NamedDB {
        explicit NamedDB(std::string file) : filename(std::move(file)) {}
        // Closes its database (a failure is logged, not raised); keeps db.
        void Close();
        std::string filename;
        std::shared_ptr<SQLiteDB> db;
    };

    // Published on the hub once all three are open.
    struct Opened {
        std::shared_ptr<SQLiteDB> prefs, log, cache;
    };
    struct OpenFailed {};

    using Test = std::function<bool(const std::shared_ptr<SQLiteDB>&)>;

    // Per-runtime state that other threads read (the log writer asks whether
    // the databases are open) and the OnReady actions.
    class Shared {
    public:
        explicit Shared(Engine::Runtime&) {}
        std::atomic<bool> opened{false};
        std::mutex readyLock;
        enum class Phase { Before, Opening, Opened, Failed } phase = Phase::Before;
        std::vector<std::function<void()>> onReady;
        // Installed by the system menu and the notification queue (main thread only).
        std::function<bool(bool hidden)> menuBall;
        std::function<bool(LocalizedStrings message)> notify;
        // Installed by the file cache (main thread only).
        Test cacheTest;
        std::atomic<bool> cachedFilesAreMissing{false};
    };

    // Hides or shows the system menu's ball; false when there is no system menu.
    static void SetMenuBallSource(std::function<bool(bool hidden)> source);
    // Shows a notification; false when there is no notification queue.
    static void SetNotificationSource(std::function<bool(LocalizedStrings message)> source);
    // The cache database's own write-read test, after its quick check; none
    // passes every database that has its table.
    static void SetCacheTest(Test test);
    // Whether the chunk folders had to be made; read once before the cache
    // database is opened (a cache index without its chunks goes).
    static bool CachedFilesAreMissing();
    static void SetCachedFilesAreMissing(bool missing);

    static std::string GetFilename(std::string_view base);
    static std::string GetPrefsFilename() { return GetFilename(NEW_PREFS); }
    static std::string GetLogFilename() { return GetFilename("Zorvik.Log"); }
    static std::string GetCacheFilename() { return GetFilename("Zorvik.Cache"); }
    // The template a database file is made from (by its file name).
    static std::string TemplateFor(const std::string& path);

    void Close();
    bool HasOpened() const;
    bool IsBroken() const { return !HasOpened(); }
    // Any thread: whether this runtime's three databases are open.
    static bool OpenNow();

    std::shared_ptr<SQLiteDB> GetCacheDB() const;
    // The open cache database of the running instance; throws
    // std::runtime_error("Database not opened") when there is none.
    static std::shared_ptr<SQLiteDB> RequireCacheDB();
    std::shared_ptr<SQLiteDB> GetPrefsDB() const;
    std::shared_ptr<SQLiteDB> GetLogDB() const;

    // Runs action on the main thread once the databases have opened, before
    // Database::Opened is published; at once when they already have. After a
    // failed opening it is dropped with a warning.
    static void OnReady(std::function<void()> action);

    static void Release(std::unique_ptr<SQLiteQuery>& cell);
    static bool TableExists(SQLiteDB& db, std::string_view table);
    static void DropTableIfExists(SQLiteDB& db, std::string_view table);
    static bool TableHasColumn(SQLiteDB& db, std::string_view table, std::string_view column);
    // A copy of a template in the temporary folder, opened.
    static std::shared_ptr<SQLiteDB> CreateTempDB(const std::string& templateName);

    // path, then path + "-journal", "-wal" and "-shm".
    static void DeleteWithCompanions(const std::string& path);
    static void DeleteIfExists(const std::string& path);

    Engine::Coroutine CreateDatabase(std::string path);
    // The same at once (for tools that run off the frame loop); false when
    // no template could be read or written.
    // templateName empty: the template for path's file name.
    static bool CreateDatabaseNow(const std::string& path, const std::string& templateName = {});

protected:
    void Wake() override;
    void Teardown() override;
    void OnApplicationQuit() override;

private:
    Engine::Coroutine OpenDB();
    Engine::Coroutine MaintainDatabase(std::shared_ptr<NamedDB> named, std::string table, Test test, bool tellUser,
                                       std::int64_t sizeLimit);
    Engine::Coroutine TestDatabase(std::shared_ptr<NamedDB> named, std::string table, Test test);
    static bool CopyOldPrefs(const std::string& from, const std::string& to);
    static bool CacheTest(const std::shared_ptr<SQLiteDB>& db);
    static Shared& State();

    mutable std::mutex m_recordsLock;  // the records are read from other threads through HasOpened
    std::shared_ptr<NamedDB> prefs, log, cache;
};

}  // namespace Zorvik
