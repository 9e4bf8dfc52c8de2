#pragma once
// The content file cache, as far as the database opening needs it: the flag
// that the chunk folders had to be recreated, and the self-test of the Files
// table on the cache database.

#include <atomic>
#include <memory>

namespace Engine {
class Runtime;
}

namespace Zorvik {

class SQLiteDB;
class SQLiteQuery;

class FileCache {
public:
    static constexpr const char* DB_TABLE = "Files";

    // Per-runtime binding (a Runtime service).
    class State {
    public:
        explicit State(Engine::Runtime&);
        ~State();
        std::atomic<bool> cachedFilesAreMissing{false};
        std::shared_ptr<SQLiteDB> db;
        std::unique_ptr<SQLiteQuery> getData, addData, deleteData;
    };

    // Set by the chunk store when it had to create its folders; read once
    // before the cache database is opened.
    static bool CachedFilesAreMissing();
    static void SetCachedFilesAreMissing(bool missing);

    // Binds the cache to db (creating the Files table and its index when
    // missing), writes a test row, reads it back and deletes it. False, after
    // logging "Testing FileCache failed: ...", on any failure.
    static bool Test(const std::shared_ptr<SQLiteDB>& db);
    static void ReleaseDB();

private:
    static State& Current();
};

}  // namespace Zorvik
