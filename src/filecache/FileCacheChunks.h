#pragma once
// The chunk store: every cached file's content as chunks of at most 128 KiB,
// each in <data>/Cache/<last hex digit>/<hex digest> and indexed in the
// Chunks table of the cache database. Kept under a size limit by evicting
// by priority class, then least recent access; every checked read verifies
// the digest, and a damaged chunk sends the store into a repair pass.
//
// Only well-formed ids ever become paths: "sha256:" + 64 lower-case hex
// digits, or the self-test's "temp_" + 32 lower-case hex digits.
//
// Locks: `files` (checked chunk file reads, the repair pass, state), then
// the file's own lock of `fileLocks` (one of 16 by path: writes take only
// it, so chunks of one file are written at once), then the database's
// monitor; nothing takes `files` while holding the monitor. The unlocked
// whole-file read (ReadAll) proves each chunk by its digest and leaves any
// doubt to the checked read.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "foundation/Bits.h"
#include "foundation/EventArgs.h"
#include "foundation/Singleton.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Coroutine.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class SQLiteDB;
class SQLiteQuery;

// The component (one, for the whole run) starts the store: its folders, its
// limit once the databases are ready, its size estimate and the repair task.
// Everything else is reachable without it, through the runtime's State.
class FileCacheChunks : public Singleton<FileCacheChunks> {
public:
    static constexpr const char* DB_TABLE = "Chunks";
    static constexpr std::int64_t MAX_CHUNK_SIZE = 131072;
    static constexpr std::int64_t AVG_BYTES_PER_ROW = 256;
    static constexpr std::int32_t DEFAULT_MAX_MB = 256;
    static constexpr const char* MAX_MB_KEY = "cache.max_mb";
    // Priority classes of chunks and files.
    static constexpr std::int32_t GENERATED = -2, STREAM = -1, DOWNLOAD = 0, LIBRARY = 1, UPLOAD = 2;
    enum class StoreState { OK = 0, Damaged = 1, Repairing = 2 };

    // Sent on the event bus when a repair pass starts and when it ends.
    struct Repairing : EventArgs {};
    struct Repaired : EventArgs {
        std::int32_t entriesFixed = 0;
    };

    // Per-runtime state (a Runtime service).
    class State {
    public:
        explicit State(Engine::Runtime&);
        ~State();
        bool verbose = false;
        StoreState state = StoreState::OK;
        std::recursive_mutex files;
        std::array<std::mutex, 16> fileLocks;
        std::string dir;
        std::shared_ptr<SQLiteDB> db;
        std::int32_t maxSizeMB = DEFAULT_MAX_MB;
        std::unique_ptr<SQLiteQuery> hasChunk, calcSize, addChunk, delChunk, oldestChunk, touchChunk, setPriority,
            allChunks;
        // Estimate of sum(Length + 256), raised by the same allowance on every
        // store as it is lowered on eviction, so it never drifts below the
        // real size. Read and changed under the db monitor.
        double cachedSize = 0;
        // The repair pass in progress: rows still to check, and fixes so far.
        std::vector<std::pair<std::string, std::int64_t>> repairRows;
        std::size_t repairNext = 0;
        std::int32_t entriesFixed = 0;
        // While room is made for a whole file (under the db monitor): the
        // evicted chunks whose files are still to be removed.
        std::vector<std::string>* evicting = nullptr;
    };

    // Stores dir and creates it and its sixteen sub-folders; sets
    // FileCache::CachedFilesAreMissing when any had to be made.
    static void Init(const std::string& dir);
    // Binds the store to db (table, index, statements), stores one random
    // byte under a fresh temporary id, reads it back, deletes it. Raises on
    // any failure, after unbinding.
    static bool Test(const std::shared_ptr<SQLiteDB>& db);
    static void ReleaseDB();
    static bool Ready();
    static bool OK();
    static StoreState GetState();
    static void SetVerbose(bool verbose);

    // Limit. Grow raises it for this run only (never persisted: one large
    // file must not raise it for good) and never past what the disk can hold.
    static std::int64_t GetMaxSize();
    static std::int32_t GetMaxSizeMB();
    static void SetMaxSizeMB(std::int32_t mb);
    static void ReadMaxSize();
    static void Grow(std::int64_t minSizeBytes);
    static std::int64_t Size();
    static double CachedSize();
    // Sets the estimate from the table (once the database is there).
    static void RecountSize();

    // "sha256:" + 64 lower-case hex, or "temp_" + 32 lower-case hex.
    static bool IsValidChunkID(const std::string& id);
    // Raises "Checksum cannot end in '<c>'" for an id that does not end in a
    // lower-case hex digit and "Bad chunk id" for any other malformed id.
    static std::string GetFilename(const std::string& checksum);
    static std::string GetURL(const std::string& checksum);
    static std::string DescribeChunk(const std::string& checksum, std::span<const std::uint8_t> bytes, std::int64_t pos,
                                     std::int64_t length);

