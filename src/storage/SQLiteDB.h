#pragma once
// One open database file. Owns the statements prepared on it: closing it
// releases every one still prepared (their handles become null).
//
// The object is also its database's monitor: every user holds it (a
// recursive lock: std::lock_guard<SQLiteDB>) for the whole of a statement's
// use, reset to last column read, because the preferences and the log writer
// use the same database from different threads. Open, close, prepare and
// release take it themselves.

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/native/ZorvikNative.h"
#include "storage/SQLite.h"

namespace Zorvik {

class SQLiteQuery;

class SQLiteDB : public SQLite {
public:
    SQLiteDB();
    ~SQLiteDB();
    SQLiteDB(const SQLiteDB&) = delete;
    SQLiteDB& operator=(const SQLiteDB&) = delete;

    // Opens (creating when missing) with exclusive locking, WAL and normal
    // syncing. Throws on failure and leaves the object closed.
    void Open(const std::string& filename);
    // ":memory:" without the three settings.
    void OpenInMemory();
    // Releases every statement, then closes; never throws (logs a failed close).
    void Close();

    bool IsOpen() const noexcept { return pDB.load(std::memory_order_acquire) != nullptr; }
    ::sqlite3* GetAddress() const noexcept { return pDB.load(std::memory_order_acquire); }
    const std::string& GetFilename() const noexcept { return filename; }
    // Statements prepared and not yet released, in order of preparation.
    std::vector<SQLiteQuery*> Queries() const;

    // The monitor.
    void lock() { m_monitor.lock(); }
    void unlock() { m_monitor.unlock(); }
    bool try_lock() { return m_monitor.try_lock(); }

private:
    friend class SQLiteQuery;
    void Exec(const std::string& sql);

    std::atomic<::sqlite3*> pDB{nullptr};
    std::string filename;
    std::vector<SQLiteQuery*> queries;
    mutable std::recursive_mutex m_monitor;
};

}  // namespace Zorvik
