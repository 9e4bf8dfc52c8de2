/*
 * Opens and closes one database connection and keeps the list of statements prepared on it.
 * Queries add themselves to that list when prepared and remove themselves on release, and Close
 * releases the rest before closing the handle. The recursive monitor guards all of this, so Open
 * can call Close and Exec while already holding it.
 */
#include "storage/SQLiteDB.h"

#include <stdexcept>

#include "platform/engine/Debug.h"
#include "storage/NativeSqlite.h"
#include "storage/SQLiteQuery.h"

namespace Zorvik {

SQLiteDB::SQLiteDB() = default;

SQLiteDB::~SQLiteDB() {
    if (IsOpen()) {
        if (!ShuttingDown()) Engine::Debug::LogWarning("Failed to Close DB: " + filename);
        Close();
    }
}

// Runs one statement for a single step and ignores any row it returns. If it throws, the query's
// destructor does the release.
void SQLiteDB::Exec(const std::string& sql) {
    SQLiteQuery q(*this, sql);
    q.Exec();
    q.Release();
}

void SQLiteDB::Open(const std::string& name) {
    std::lock_guard lock(m_monitor);
    if (verbose) Engine::Debug::Log("SQLiteDB.Open(" + name + ")");
    if (IsOpen()) Close();
    ::sqlite3* handle = nullptr;
    const int rc = NativeSqlite::sqlite3_open(name.c_str(), &handle);
    if (rc != 0) {
        // SQLite hands out a handle even when opening fails.
        if (handle) NativeSqlite::sqlite3_close(handle);
        throw std::runtime_error(DescribeCode(rc));
    }
    pDB.store(handle, std::memory_order_release);
    filename = name;
    try {
        // Comes before WAL mode: with exclusive locking already set, SQLite needs no shared-memory
        // index for the log.
        Exec("PRAGMA locking_mode = EXCLUSIVE");
        Exec("PRAGMA journal_mode = WAL");
        Exec("PRAGMA synchronous = NORMAL");
    } catch (...) {
        // The handle is already stored, so it has to be closed here to leave IsOpen false when the
        // error reaches the caller.
        Close();
        throw;
    }
}

void SQLiteDB::OpenInMemory() {
    std::lock_guard lock(m_monitor);
    if (IsOpen()) Close();
    ::sqlite3* handle = nullptr;
    const int rc = NativeSqlite::sqlite3_open(":memory:", &handle);
    if (rc != 0) {
        if (handle) NativeSqlite::sqlite3_close(handle);
        throw std::runtime_error(DescribeCode(rc));
    }
    pDB.store(handle, std::memory_order_release);
    filename = ":memory:";
}

void SQLiteDB::Close() {
    // Under the monitor: a writer on another thread is never between a step
    // and its column reads while the statements are finalised.
    std::lock_guard lock(m_monitor);
    // Release erases from queries, which would upset a loop running over the list itself.
    const std::vector<SQLiteQuery*> copy = queries;  // each release removes itself
    for (SQLiteQuery* q : copy) q->Release();
    queries.clear();
    if (verbose) Engine::Debug::Log("SQLiteDB.Close(" + filename + ")");
    ::sqlite3* handle = pDB.exchange(nullptr, std::memory_order_acq_rel);
    if (!handle) return;
    // Must follow the releases: sqlite3_close refuses with SQLITE_BUSY while a prepared statement
    // is left.
    const int rc = NativeSqlite::sqlite3_close(handle);
    if (rc != 0) Engine::Debug::LogWarning("Closing " + filename + " failed: " + DescribeCode(rc));
}

std::vector<SQLiteQuery*> SQLiteDB::Queries() const {
    std::lock_guard lock(m_monitor);
    return queries;
}

}  // namespace Zorvik