    // A chunk whose id the caller has already checked against its bytes.
    static void Add(const std::string& chunk, std::span<const std::uint8_t> bytes, std::int32_t priority);
    static void AddChunk(const std::string& chunk, std::span<const std::uint8_t> bytes, std::int32_t priority);
    // Stores bytes[position, position + length) as one chunk; returns its id.
    static std::string Add(std::span<const std::uint8_t> bytes, std::int64_t position, std::int64_t length,
                           std::int32_t priority);
    // A whole file's bytes as its chunks, in order: room made for all of them
    // at once, then each hashed and its file written on the worker pool and
    // this thread; returns their ids. No rows: AddRows
    // adds them, in the caller's transaction with the file's own row.
    static std::vector<std::string> WriteAll(std::span<const std::uint8_t> bytes);
    // Chunks whose ids the caller has checked against their bytes, as Add
    // stores one: room made once, files written on the worker pool, the rows
    // in one transaction.
    // Those marked in `written` were written on arrival (WriteArrived): their
    // files are checked again once the room is made, and written if gone.
    static void AddChecked(const std::vector<std::string>& chunks,
                           const std::vector<std::span<const std::uint8_t>>& bytes, std::int32_t priority,
                           const std::vector<char>& written = {});
    // Any thread: the file of a downloaded chunk whose digest is in its file's
    // list, written as soon as the digest is made; its row comes with
    // AddChecked. False when the store is not sound or the write failed.
    static bool WriteArrived(const std::string& checksum, std::span<const std::uint8_t> bytes);
    // Main thread: the file of a chunk written on arrival that is not stored
    // after all (its download cancelled), unless a row lists it.
    static void DropArrived(const std::string& checksum);
    // Rows for chunks whose files are written (lengths in the same order).
    static void AddRows(const std::vector<std::string>& chunks, const std::vector<std::int64_t>& lengths,
                        std::int32_t priority);
    static void SetPriority(const std::string& chunk, std::int32_t priority);
    // Never raises; failures are logged.
    static void DeleteChunk(const std::string& checksum);

    // Checked read: nothing when damaged, missing or while repairing.
    static std::optional<std::vector<std::uint8_t>> Load(const std::string& chunk);
    // The checked read on the slow worker: callback(bytes) there on success;
    // on failure the chunk is deleted and callback(nothing) runs on the main
    // thread. Does not touch the store's state. Without a running worker
    // pool the read runs on the calling (main) thread.
    static Engine::Coroutine LoadAsync(std::string chunk,
                                       std::function<void(std::optional<std::vector<std::uint8_t>>)> callback);
    // A whole file's chunks read into out (chunk i at i * MAX_CHUNK_SIZE) and
    // checked on the worker pool, while `alongside` (the caller's
    // bookkeeping) runs on this thread; nothing else. False, with no change
    // to the store, unless the store is sound and every chunk is exactly as
    // listed: the caller then reads chunk by chunk (Load), which reports and
    // mends.
    static bool ReadAll(const std::vector<std::string>& chunks, std::span<std::uint8_t> out,
                        const std::function<void()>& alongside = {});
    // One access time for all the chunks, in one statement per 500 ids and
    // one transaction.
    static void TouchAll(const std::vector<std::string>& chunks);
    // Raw read, unchecked; raises on failure.
    static std::vector<std::uint8_t> GetChunk(const std::string& chunk);
    static bool HasChunk(const std::string& chunk);
    static bool HasAllChunks(const std::vector<std::string>& chunks, std::int32_t& total);
    static bool HasAll(const std::vector<std::string>& chunks);
    static Bits GetExisting(const std::vector<std::string>& chunks);
    // The same answer in one pass, through a temporary table.
    static Bits GetExistingFast(const std::vector<std::string>& chunks);

    // Make room for `bytes` (a chunk's length plus its row allowance); the
    // caller holds the database monitor.
    static void EnsureFreeSpace(std::int64_t bytes);
    static std::int64_t DeleteOldest(std::int64_t bytesNeeded, std::int32_t maxPriority);

    // One step of maintenance, run once a frame: starts a repair pass when
    // damaged, then checks one row per call until the pass is done.
    static void Maintain();

    // Set in the scene data: the extra log lines.
    bool m_verbose = false;
    static void RegisterFields(Engine::ComponentFields<FileCacheChunks>& f) {
        f.Add("verbose", &FileCacheChunks::m_verbose);
    }

protected:
    void Start() override;

private:
    Engine::Coroutine MaintainLoop();
    Engine::Coroutine ReadFreeDeviceSpaceOnBoot();

    static State& Current();
    static void Bind(State& s, const std::shared_ptr<SQLiteDB>& db);
    static SQLiteDB& DB(State& s);
    static std::string ChunkPath(State& s, const std::string& checksum);
    static void WriteFile(const std::string& path, std::span<const std::uint8_t> bytes);
    // Under the files lock; a file of the right size is the chunk already.
    static void WriteIfDiffers(State& s, const std::string& path, std::span<const std::uint8_t> bytes);
    static void MarkDamaged(State& s);
    static std::mutex& FileLock(State& s, const std::string& path);
    static void MakeRoom(State& s, std::int64_t bytes);
};

}  // namespace Zorvik
