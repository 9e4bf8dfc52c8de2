/*
 * Writes the app's log lines to a table in the log database. Lines from the log hub reach Append,
 * which queues them under pendingLock; Flush, on the single ordered worker or else on the calling
 * thread, takes them out one by one and Write inserts them. Prepare binds a database and
 * StopAndDrain empties the queue before a close. The shared Writer holds the queue, the kept
 * insert statement and the flags. Locks are taken in the order writeLock, database, pendingLock;
 * keep to it, or a logging thread and a writer can deadlock.
 */
#include "storage/DBLogger.h"

#include <ctime>
#include <utility>

#include "foundation/BackgroundTasks.h"
#include "foundation/ObjectSync.h"
#include "foundation/StrongRandom.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "foundation/BuildInfo.h"
#include "storage/SQLiteDB.h"
#include "storage/SQLiteQuery.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::DBLogger, "Zorvik.DBLogger");

namespace Zorvik {

namespace {
// The writer whose rows this thread is writing, if any: a line logged while
// writing joins the queue instead of writing itself in the middle.
thread_local const DBLogger::Writer* t_writing = nullptr;
}  // namespace

DBLogger::State::State(Engine::Runtime& runtime) : writer(std::make_shared<Writer>()) { writer->runtime = &runtime; }

DBLogger::State::~State() { Unsubscribe(*writer); }

std::shared_ptr<DBLogger::Writer> DBLogger::Current() { return Engine::Runtime::Get().Service<State>().writer; }

std::chrono::system_clock::time_point DBLogger::Now() {
    return Engine::Runtime::Current() ? Engine::Time::UtcNow() : std::chrono::system_clock::now();
}

// Local time with zero-padded fields, so comparing the text follows the clock; the DELETE in
// Prepare relies on this. Flooring the seconds keeps the fraction positive even before 1970: 1 ms
// before the epoch leaves 999 ms, written as .99.
std::string DBLogger::FormatDate(std::chrono::system_clock::time_point time) {
    const auto since = time.time_since_epoch();
    auto secs = std::chrono::floor<std::chrono::seconds>(since);
    const auto hundredths = std::chrono::duration_cast<std::chrono::milliseconds>(since - secs).count() / 10;
    const std::time_t t = static_cast<std::time_t>(secs.count());
    std::tm local{};
    localtime_r(&t, &local);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(hundredths));
    return buf;
}

void DBLogger::Subscribe(const std::shared_ptr<Writer>& w) {
    std::lock_guard lock(w->listenerLock);
    // A non-zero id means already subscribed, so preparing another database adds no second
    // listener and no line is stored twice.
    if (w->listenerId) return;
    // The listener holds the writer weakly, so the subscription alone does not keep it alive.
    std::weak_ptr<Writer> weak = w;
    w->listenerId = w->runtime->Service<Engine::LogHub>().AddListener([weak](const Engine::LogEntry& e) {
        if (!weak.lock()) return;
        std::optional<std::string> trace;
        if (!e.stackTrace.empty()) trace = e.stackTrace;
        OnLogMessage(e.message, trace, e.type);
    });
}

void DBLogger::Unsubscribe(Writer& w) {
    std::lock_guard lock(w.listenerLock);
    if (!w.listenerId) return;
    if (auto* hub = w.runtime->FindService<Engine::LogHub>()) hub->RemoveListener(w.listenerId);
    w.listenerId = 0;
}

// Moves the logger to another database: the old statement is released under the old database's
// lock, then the table, index and statement are made under the new one's. The database already
// bound changes nothing, and null only unbinds.
void DBLogger::Prepare(const std::shared_ptr<SQLiteDB>& db) {
    auto w = Current();
    std::shared_ptr<SQLiteDB> old = w->db.load();
    if (old == db) return;
    if (old) {
        std::lock_guard lock(*old);
        if (w->append) w->append->Release();
        w->db.store(nullptr);
    }
    if (!db) return;
    {
        std::lock_guard lock(*db);
        const std::string table = DB_TABLE;
        auto run = [&](const std::string& sql, const std::optional<std::string>& arg) {
            SQLiteQuery q(*db, sql);
            if (arg)
                q.Exec(*arg);
            else
                q.Exec();
            q.Release();
        };
        run("CREATE TABLE IF NOT EXISTS " + table + " (`Message` TEXT, `Level` TEXT, `When` TEXT)", std::nullopt);
        run("CREATE INDEX IF NOT EXISTS Log_When ON " + table + " (`When`)", std::nullopt);
        // Drops rows stamped more than 72 hours ago each time a database is bound.
        run("DELETE FROM " + table + " WHERE `When` < ?", FormatDate(Now() - std::chrono::hours(24 * 3)));
        w->append =
            std::make_unique<SQLiteQuery>(*db, "INSERT INTO " + table + " (`Message`,`Level`,`When`) VALUES (?,?,?)");
        // Stored last and under the lock, so a Write that sees this database also finds its insert
        // statement ready.
        w->db.store(db);
    }
    {
        std::lock_guard lock(w->pendingLock);
        // Lifts the stop left by StopAndDrain; otherwise Write would drop the rows meant for the
        // new database.
        w->stopped = false;
    }
    Append(w, "---- Session Started ----", "Log", FormatDate(Now()));
    if (BuildInfo::exists()) Append(w, "Build: " + BuildInfo::instance()->GetBuildID(), "Log", FormatDate(Now()));
    Subscribe(w);
}

