#pragma once
// Several statements as one: a savepoint on the database, released on
// Commit and rolled back when the holder goes without it (an exception on
// the way). Outside any transaction it is one; inside another it nests.
// Holds the database's monitor for its whole life, so the statements of
// other threads on the same connection never land inside it.

#include <mutex>

namespace Zorvik {

class SQLiteDB;

class SQLiteTransaction {
public:
    explicit SQLiteTransaction(SQLiteDB& db);
    ~SQLiteTransaction();
    SQLiteTransaction(const SQLiteTransaction&) = delete;
    SQLiteTransaction& operator=(const SQLiteTransaction&) = delete;

    void Commit();

private:
    void Run(const char* sql);

    SQLiteDB& m_db;
    std::unique_lock<SQLiteDB> m_lock;
    bool m_open = false;
};

}  // namespace Zorvik
