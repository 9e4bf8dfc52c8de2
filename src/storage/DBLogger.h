#pragma once
// Copies the app's log into the Log table of "Zorvik.Log.db", so that the last
// days of logs survive on the device. Every log line, on whatever thread it is
// made, becomes a row written in order by the single ordered worker under the
// database's monitor. Rows older than 3 days go at each start; at most 2000
// messages per run are taken, then a stop row.
//
// The writer's state is per runtime and shared with the queued writes, so a
// write that runs late never touches a destroyed component; Database::Close
// stops and drains it before the databases close.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "foundation/Singleton.h"
#include "platform/engine/Debug.h"
#include "storage/Database.h"

namespace Zorvik {

class SQLiteDB;
class SQLiteQuery;

class DBLogger : public Singleton<DBLogger> {
public:
    static constexpr const char* DB_TABLE = "Log";
    static constexpr std::int32_t MAX_ENTRIES_PER_LAUNCH = 2000;

    struct Writer {
        Engine::Runtime* runtime = nullptr;
        // The log database being written. It changes only under the monitor
        // of the database it leaves (as the preferences' binding does).
        std::atomic<std::shared_ptr<SQLiteDB>> db;
        std::unique_ptr<SQLiteQuery> append;        // under db's monitor
        std::atomic<std::int32_t> entriesWritten{0};  // messages taken this run (written or not)
        std::atomic<bool> writtenTruncated{false};    // the stop row has been taken
        int listenerId = 0;               // engine log subscription, 0 when none
        std::mutex listenerLock;
        // Rows taken and not yet written, in the order they were taken;
        // whether a flush of them is queued on the single ordered worker;
        // whether writing has stopped (later rows are counted, not stored).
        struct Row {
            std::string message, level, when;
        };
        std::mutex pendingLock;
        std::deque<Row> rows;
        bool flushQueued = false;
        bool stopped = false;
        // Held by whoever writes rows (the worker, a caller while the pool is
        // gone, the final drain), so rows reach the table in order. Taken
        // before the log database's monitor.
        std::mutex writeLock;
    };

    // Per-runtime holder of the writer (a Runtime service).
    class State {
    public:
        explicit State(Engine::Runtime& runtime);
        ~State();
        std::shared_ptr<Writer> writer;
    };

    static void Prepare(const std::shared_ptr<SQLiteDB>& db);
    static bool Test(const std::shared_ptr<SQLiteDB>& db);
    // The engine's threaded log messages; any thread.
    static void OnLogMessage(std::string message, const std::optional<std::string>& stackTrace, Engine::LogType type);
    // "yyyy-MM-dd HH:mm:ss.ff" in local time; sorts in time order as text.
    static std::string FormatDate(std::chrono::system_clock::time_point time);
    static void Release();
    // Writes every row taken so far (on this thread when the worker has not
    // got to them), then stops storing rows. Called before the databases close.
    static void StopAndDrain();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnDatabaseOpened(const std::shared_ptr<Database::Opened>& opened);
    static void Append(const std::shared_ptr<Writer>& w, std::string message, std::string level, std::string when);
    // Writes queued rows, oldest first, until none is left or maxRows are
    // written; writeLock held.
    static void FlushLocked(Writer& w, std::size_t maxRows = SIZE_MAX);
    static void Flush(Writer& w);
    static void Write(Writer& w, std::string message, std::string level, const std::string& when);
    static void Subscribe(const std::shared_ptr<Writer>& w);
    static void Unsubscribe(Writer& w);
    static std::shared_ptr<Writer> Current();
    static std::chrono::system_clock::time_point Now();
    // The earliest date-time plus seconds, as FormatDate writes it.
    static std::string EarliestPlus(std::int32_t seconds);

    bool m_subscribedToHub = false;
};

}  // namespace Zorvik