void DBLogger::OnLogMessage(std::string message, const std::optional<std::string>& stackTrace, Engine::LogType type) {
    if (stackTrace) message = message + "\n\nStacktrace: " + *stackTrace;
    Append(Current(), std::move(message), Engine::LogTypeName(type), FormatDate(Now()));
}

void DBLogger::Append(const std::shared_ptr<Writer>& w, std::string message, std::string level, std::string when) {
    auto* pool = w->runtime->FindService<BackgroundTasks::Pool>();
    const bool worker = pool && pool->started() && !pool->quitting();
    bool queueFlush = false;
    {
        std::lock_guard lock(w->pendingLock);
        w->rows.push_back({std::move(message), std::move(level), std::move(when)});
        // One queued flush serves many rows: if three lines come before the worker runs, the first
        // queues it and the other two only join the queue.
        if (worker && !w->flushQueued) queueFlush = w->flushQueued = true;
    }
    if (worker) {
        if (!queueFlush) return;  // the queued flush takes this row too
        try {
            // The single ordered worker keeps rows in the order they were taken.
            BackgroundTasks::EnqueueSingleThredead([w] { Flush(*w); });
            return;
        } catch (...) {
            std::lock_guard lock(w->pendingLock);
            // Cleared so that a later row can try the worker again; this one falls through and is
            // written by the caller.
            w->flushQueued = false;  // logging never raises into the code that logged
        }
    }
    // No worker: the caller writes, unless it is writing rows already.
    if (t_writing != w.get()) Flush(*w);
}

void DBLogger::Flush(Writer& w) {
    // Never waits for another writer (a logging thread may hold the log
    // database's monitor): the writer that holds the lock looks again once
    // it has let go, and so takes rows added meanwhile.
    for (;;) {
        {
            std::unique_lock lock(w.writeLock, std::try_to_lock);
            if (!lock) return;
            FlushLocked(w);
        }
        std::lock_guard lock(w.pendingLock);
        if (w.rows.empty()) return;
    }
}

// Writes up to maxRows rows in queue order; the caller must hold writeLock. The previous t_writing
// is put back at the end, so nested use leaves the thread's mark as it was.
void DBLogger::FlushLocked(Writer& w, std::size_t maxRows) {
    const Writer* outer = std::exchange(t_writing, &w);
    for (std::size_t written = 0; written < maxRows; ++written) {
        Writer::Row row;
        {
            std::lock_guard lock(w.pendingLock);
            if (w.rows.empty()) {
                // Reset under the same lock as the empty test: a row added just after finds the
                // flag false and queues its own flush.
                w.flushQueued = false;
                break;
            }
            row = std::move(w.rows.front());
            w.rows.pop_front();
        }
        // Called without pendingLock, so other threads can go on logging during the database work.
        Write(w, std::move(row.message), std::move(row.level), row.when);
    }
    t_writing = outer;
}

