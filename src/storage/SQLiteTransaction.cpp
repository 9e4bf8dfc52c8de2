/*
 * Drives the savepoint through Run, which executes one statement at a time and releases it on
 * success and failure alike.
 */
#include "storage/SQLiteTransaction.h"

#include "platform/engine/Debug.h"
#include "storage/SQLiteDB.h"
#include "storage/SQLiteQuery.h"

namespace Zorvik {

SQLiteTransaction::SQLiteTransaction(SQLiteDB& db) : m_db(db), m_lock(db) {
    Run("SAVEPOINT zorvik_rows");
    m_open = true;
}

SQLiteTransaction::~SQLiteTransaction() {
    if (!m_open) return;
    try {
        Run("ROLLBACK TO zorvik_rows");
        // ROLLBACK TO undoes the changes but leaves the savepoint in place, so it must still be
        // released.
        Run("RELEASE zorvik_rows");
    } catch (const std::exception& e) {
        Engine::Debug::LogWarning(std::string("Rolling back failed: ") + e.what());
    }
}

void SQLiteTransaction::Commit() {
    if (!m_open) return;
    Run("RELEASE zorvik_rows");
    // Cleared only after the release succeeded; otherwise the destructor still rolls back.
    m_open = false;
}

void SQLiteTransaction::Run(const char* sql) {
    SQLiteQuery q(m_db, sql);
    try {
        q.Exec();
    } catch (...) {
        q.Release();
        throw;
    }
    q.Release();
}

}  // namespace Zorvik
