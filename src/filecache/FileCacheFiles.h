#pragma once
// The file cache's rows: the Files table (one row of metadata per known
// file) over the chunk store, storing, reading back, deleting and
// prioritising files by id, the ids themselves, and the self-test of the
// table. Reached through the FileCache facade.
//
// File ids come from the network and end up in URLs and paths, so every
// checked operation accepts only ids of 11 to 128 characters from
// [A-Za-z0-9_-].

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "filecache/FileCacheTypes.h"
#include "filecache/FileData.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class SQLiteDB;
class SQLiteQuery;

class FileCacheFiles : public FileCacheTypes {
public:
    static constexpr const char* DB_TABLE = "Files";
    static constexpr std::int64_t MAX_FILES = 4096;
    static constexpr std::int64_t AVG_BYTES_PER_ROW = 1024;
    static constexpr std::size_t MAX_FILE_ID_LENGTH = 128;

    // Per-runtime binding (a Runtime service).
    class State {
    public:
        explicit State(Engine::Runtime&);
        ~State();
        // The extra log lines, of every section.
        bool verbose = false;
        std::shared_ptr<SQLiteDB> db;
        std::unique_ptr<SQLiteQuery> numFiles, getData, addData, oldestData, touchData, setPriority, deleteData;
        std::mutex highPriorityLock;
        std::set<std::string> highPriorityFileIds;
    };

    // The shared marker of a gone or unknown file; compare by address.
    static const FileData& GoneError();

    // Set by the chunk store when it had to create its folders; read once
    // before the cache database is opened.
    static bool CachedFilesAreMissing();
    static void SetCachedFilesAreMissing(bool missing);
    static void SetVerbose(bool verbose);
    static bool Verbose();

    // Binds the cache to db (creating the Files table and its index when
    // missing), writes a test row, reads it back and deletes it. False, after
    // logging "Testing FileCache failed: ...", on any failure.
    static bool Test(const std::shared_ptr<SQLiteDB>& db);
    static void ReleaseDB();
    static bool HasDB();

    // Ids.
    static std::string CreateFileID();
    // Raises "Bad file ID" for an id that is missing, too short or too long,
    // or has a character outside [A-Za-z0-9_-], unless it is a generated id.
    static void CheckFileID(const std::optional<std::string>& fileID);
    static bool VerifyFileIDLength(const std::optional<std::string>& fileID);
    static bool IsWellFormedFileID(const std::string& fileID);
    // The one test for an id that comes from elsewhere (a peer, the backend,
    // a record) before it reaches the cache or a "/file/" path: a well-formed
    // id (11 to MAX_FILE_ID_LENGTH of [A-Za-z0-9_-]) or a generated one
    // ("thumb:" and 64 lower-case hex digits). Nothing else: no "/", "?",
    // "." or "%", no empty or over-long id.
    static bool IsValidFileID(const std::string& fileID);
    // A file this device makes and keeps for itself (a device picture's
    // thumbnail): "thumb:" and 64 lower-case hex digits. Never a backend id.
    static bool IsGeneratedFileID(const std::string& fileID);
    // Percent-encodes one URL path segment (RFC 3986 unreserved kept).
    static std::string EncodeURLSegment(const std::string& text);

    // Writing: chunk files first, then their rows and the file's row in one
    // transaction, so a file is never listed before its content.
    static FileData Store(const std::string& fileID, std::span<const std::uint8_t> bytes, const std::string& filename,
                          const std::string& mediaType, std::int32_t priority);
    // Writes the row; refuses (with a log line) metadata that is not valid.
    static bool SetFileData(const std::string& fileID, const FileData& data, std::int32_t priority);

    // Reading.
    static std::optional<FileData> GetFileData(const std::string& fileID);
    static bool HasFile(const std::string& fileID);
    static std::optional<std::vector<std::uint8_t>> TryLoad(const std::string& fileID);

    // Removal and priority.
    static void Delete(const std::string& fileID);
    static void DeleteData(const std::string& fileID);
    static void SetPriority(const std::string& fileID, std::int32_t priority);
    static void AddHighPriority(const std::string& fileID);
    static void RemoveHighPriority(const std::string& fileID);
    static bool IsHighPriority(const std::string& fileID);

    static std::int64_t GetNumFiles();
    static std::int64_t GetTotalSize();
    static std::int64_t BytesPerRow() { return AVG_BYTES_PER_ROW; }

private:
    static State& Current();
    static void Bind(State& s, const std::shared_ptr<SQLiteDB>& db);
    static SQLiteDB& DB(State& s);
    // The row as sound metadata, or nothing (logged when it is not); no touch.
    static std::optional<FileData> ReadRow(State& s, const std::string& fileID);
    static void Touch(State& s, const std::string& fileID);
    static void WriteRow(State& s, const std::string& fileID, const FileData& data, const std::string& json,
                         std::int32_t priority);
    static void EvictOne(State& s);
};

}  // namespace Zorvik