void DBLogger::Write(Writer& w, std::string message, std::string level, const std::string& when) {
    for (;;) {
        std::shared_ptr<SQLiteDB> db = w.db.load();
        std::unique_lock<SQLiteDB> lock;
        if (db) {
            lock = std::unique_lock<SQLiteDB>(*db);
            // Prepare may have swapped the database while this thread waited for its lock; the
            // loop then lets go and starts again with the current one.
            if (w.db.load() != db) continue;  // rebound meanwhile
        }
        // At the limit the listener is removed and the row in hand gives way to one closing note.
        // The exchange lets only the first caller write it; rows still queued are dropped.
        if (w.entriesWritten.load() >= MAX_ENTRIES_PER_LAUNCH) {
            Unsubscribe(w);
            if (w.writtenTruncated.exchange(true)) return;
            message = "---- Logging Stopped ----\n" + std::to_string(w.entriesWritten.load()) + " entries written";
            level = "Warning";
        }
        // Counted before the checks below, so rows dropped for want of an open database use up the
        // limit too.
        ++w.entriesWritten;
        {
            std::lock_guard pl(w.pendingLock);
            if (w.stopped) return;
        }
        if (!db || !w.append || !Database::OpenNow()) return;
        try {
            if (SQLite::ShuttingDown()) {
                // Statements are not reset while the app quits, so the kept one
                // cannot take a second row: each row gets a statement of its own.
                SQLiteQuery once(*db, w.append->ToString());
                once.Exec(message, level, when);
                once.Release();
                return;
            }
            w.append->Exec(message, level, when);
        } catch (...) {
            // A failing row write is dropped: logging never raises.
        }
        return;
    }
}

// Makes a stamp in FormatDate's layout, counted from the start of year 1: 90061 seconds is one day
// and 3661 seconds, giving "0001-01-02 01:01:01.00".
std::string DBLogger::EarliestPlus(std::int32_t seconds) {
    const int day = 1 + seconds / 86400;
    const int rest = seconds % 86400;
    char buf[40];
    std::snprintf(buf, sizeof buf, "0001-01-%02d %02d:%02d:%02d.00", day, rest / 3600, rest / 60 % 60, rest % 60);
    return buf;
}

bool DBLogger::Test(const std::shared_ptr<SQLiteDB>& db) {
    auto w = Current();
    std::unique_ptr<SQLiteQuery> cleanup;
    try {
        // A year-1 stamp keeps the cleanup by `When` away from real log rows, and the age limit in
        // Prepare clears any leftover at a later binding.
        const std::string when = EarliestPlus(StrongRandom::GetInt(100000));
        Prepare(db);
        Append(w, "TEST", "TEST", when);
        std::lock_guard lock(*db);
        cleanup = std::make_unique<SQLiteQuery>(*db, "DELETE FROM " + std::string(DB_TABLE) + " WHERE `When` = ?");
        cleanup->Exec(when);
        cleanup->Release();
        return true;
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("Testing DBLogger failed: ") + e.what());
        Database::Release(cleanup);
        if (db) {
            std::lock_guard lock(*db);
            Database::Release(w->append);
        }
        return false;
    }
}

void DBLogger::Release() {
    auto w = Current();
    std::shared_ptr<SQLiteDB> db = w->db.load();
    std::unique_lock<SQLiteDB> lock;
    // Write uses the kept statement under this lock, so releasing it here cannot cut into an
    // insert.
    if (db) lock = std::unique_lock<SQLiteDB>(*db);
    Database::Release(w->append);
}

void DBLogger::StopAndDrain() {
    auto* rt = Engine::Runtime::Current();
    auto* state = rt ? rt->FindService<State>() : nullptr;
    if (!state) return;
    auto w = state->writer;
    // At quit the single ordered worker may be gone with a flush still
    // queued: what it has not written is written here, none left behind.
    std::lock_guard write(w->writeLock);
    std::size_t taken = 0;
    {
        std::lock_guard lock(w->pendingLock);
        // The count is fixed up front so that the drain ends even if writing logs more: with 5
        // rows waiting, a sixth added meanwhile stays queued.
        taken = w->rows.size();
    }
    // Rows logged while this drains come after the close: not waited for.
    FlushLocked(*w, taken);
    std::lock_guard lock(w->pendingLock);
    // Set after the drain, since Write drops each row it is given once this is true.
    w->stopped = true;
}

void DBLogger::OnEnable() {
    // The flag covers the ObjectSync subscription only; the log hub has its own guard in
    // listenerId.
    if (m_subscribedToHub) return;
    ObjectSync::Subscribe(MakeHandler(this, &DBLogger::OnDatabaseOpened));
    m_subscribedToHub = true;
}

void DBLogger::OnDisable() {
    if (m_subscribedToHub) {
        ObjectSync::UnSubscribe(MakeHandler(this, &DBLogger::OnDatabaseOpened));
        m_subscribedToHub = false;
    }
    if (auto db = Current()->db.load()) {
        // Must come before Close, as Write drops rows when the database is not open.
        StopAndDrain();  // the rows taken so far go in before the close
        db->Close();
    }
}

void DBLogger::OnDatabaseOpened(const std::shared_ptr<Database::Opened>& opened) {
    if (!opened) return;
    // Passing a null log database on unbinds the current one.
    Prepare(opened->log);
}

}  // namespace Zorvik
