/*
 * Brings up three SQLite databases (preferences, log and cache) at start, repairs or recreates
 * them when needed, and closes them at the end. Wake starts the OpenDB coroutine, which runs
 * MaintainDatabase on one file after another; that creates or copies the file if it is missing and
 * has TestDatabase open and check it, leaving the open connection in the NamedDB record as the
 * sign of success. Only when all three records hold a connection is the per-runtime shared state
 * marked open, the queued OnReady actions run and Opened published. The records are guarded by
 * m_recordsLock, the phase and the queue by readyLock. Close stops the log writer before it takes
 * the records away and closes them.
 */
#include "storage/Database.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "foundation/Describe.h"
#include "foundation/ObjectSync.h"
#include "foundation/StrongRandom.h"
#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextAsset.h"
#include "storage/DBLogger.h"
#include "storage/DBPrefs.h"
#include "storage/DatabaseTemplate.h"
#include "storage/SQLiteDB.h"
#include "storage/SQLiteQuery.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Database, "Zorvik.Database");

namespace Zorvik {

namespace fs = std::filesystem;

namespace {

// The error_code overload does not throw: a path that cannot be examined counts as absent, and so
// does a directory.
bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string Lower(std::string s) {
    // The unsigned char parameter matters, because std::tolower is undefined for negative values,
    // which bytes above 127 would be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string FileNameOf(const std::string& path) { return fs::path(path).filename().string(); }

// The template's bytes: a file of the read-only asset folder, else its SQL.
std::optional<std::string> TemplateBytesNow(const std::string& templateName) {
    if (auto bytes = Engine::Resources::ReadStreamingAsset(templateName)) return bytes;
    return DatabaseTemplate::FromSql(templateName);
}

}  // namespace

Database::Shared& Database::State() { return Engine::Runtime::Get().Service<Shared>(); }

void Database::SetMenuBallSource(std::function<bool(bool hidden)> source) { State().menuBall = std::move(source); }

void Database::SetNotificationSource(std::function<bool(LocalizedStrings message)> source) {
    State().notify = std::move(source);
}

void Database::SetCacheTest(Test test) {
    // Removing looks the state up only: the cache may go while its runtime is torn down.
    if (!test) {
        if (auto* rt = Engine::Runtime::Current())
            if (auto* shared = rt->FindService<Shared>()) shared->cacheTest = nullptr;
        return;
    }
    State().cacheTest = std::move(test);
}

bool Database::CachedFilesAreMissing() { return State().cachedFilesAreMissing.load(); }

void Database::SetCachedFilesAreMissing(bool missing) { State().cachedFilesAreMissing.store(missing); }

std::string Database::GetFilename(std::string_view base) {
    return (fs::path(Engine::Application::persistentDataPath()) / (std::string(base) + ".db")).string();
}

// A file normally starts from the template of the same name; the new preferences file is the
// exception and starts from the old preferences' template.
std::string Database::TemplateFor(const std::string& path) {
    const std::string name = FileNameOf(path);
    if (name == std::string(NEW_PREFS) + ".db") return std::string(OLD_PREFS) + ".db";
    return name;
}

void Database::NamedDB::Close() {
    if (!db) return;
    // Errors are logged and swallowed here so that one failing close does not keep Close from
    // reaching the remaining databases.
    try {
        db->Close();
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("Error closing ") + filename + ": " + e.what());
    }
}

void Database::Wake() {
    Singleton<Database>::Wake();
    StartCoroutine(OpenDB());
}

void Database::Teardown() {
    Singleton<Database>::Teardown();
    // Close may already have run from OnApplicationQuit. That is fine for the records, which were
    // moved out then and are null now, so nothing is closed twice.
    Close();
}

void Database::OnApplicationQuit() { Close(); }

void Database::Close() {
    // The log writer drains and stops first, while the databases still count
    // as open (it stores rows only then): every row taken so far is written,
    // and no row write is left to step a statement that the close finalises.
    DBLogger::StopAndDrain();
    State().opened.store(false, std::memory_order_release);
    std::shared_ptr<NamedDB> p, l, c;
    {
        // Moving the records out under the lock makes the getters return null from here on; the
        // closes themselves run after the lock is released, so no getter has to wait for them.
        std::lock_guard lock(m_recordsLock);
        p = std::move(prefs);
        l = std::move(log);
        c = std::move(cache);
    }
    for (auto* named : {&p, &l, &c})
        if (*named) (*named)->Close();
}

bool Database::HasOpened() const {
    std::lock_guard lock(m_recordsLock);
    return prefs && log && cache && prefs->db && log->db && cache->db;
}

bool Database::OpenNow() {
    // Only looks things up, creating neither a runtime nor the state, so it can be asked during
    // start or teardown and answers false. The acquire load pairs with the release store in
    // OpenDB.
    auto* rt = Engine::Runtime::Current();
    if (!rt) return false;
    auto* shared = rt->FindService<Shared>();
    return shared && shared->opened.load(std::memory_order_acquire);
}

std::shared_ptr<SQLiteDB> Database::GetCacheDB() const {
    std::lock_guard lock(m_recordsLock);
    return cache ? cache->db : nullptr;
}

std::shared_ptr<SQLiteDB> Database::RequireCacheDB() {
    Database* database = exists() ? instance() : nullptr;
    std::shared_ptr<SQLiteDB> db = database ? database->GetCacheDB() : nullptr;
    if (!db) throw std::runtime_error("Database not opened");
    return db;
}

std::shared_ptr<SQLiteDB> Database::GetPrefsDB() const {
    std::lock_guard lock(m_recordsLock);
    return prefs ? prefs->db : nullptr;
}

std::shared_ptr<SQLiteDB> Database::GetLogDB() const {
    std::lock_guard lock(m_recordsLock);
    return log ? log->db : nullptr;
}

// The phase decides what happens to the action: before or during opening it is queued for OpenDB,
// after a failure it is dropped with a warning, and once opened it runs at once on the calling
// thread.
void Database::OnReady(std::function<void()> action) {
    Shared& s = State();
    {
        std::lock_guard lock(s.readyLock);
        if (s.phase == Shared::Phase::Before || s.phase == Shared::Phase::Opening) {
            s.onReady.push_back(std::move(action));
            return;
        }
        if (s.phase == Shared::Phase::Failed) {
            Engine::Debug::LogWarning("Database.OnReady: the databases did not open; action dropped");
            return;
        }
    }
    // Runs after readyLock has been released, so the action can call OnReady itself without
    // deadlocking.
    try {
        action();
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

void Database::Release(std::unique_ptr<SQLiteQuery>& cell) {
    if (cell) {
        try {
            cell->Release();
        } catch (const std::exception& e) {
            Engine::Debug::LogWarning(std::string("Error releasing query: ") + e.what());
        }
    }
    // The cell is emptied even when releasing threw, so callers can count on it being null
    // afterwards.
    cell.reset();
}

bool Database::TableExists(SQLiteDB& db, std::string_view table) {
    std::lock_guard lock(db);
    SQLiteQuery q(db, "PRAGMA table_info(" + std::string(table) + ")");
    const bool exists = q.Step();
    q.Release();
    return exists;
}

void Database::DropTableIfExists(SQLiteDB& db, std::string_view table) {
    // Held across the check and the drop so they act as one step. TableExists locks the same
    // database again, so the monitor has to be re-entrant.
    std::lock_guard lock(db);
    if (!TableExists(db, table)) return;
    SQLiteQuery q(db, "DROP TABLE `" + std::string(table) + "`");
    q.Exec();
    q.Release();
}

// Compares names exactly, including case, although SQLite itself ignores case in column names.
bool Database::TableHasColumn(SQLiteDB& db, std::string_view table, std::string_view column) {
    std::lock_guard lock(db);
    SQLiteQuery q(db, "PRAGMA table_info(" + std::string(table) + ")");
    bool found = false;
    while (!found && q.Step()) found = q.GetString("name") == std::string(column);
    q.Release();
    return found;
}

std::shared_ptr<SQLiteDB> Database::CreateTempDB(const std::string& templateName) {
    const fs::path folder = Engine::Application::temporaryCachePath();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        Engine::Debug::Log("Had to recreate directory: " + folder.string());
    }
    // The random part keeps temp databases made from the same template apart. It also means the
    // template cannot be derived from the file name, which is why it is passed on explicitly.
    const std::string path = (folder / ("temp_" + StrongRandom::GetAlphaNumeric(8) + "_" + templateName)).string();
    Engine::Debug::Log("Creating temp database: " + path);
    if (!CreateDatabaseNow(path, templateName)) throw std::runtime_error("Cannot create " + path + " from " + templateName);
    auto db = std::make_shared<SQLiteDB>();
    db->Open(path);
    return db;
}

bool Database::CreateDatabaseNow(const std::string& path, const std::string& templateName) {
    const auto bytes = TemplateBytesNow(templateName.empty() ? TemplateFor(path) : templateName);
    // Returns before anything is deleted, so a missing template leaves an existing file as it was.
    if (!bytes) return false;
    DeleteWithCompanions(path);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    out.close();
    // The stream keeps any failure of opening, writing or closing, so this one test covers all
    // three.
    return static_cast<bool>(out);
}

void Database::DeleteIfExists(const std::string& path) {
    if (!FileExists(path)) return;
    Engine::Debug::Log("Deleting " + path);
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) Engine::Debug::LogWarning("Failed to delete " + path + ": " + ec.message());
}

void Database::DeleteWithCompanions(const std::string& path) {
    DeleteIfExists(path);
    DeleteIfExists(path + "-journal");
    DeleteIfExists(path + "-wal");
    DeleteIfExists(path + "-shm");
}

// Reports no result: the caller finds out from the test that follows. The path is taken by value
// because the coroutine frame must own it across the wait.
Engine::Coroutine Database::CreateDatabase(std::string path) {
    const std::string templateName = TemplateFor(path);
    Engine::Debug::Log("Copying default database: " + templateName + " to " + path);
    auto request = Engine::Resources::ReadStreamingAssetAsync(templateName);
    co_await request;
    std::optional<std::string> bytes;
    if (auto asset = request->assetAs<Engine::TextAsset>()) bytes = asset->text();
    if (!bytes) bytes = DatabaseTemplate::FromSql(templateName);
    // Without a template the current file stays in place, so even one that MaintainDatabase found
    // too large is then tested and used as it is.
    if (!bytes) co_return;
    Engine::Debug::Log("Number of bytes --- " + std::to_string(bytes->size()));
    // Companions of whatever was there before would be replayed into the new file.
    DeleteWithCompanions(path);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    out.close();
    if (!out) Engine::Debug::LogWarning("Failed to create database: cannot write " + path);
}

bool Database::CopyOldPrefs(const std::string& from, const std::string& to) {
    // Through SQLite, so that whatever the old database still holds in its
    // WAL lands in the copy.
    SQLiteDB old;
    old.Open(from);
    try {
        // VACUUM INTO refuses a target that already has content, so the caller must clear the
        // destination first.
        SQLiteQuery copy(old, "VACUUM INTO ?");
        copy.Exec(to);
        copy.Release();
    } catch (...) {
        // Closes the source before passing the error on; MaintainDatabase catches it and falls
        // back to the template.
        old.Close();
        throw;
    }
    old.Close();
    return FileExists(to);
}

bool Database::CacheTest(const std::shared_ptr<SQLiteDB>& db) {
    const Test& test = State().cacheTest;
    // With no test registered the cache only has to pass the general checks.
    return !test || test(db);
}

// Makes up to three attempts, waiting 0.1 seconds after each failed one. The outcome is left in
// named->db: an open, checked connection on success, null after the third failure.
Engine::Coroutine Database::TestDatabase(std::shared_ptr<NamedDB> named, std::string table, Test test) {
    // Refers into the record, which the by-value shared_ptr keeps alive while the coroutine is
    // suspended.
    const std::string& path = named->filename;
    for (int attempt = 0; attempt < 3; ++attempt) {
        bool ok = false;
        try {
            named->db = std::make_shared<SQLiteDB>();
            named->db->Open(path);
            if (!TableExists(*named->db, table)) {
                Engine::Debug::Log("Error testing " + path + ": table " + table + " does not exist.");
            } else {
                std::optional<std::string> result;
                {
                    std::lock_guard lock(*named->db);
                    // Asks for at most one problem report; a sound database answers with the
                    // single row "ok".
                    SQLiteQuery check(*named->db, "PRAGMA quick_check(1)");
                    if (check.Step()) result = check.GetString(0);
                    check.Release();
                }
                if (Lower(result.value_or("")) != "ok") {
                    Engine::Debug::Log("Error testing " + path + ": " + result.value_or(""));
                } else {
                    // The caller's own test runs last, when the table is known to exist and the
                    // file has passed the quick check.
                    ok = !test || test(named->db);
                }
            }
        } catch (const std::exception& e) {
            Engine::Debug::Log("Error opening " + path + ": " + e.what());
        }
        if (ok) {
            Engine::Debug::Log("Checked " + path + ": OK");
            co_return;
        }
        if (named->db) {
            try {
                named->db->Close();
            } catch (const std::exception& e) {
                Engine::Debug::Log(std::string("Error closing DB: ") + e.what());
            }
        }
        // A failed attempt must not leave a connection behind, because MaintainDatabase and
        // HasOpened take a non-null db as success.
        named->db.reset();
        co_await Engine::WaitForSecondsRealtime(0.1);
    }
}

Engine::Coroutine Database::MaintainDatabase(std::shared_ptr<NamedDB> named, std::string table, Test test,
                                             bool tellUser, std::int64_t sizeLimit) {
    const std::string path = named->filename;
    Engine::Debug::Log("Maintaining " + FileNameOf(path));
    if (FileExists(path)) {
        std::error_code ec;
        const auto size = static_cast<std::int64_t>(fs::file_size(path, ec));
        // A limit below 1 switches the check off, as for the cache and preferences. A size that
        // cannot be read also skips it, so the file is not thrown away on a failed query.
        if (sizeLimit >= 1 && !ec && size > sizeLimit) {
            Engine::Debug::LogWarning(path + " is too large (" + Describe::Bytes(size) + "), deleting");
            co_await CreateDatabase(path);
        }
    } else {
        bool copied = false;
        if (FileNameOf(path) == std::string(NEW_PREFS) + ".db") {
            const std::string old = GetFilename(OLD_PREFS);
            if (FileExists(old)) {
                Engine::Debug::Log("Copying " + old + " to " + path);
                try {
                    // Clears journal files left without their database, and gives VACUUM INTO the
                    // absent target it needs.
                    DeleteWithCompanions(path);
                    copied = CopyOldPrefs(old, path);
                    if (!copied) throw std::runtime_error("no copy was made");
                } catch (const std::exception& e) {
                    Engine::Debug::LogError(std::string("Copying old prefs DB failed: ") + e.what());
                    // Removes whatever a failed copy left behind; copied is still false, so the
                    // file is then made from the template below.
                    DeleteWithCompanions(path);
                }
            } else {
                Engine::Debug::Log(old + " does not exist");
            }
        }
        if (!copied) co_await CreateDatabase(path);
    }
    co_await TestDatabase(named, table, test);
    if (named->db) co_return;

    // Last resort: the existing file failed all its attempts, so its content is given up for a
    // fresh template.
    DeleteWithCompanions(path);
    co_await CreateDatabase(path);
    // The new file is tested without the caller's own test, so the table and the quick check alone
    // decide.
    co_await TestDatabase(named, table, nullptr);
    if (!named->db) {
        Engine::Debug::LogError("Fatal: " + path + " could not be created");
    } else if (tellUser) {
        if (const auto& notify = State().notify) notify(LocalizedStrings::Onboarding_DatabaseCorruptReset);
    }
}

Engine::Coroutine Database::OpenDB() {
    Shared& shared = State();
    Engine::Debug::Log("Database storage is " + Engine::Application::persistentDataPath());
    {
        std::lock_guard lock(shared.readyLock);
        shared.phase = Shared::Phase::Opening;
    }
    co_await Engine::WaitForEndOfFrame();
    co_await Engine::WaitForEndOfFrame();
    // Remembers whether the call reported true, so that the closing call with false is made only
    // in that case.
    const bool hidBall = shared.menuBall && shared.menuBall(true);

    const std::string cachePath = GetCacheFilename();
    if (CachedFilesAreMissing() && FileExists(cachePath)) {
        Engine::Debug::LogWarning("CACHE Folder not present, deleting cache db");
        DeleteWithCompanions(cachePath);
    }

    auto p = std::make_shared<NamedDB>(GetPrefsFilename());
    auto l = std::make_shared<NamedDB>(GetLogFilename());
    auto c = std::make_shared<NamedDB>(cachePath);
    {
        std::lock_guard lock(m_recordsLock);
        prefs = p;
        log = l;
        cache = c;
    }
    co_await MaintainDatabase(l, "Log", &DBLogger::Test, false, MAX_LOG_SIZE);
    co_await MaintainDatabase(c, "Files", &Database::CacheTest, false, 0);
    co_await MaintainDatabase(p, "Prefs", &DBPrefs::Test, true, 0);

    // One database that could not be opened fails the whole start: waiting actions are discarded,
    // and later OnReady calls are refused because of the Failed phase.
    if (!HasOpened()) {
        {
            std::lock_guard lock(shared.readyLock);
            shared.phase = Shared::Phase::Failed;
            shared.onReady.clear();
        }
        ObjectSync::Publish(OpenFailed{});
        co_return;
    }

    // Usually returns early because DBPrefs::Test has already bound this database. It is needed
    // after a reset, when the new file was checked without that test and is not bound yet.
    DBPrefs::SetDB(p->db);
    // Runs once per preferences file: removes the tables that have databases of their own, then
    // records it. The mark is written after the drops, so an interrupted run repeats them,
    // skipping tables already gone.
    if (DBPrefs::GetInt("Split", 0) == 0) {
        for (const char* table : {"Log", "Files", "Chunks"}) DropTableIfExists(*p->db, table);
        DBPrefs::SetString("Split", "1");
    }
    if (hidBall && shared.menuBall) shared.menuBall(false);
    // Open before the line is logged: the log worker drops rows while it is not.
    shared.opened.store(true, std::memory_order_release);
    Engine::Debug::Log("Database Opened");

    for (;;) {
        std::vector<std::function<void()>> actions;
        {
            std::lock_guard lock(shared.readyLock);
            if (shared.onReady.empty()) {
                shared.phase = Shared::Phase::Opened;
                break;
            }
            // The batch is taken out under the lock and run without it, so an action may call
            // OnReady; what it adds waits for the next pass. The phase turns to Opened only when
            // the queue is seen empty under that same lock, so no action is left behind.
            actions.swap(shared.onReady);
        }
        for (auto& action : actions) {
            try {
                action();
            } catch (const std::exception& e) {
                Engine::Debug::LogException(e);
            }
        }
    }
    // Comes after the queue has been emptied, so subscribers to Opened run later than the actions
    // that waited in OnReady.
    ObjectSync::Publish(Opened{p->db, l->db, c->db});
}

}  // namespace Zorvik
