#pragma once
// The chunk store, as far as the database opening needs it: its folders
// (whose absence tells the opening to drop a stale cache index) and its
// self-test on the cache database. A chunk lives in
// <data>/Cache/<last hex digit of its id>/<id without "sha256:">.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class Runtime;
}

namespace Zorvik {

class SQLiteDB;
class SQLiteQuery;

class FileCacheChunks {
public:
    static constexpr const char* DB_TABLE = "Chunks";
    // Priority classes of chunks and files.
    static constexpr std::int32_t GENERATED = -2, STREAM = -1, DOWNLOAD = 0, LIBRARY = 1, UPLOAD = 2;

    // Per-runtime state (a Runtime service).
    class State {
    public:
        explicit State(Engine::Runtime&);
        ~State();
        std::string dir;
        std::shared_ptr<SQLiteDB> db;
        std::unique_ptr<SQLiteQuery> hasChunk, calcSize, addChunk, delChunk, oldestChunk, touchChunk, setPriority,
            allChunks;
    };

    // Stores dir and creates it and its sixteen sub-folders; sets
    // FileCache::CachedFilesAreMissing when any had to be made.
    static void Init(const std::string& dir);
    // Binds the store to db (table, index, statements), stores one random
    // byte under a fresh temporary id, reads it back, deletes it. Raises on
    // any failure, after unbinding.
    static bool Test(const std::shared_ptr<SQLiteDB>& db);
    static void ReleaseDB();
    // Raises "Checksum cannot end in '<c>'" for an id that does not end in a
    // lower-case hex digit.
    static std::string GetFilename(const std::string& checksum);

private:
    static State& Current();
    static void Bind(State& s, const std::shared_ptr<SQLiteDB>& db);
};

}  // namespace Zorvik
