/*
 * Stores file contents as chunks on disk, named by their SHA-256 digest, with a row for length,
 * last access and priority in the Chunks table. Writes first make room by evicting old chunks of
 * low priority, then write the files, then add the rows, so a row is not added before its file.
 * Reads compare the digest with the id; a mismatch or a missing file found by Load marks the store
 * Damaged, and Maintain then repairs it over the following frames. Where locks nest here, the
 * files lock comes first, then a path's file lock, then the database.
 */
#include "filecache/FileCacheChunks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "backend/ServerTime.h"
#include "filecache/ChunkJobs.h"
#include "filecache/FileCache.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/Describe.h"
#include "foundation/EventHandlers.h"
#include "foundation/Hex.h"
#include "foundation/StrongRandom.h"
#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "storage/DBPrefs.h"
#include "storage/Database.h"
#include "storage/SHA256.h"
#include "storage/SQLiteDB.h"
#include "storage/SQLiteQuery.h"
#include "storage/SQLiteTransaction.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::FileCacheChunks, "Zorvik.FileCacheChunks");

namespace Zorvik {

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kMB = 1048576;

bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

bool AllLowerHex(const std::string& s, std::size_t from) {
    return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(from), s.end(), IsLowerHex);
}

// One open, one read: true when the file holds exactly out.size() bytes and
// all of them were read into out.
bool ReadExact(const std::string& path, std::span<std::uint8_t> out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // A wrong size is refused before any byte is read. For an empty buffer an empty file passes
    // without a read.
    bool ok = ::fstat(fd, &st) == 0 && st.st_size == static_cast<off_t>(out.size());
    std::size_t got = 0;
    while (ok && got < out.size()) {
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended early, for example because it was truncated after the size
        // check, so it counts as a failure like a real error.
        if (n <= 0) ok = false;
        else got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return ok;
}

// Statements over a list of chunk ids, bound in batches under SQLite's
// parameter limit: "<head>?,?,...?)" with `extra` leading binds first.
constexpr std::size_t kIdBatch = 500;
// Needs n of at least 1: zero would still yield one placeholder with nothing to bind to it. The
// batch loops keep to this, as they run only while ids remain.
std::string InList(const std::string& head, std::size_t n) {
    std::string sql = head + "?";
    for (std::size_t i = 1; i < n; ++i) sql += ",?";
    return sql + ")";
}

}  // namespace

FileCacheChunks::State::State(Engine::Runtime&) {}
FileCacheChunks::State::~State() = default;

FileCacheChunks::State& FileCacheChunks::Current() { return Engine::Runtime::Get().Service<State>(); }

// Clears the missing-files flag, then creates the root and one subfolder for each hex digit. If
// even one folder had to be created, files that the tables still list may be gone, so the flag is
// set again. A folder that could not be created does not count as created.
void FileCacheChunks::Init(const std::string& dir) {
    FileCache::SetCachedFilesAreMissing(false);
    Current().dir = dir;
    Engine::Debug::Log("Cache chunks stored in " + dir);
    bool created = false;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) created |= fs::create_directories(dir, ec);
    for (char c : std::string("0123456789abcdef")) {
        const fs::path sub = fs::path(dir) / std::string(1, c);
        if (!fs::is_directory(sub, ec)) created |= fs::create_directories(sub, ec);
    }
    if (created) FileCache::SetCachedFilesAreMissing(true);
}

// Accepts two forms only: "sha256:" plus 64 digits, 71 characters in all, or "temp_" plus 32
// digits, 37 in all. Upper-case hex is refused, so one digest cannot appear under two spellings
// and two file names.
bool FileCacheChunks::IsValidChunkID(const std::string& id) {
    if (id.size() == 7 + 64 && id.compare(0, 7, "sha256:") == 0) return AllLowerHex(id, 7);
    if (id.size() == 5 + 32 && id.compare(0, 5, "temp_") == 0) return AllLowerHex(id, 5);
    return false;
}

// Maps an id to its file and creates the subfolder if needed. The digest prefix is dropped and the
// last digit picks the folder: "sha256:ab...3f" becomes <dir>/f/ab...3f, while a "temp_" id keeps
// its prefix in the file name. Throws on a malformed id, so callers that must go on regardless
// catch that.
std::string FileCacheChunks::ChunkPath(State& s, const std::string& checksum) {
    std::string hex = checksum;
    if (hex.rfind("sha256:", 0) == 0) hex.erase(0, 7);
    const char last = hex.empty() ? '?' : hex.back();
    if (!IsLowerHex(last)) throw std::runtime_error(std::string("Checksum cannot end in '") + last + "'");
    // A name from metadata must never reach outside the cache folder.
    if (!IsValidChunkID(checksum)) throw std::runtime_error("Bad chunk id");
    // Before the store's start has run Init (the self-test during the
    // opening), chunks go to the default folder; only Init sets the
    // missing-folders flag, which the opening has already read.
    const fs::path dir =
        s.dir.empty() ? fs::path(Engine::Application::persistentDataPath()) / "Cache" : fs::path(s.dir);
    std::error_code ec;
    fs::create_directories(dir / std::string(1, last), ec);
    return (dir / std::string(1, last) / hex).string();
}

std::string FileCacheChunks::GetFilename(const std::string& checksum) { return ChunkPath(Current(), checksum); }

std::string FileCacheChunks::GetURL(const std::string& checksum) {
    std::string path = GetFilename(checksum);
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.rfind("jar:", 0) == 0 || path.rfind("file:", 0) == 0) return path;
    return (path.rfind('/', 0) == 0 ? "file://" : "file:///") + path;
}

std::string FileCacheChunks::DescribeChunk(const std::string& checksum, std::span<const std::uint8_t> bytes,
                                           std::int64_t pos, std::int64_t length) {
    std::string text = checksum + ", " + Describe::Bytes(length);
    // The hex excerpt needs at least five bytes and a range inside the buffer; otherwise the text
    // has only the id and the length. The subspan calls below rely on this check.
    if (length >= 5 && pos >= 0 && pos + length <= static_cast<std::int64_t>(bytes.size())) {
        const auto first = bytes.subspan(static_cast<std::size_t>(pos), 4);
        const auto last = bytes.subspan(static_cast<std::size_t>(pos + length - 4), 4);
        text += " [" + Hex::FromBytes(first) + "..." + Hex::FromBytes(last) + "]";
    }
    return text;
}

// Drops the prepared statements before the connection they belong to. After this Ready() is false,
// and the next call to DB() binds again.
void FileCacheChunks::ReleaseDB() {
    State& s = Current();
    std::unique_lock<SQLiteDB> lock;
    if (s.db) lock = std::unique_lock<SQLiteDB>(*s.db);
    for (auto* q : {&s.hasChunk, &s.calcSize, &s.addChunk, &s.delChunk, &s.oldestChunk, &s.touchChunk, &s.setPriority,
                    &s.allChunks})
        Database::Release(*q);
    // Unlocked before the reset: the lock refers to the database object, which the reset may
    // destroy if this was its last owner.
    lock = {};
    s.db.reset();
}

// Creates or upgrades the table, then prepares the statements the other methods share. Binding the
// same database again does nothing; a different one releases the old statements first. s.db is set
// last, so when a step raises, the store does not count as ready.
void FileCacheChunks::Bind(State& s, const std::shared_ptr<SQLiteDB>& db) {
    if (s.db == db) return;
    if (s.db) ReleaseDB();
    std::lock_guard lock(*db);
    auto run = [&](const std::string& sql) {
        SQLiteQuery q(*db, sql);
        q.Exec();
        q.Release();
    };
    run("CREATE TABLE IF NOT EXISTS Chunks (`Checksum` TEXT PRIMARY KEY, `Length` INTEGER, `LastAccessed` INTEGER, "
        "`Priority` INTEGER)");
    run("CREATE INDEX IF NOT EXISTS Chunks_LastAccessed ON Chunks (`LastAccessed`)");
    // A table from before the column existed was left unchanged by CREATE TABLE IF NOT EXISTS. Its
    // rows get priority 0 here; a NULL would never satisfy the "Priority <= ?" of the eviction
    // query, and those chunks could not be evicted.
    if (!Database::TableHasColumn(*db, "Chunks", "Priority")) {
        try {
            run("ALTER TABLE Chunks ADD COLUMN `Priority` INTEGER NOT NULL DEFAULT 0");
        } catch (const std::exception& e) {
            Engine::Debug::LogError(std::string("Failed to add `Priority`: ") + e.what());
        }
    }
    auto make = [&](const char* sql) { return std::make_unique<SQLiteQuery>(*db, sql); };
    s.hasChunk = make("SELECT COUNT(*) FROM Chunks WHERE `Checksum` = ?");
    s.calcSize = make("SELECT COUNT(*), TOTAL(`Length`) FROM Chunks");
    s.addChunk = make("INSERT OR IGNORE INTO Chunks (`Checksum`,`Length`,`LastAccessed`,`Priority`) VALUES (?,?,?,?)");
    s.delChunk = make("DELETE FROM Chunks WHERE `Checksum` = ?");
    s.oldestChunk =
        make("SELECT `Checksum`,`Length` FROM Chunks WHERE `Priority` <= ? ORDER BY `LastAccessed` LIMIT 1");
    s.touchChunk = make("UPDATE Chunks SET `LastAccessed` = ? WHERE `Checksum` = ?");
    s.setPriority = make("UPDATE Chunks SET `Priority` = ? WHERE `Checksum` = ?");
    s.allChunks = make("SELECT `Checksum`,`Length` FROM Chunks");
    s.db = db;
}

SQLiteDB& FileCacheChunks::DB(State& s) {
    // Binds on first use, so callers that go on to use the statements directly call DB(s) first,
    // even where they ignore its result.
    if (!s.db) Bind(s, Database::RequireCacheDB());
    return *s.db;
}

bool FileCacheChunks::Ready() { return Current().db != nullptr; }

bool FileCacheChunks::OK() {
    State& s = Current();
    std::lock_guard lock(s.files);
    return s.state == StoreState::OK;
}

FileCacheChunks::StoreState FileCacheChunks::GetState() {
    State& s = Current();
    std::lock_guard lock(s.files);
    return s.state;
}

void FileCacheChunks::SetVerbose(bool verbose) { Current().verbose = verbose; }

// Computed in 64 bits: 2048 MB is already 2^31 bytes, one more than a 32-bit signed integer can
// hold.
std::int64_t FileCacheChunks::GetMaxSize() { return static_cast<std::int64_t>(Current().maxSizeMB) * kMB; }
std::int32_t FileCacheChunks::GetMaxSizeMB() { return Current().maxSizeMB; }

// Saves the limit as well as applying it, so ReadMaxSize finds it again. Grow, by contrast, raises
// it in memory only.
void FileCacheChunks::SetMaxSizeMB(std::int32_t mb) {
    Current().maxSizeMB = mb;
    DBPrefs::SetInt(MAX_MB_KEY, mb);
}

void FileCacheChunks::ReadMaxSize() { Current().maxSizeMB = DBPrefs::GetInt(MAX_MB_KEY, DEFAULT_MAX_MB); }

// Raises the limit so that the given size fits with an eighth to spare, and never lowers it.
void FileCacheChunks::Grow(std::int64_t minSizeBytes) {
    State& s = Current();
    if (minSizeBytes <= 0) return;
    // Rounded up to whole megabytes: 8 MB plus an eighth is 9 MB, and a single byte gives 1 MB.
    std::int64_t n = (minSizeBytes + minSizeBytes / 8 + (kMB - 1)) / kMB;
    // What the store holds now plus what the disk has free bounds any growth.
    const fs::path dir = s.dir.empty() ? fs::path(Engine::Application::persistentDataPath()) : fs::path(s.dir);
    std::error_code ec;
    const auto space = fs::space(dir, ec);
    // When the free space cannot be read, the growth goes ahead without this cap.
    if (!ec) {
        const std::int64_t cap =
            (static_cast<std::int64_t>(s.cachedSize) + static_cast<std::int64_t>(space.available)) / kMB;
        n = std::min(n, cap);
    }
    n = std::min<std::int64_t>(n, INT32_MAX);
    if (s.maxSizeMB < n) s.maxSizeMB = static_cast<std::int32_t>(n);
}

std::int64_t FileCacheChunks::Size() {
    State& s = Current();
    DB(s);
    std::int64_t size = 0;
    s.calcSize->ExecRow([&](SQLiteQuery& q) {
        const std::int64_t count = q.GetLong(0);
        const double total = q.IsNULL(1) ? 0.0 : q.GetDouble(1);
        // Adds a fixed cost per row to the stored lengths, the same measure by which adding and
        // evicting change cachedSize, so a recount can replace the running figure.
        size = static_cast<std::int64_t>(total) + count * AVG_BYTES_PER_ROW;
    });
    return size;
}

double FileCacheChunks::CachedSize() {
    State& s = Current();
    if (!s.db) return s.cachedSize;
    std::lock_guard lock(*s.db);
    return s.cachedSize;
}

void FileCacheChunks::RecountSize() {
    State& s = Current();
    // Size() binds the database if needed, which is why s.db can be dereferenced on the next line.
    const std::int64_t size = Size();
    std::lock_guard lock(*s.db);
    s.cachedSize = static_cast<double>(size);
}

// Truncates and rewrites the file in place, so for a moment it is empty or partial. Callers
// therefore hold the path's FileLock, which keeps GetChunk from reading it half written.
void FileCacheChunks::WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("Cannot write " + path);
    std::size_t put = 0;
    while (put < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + put, bytes.size() - put);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        put += static_cast<std::size_t>(n);
    }
    // The result of close counts too, since some file systems report a failed write only then.
    if (::close(fd) != 0 || put != bytes.size()) throw std::runtime_error("Cannot write " + path);
}

// Picks one of a fixed set of mutexes by hashing the path. Different paths can share a mutex, and
// it is not recursive, so a thread must not ask for a second file lock while it holds one.
std::mutex& FileCacheChunks::FileLock(State& s, const std::string& path) {
    return s.fileLocks[std::hash<std::string>{}(path) % s.fileLocks.size()];
}

// Writes only when the file is missing or has another size. A file of the right size is taken to
// hold the bytes already, as its name is their digest; a difference at equal length shows up in
// the digest check when the chunk is read.
void FileCacheChunks::WriteIfDiffers(State& s, const std::string& path, std::span<const std::uint8_t> bytes) {
    std::lock_guard lock(FileLock(s, path));
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || size != bytes.size()) WriteFile(path, bytes);
}

void FileCacheChunks::Add(const std::string& chunk, std::span<const std::uint8_t> bytes, std::int32_t priority) {
    State& s = Current();
    if (s.verbose)
        Engine::Debug::Log("Storing " + chunk + " (" + Describe::Bytes(static_cast<std::int64_t>(bytes.size())) + ")");
    {
        SQLiteDB& db = DB(s);
        std::lock_guard lock(db);
        // Room is made before the write, so the new chunk cannot be picked for its own eviction.
        // The database lock covers this step only and is not held during the file write that
        // follows.
        EnsureFreeSpace(static_cast<std::int64_t>(bytes.size()) + AVG_BYTES_PER_ROW);
    }
    AddChunk(chunk, bytes, priority);
}

// Stores bytes under the id it is given, without hashing them or making room; Add does the latter,
// and Test calls this directly with a temporary name.
void FileCacheChunks::AddChunk(const std::string& chunk, std::span<const std::uint8_t> bytes, std::int32_t priority) {
    State& s = Current();
    const std::string path = ChunkPath(s, chunk);
    {
        std::lock_guard lock(FileLock(s, path));
        // A failed write throws before the insert, so no row is left pointing at a file that was
        // not written.
        WriteFile(path, bytes);
    }
    SQLiteDB& db = DB(s);
    std::lock_guard lock(db);
    s.addChunk->Exec(chunk, static_cast<std::int64_t>(bytes.size()),
                     static_cast<std::int64_t>(ServerTime::NowLocalUnixTime()), priority);
    s.cachedSize += static_cast<double>(bytes.size() + AVG_BYTES_PER_ROW);
}

// Stores one range of a buffer under the digest it computes, and returns that id. The range may
// not be longer than MAX_CHUNK_SIZE, because GetChunk refuses larger files.
std::string FileCacheChunks::Add(std::span<const std::uint8_t> bytes, std::int64_t position, std::int64_t length,
                                 std::int32_t priority) {
    State& s = Current();
    if (position < 0 || length < 0 || position + length > static_cast<std::int64_t>(bytes.size()) ||
        length > MAX_CHUNK_SIZE)
        throw std::out_of_range("Chunk range outside the buffer");
    const auto range = bytes.subspan(static_cast<std::size_t>(position), static_cast<std::size_t>(length));
    const std::string id = SHA256::Hash(range);
    if (s.verbose) Engine::Debug::Log("Storing " + DescribeChunk(id, bytes, position, length));
    const std::int64_t now = ServerTime::NowLocalUnixTime();
    SQLiteDB& db = DB(s);
    {
        std::lock_guard lock(db);
        // Eviction may remove this very chunk if it was stored earlier. Running it first lets
        // WriteIfDiffers find the file missing and write it again.
        EnsureFreeSpace(length + AVG_BYTES_PER_ROW);
    }
    WriteIfDiffers(s, ChunkPath(s, id), range);
    std::lock_guard lock(db);
    s.addChunk->Exec(id, length, now, priority);
    s.cachedSize += static_cast<double>(length + AVG_BYTES_PER_ROW);
    return id;
}

// Cuts the buffer into chunks of MAX_CHUNK_SIZE, the last one possibly shorter, and writes them as
// parallel jobs. It adds no rows; AddRows does that for the ids returned. Ids come back in buffer
// order whatever order the jobs finish in, and an empty buffer gives an empty list.
std::vector<std::string> FileCacheChunks::WriteAll(std::span<const std::uint8_t> bytes) {
    State& s = Current();
    const std::int64_t length = static_cast<std::int64_t>(bytes.size());
    // Rounds up: a buffer one byte longer than two full chunks gives three, the last holding a
    // single byte.
    const std::size_t n = static_cast<std::size_t>((length + MAX_CHUNK_SIZE - 1) / MAX_CHUNK_SIZE);
    MakeRoom(s, length + static_cast<std::int64_t>(n) * AVG_BYTES_PER_ROW);
    std::vector<std::string> ids(n);
    const bool verbose = s.verbose;
    ChunkJobs::Run(
        n,
        [&](std::size_t i) {
            const std::int64_t pos = static_cast<std::int64_t>(i) * MAX_CHUNK_SIZE;
            const auto range =
                bytes.subspan(static_cast<std::size_t>(pos), static_cast<std::size_t>(std::min(MAX_CHUNK_SIZE, length - pos)));
            ids[i] = SHA256::Hash(range);
            // Two equal chunks in one buffer share a path. The file lock inside makes the second
            // job wait, and it then finds the right size and skips its write.
            WriteIfDiffers(s, ChunkPath(s, ids[i]), range);
        });
    if (verbose)
        for (std::size_t i = 0; i < n; ++i) {
            const std::int64_t pos = static_cast<std::int64_t>(i) * MAX_CHUNK_SIZE;
            Engine::Debug::Log("Storing " + DescribeChunk(ids[i], bytes, pos, std::min(MAX_CHUNK_SIZE, length - pos)));
        }
    return ids;
}

void FileCacheChunks::MakeRoom(State& s, std::int64_t bytes) {
    // Room for all of them at once, before any is written, so none of them
    // is evicted for another; more than the whole limit empties what can go.
    SQLiteDB& db = DB(s);
    std::vector<std::string> evicted;
    {
        // The evicted rows are committed before a file is touched. The other order could leave
        // rows whose files are gone, which Load would treat as damage.
        SQLiteTransaction rows(db);
        // While this pointer is set, DeleteOldest only removes rows and collects their ids here
        // instead of deleting the files itself.
        s.evicting = &evicted;
        // Capped at the limit because EnsureFreeSpace returns at once, evicting nothing, when
        // asked for more than that.
        EnsureFreeSpace(std::min(bytes, static_cast<std::int64_t>(s.maxSizeMB) * kMB));
        s.evicting = nullptr;
        rows.Commit();
    }
    // Each job writes only its own slot, so the messages need no lock; they are logged after the
    // jobs have ended. A file that was already gone gives no error.
    std::vector<std::string> failed(evicted.size());
    ChunkJobs::Run(evicted.size(), [&](std::size_t i) {
        try {
            std::error_code ec;
            fs::remove(ChunkPath(s, evicted[i]), ec);
            if (ec) failed[i] = ec.message();
        } catch (const std::exception& e) {
            failed[i] = e.what();
        }
    });
    for (std::size_t i = 0; i < evicted.size(); ++i) {
        if (!failed[i].empty()) Engine::Debug::LogWarning("Failed to delete " + evicted[i] + ": " + failed[i]);
        if (s.verbose) Engine::Debug::Log("Deleted chunk " + evicted[i]);
    }
}

// Stores several chunks under ids that are taken as given and not hashed here. The files are
// written first, in parallel, and the rows follow in one transaction, so a failed write adds no
// rows for the group. An empty `written` means that no file is on disk yet.
void FileCacheChunks::AddChecked(const std::vector<std::string>& chunks,
                                 const std::vector<std::span<const std::uint8_t>>& bytes, std::int32_t priority,
                                 const std::vector<char>& written) {
    if (chunks.size() != bytes.size()) throw std::invalid_argument("One chunk per id");
    if (!written.empty() && written.size() != chunks.size()) throw std::invalid_argument("One mark per chunk");
    State& s = Current();
    std::vector<std::int64_t> lengths;
    std::int64_t total = 0;
    for (const auto& b : bytes) {
        lengths.push_back(static_cast<std::int64_t>(b.size()));
        total += lengths.back() + AVG_BYTES_PER_ROW;
        if (s.verbose) Engine::Debug::Log("Storing " + chunks[lengths.size() - 1] + " (" + Describe::Bytes(lengths.back()) + ")");
    }
    SQLiteDB& db = DB(s);
    MakeRoom(s, total);
    // Written on arrival: still there unless evicted since (this room or an
    // earlier one), as no row listed it.
    ChunkJobs::Run(chunks.size(), [&](std::size_t i) {
        const std::string path = ChunkPath(s, chunks[i]);
        // Returns before the lock below is taken: WriteIfDiffers takes the same non-recursive
        // mutex and would otherwise deadlock.
        if (!written.empty() && written[i]) return WriteIfDiffers(s, path, bytes[i]);
        std::lock_guard lock(FileLock(s, path));
        WriteFile(path, bytes[i]);
    });
    SQLiteTransaction rows(db);
    AddRows(chunks, lengths, priority);
    rows.Commit();
}

// Puts a chunk's file on disk ahead of its row. Until AddChecked adds the row, eviction and
// repair, which work from the rows, do not see the file. False means the caller must not mark the
// chunk as written; this is also the answer while the store is damaged or being repaired.
bool FileCacheChunks::WriteArrived(const std::string& checksum, std::span<const std::uint8_t> bytes) {
    try {
        State& s = Current();
        if (!OK()) return false;
        const std::string path = ChunkPath(s, checksum);
        std::lock_guard lock(FileLock(s, path));
        WriteFile(path, bytes);
        return true;
    } catch (const std::exception&) {
        // Written again when it is stored.
        return false;
    }
}

void FileCacheChunks::DropArrived(const std::string& checksum) {
    try {
        State& s = Current();
        const std::string path = ChunkPath(s, checksum);
        std::lock_guard lock(FileLock(s, path));
        // A row means the store owns this file by now, so it stays. Only a file without a row is
        // removed.
        if (HasChunk(checksum)) return;
        std::error_code ec;
        fs::remove(path, ec);
    } catch (const std::exception& e) {
        Engine::Debug::LogWarning("Failed to delete " + checksum + ": " + e.what());
    }
}

// Records chunks whose files must already be on disk; a row without its file makes Load mark the
// store Damaged. One time is used for the whole list, so its chunks are equally old to the
// eviction query.
void FileCacheChunks::AddRows(const std::vector<std::string>& chunks, const std::vector<std::int64_t>& lengths,
                              std::int32_t priority) {
    if (chunks.size() != lengths.size()) throw std::invalid_argument("One length per chunk");
    State& s = Current();
    SQLiteDB& db = DB(s);
    std::lock_guard lock(db);
    const std::int64_t now = ServerTime::NowLocalUnixTime();
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        s.addChunk->Exec(chunks[i], lengths[i], now, priority);
        s.cachedSize += static_cast<double>(lengths[i] + AVG_BYTES_PER_ROW);
    }
}

void FileCacheChunks::SetPriority(const std::string& chunk, std::int32_t priority) {
    State& s = Current();
    DB(s);
    s.setPriority->Exec(priority, chunk);
}

void FileCacheChunks::DeleteChunk(const std::string& checksum) {
    State& s = Current();
    try {
        DB(s);
        // The row goes before the path is built, since ChunkPath throws on a malformed id and the
        // row would then stay. Failures end in the warning below and do not reach the caller; a
        // missing file is not a failure.
        s.delChunk->Exec(checksum);
        std::error_code ec;
        fs::remove(ChunkPath(s, checksum), ec);
        if (ec) throw std::runtime_error(ec.message());
    } catch (const std::exception& e) {
        Engine::Debug::LogWarning("Failed to delete " + checksum + ": " + e.what());
    }
    if (s.verbose) Engine::Debug::Log("Deleted chunk " + checksum);
}

void FileCacheChunks::MarkDamaged(State& s) {
    std::lock_guard lock(s.files);
    s.state = StoreState::Damaged;
}

// Reads one chunk with full checks, and returns nothing once the store is not OK. A missing file,
// a failed read or a wrong digest deletes the chunk and marks the store Damaged, so later loads
// are refused until Maintain has finished. It suits digest ids only: a "temp_" id never equals a
// digest and would be deleted as corrupt.
std::optional<std::vector<std::uint8_t>> FileCacheChunks::Load(const std::string& chunk) {
    State& s = Current();
    const std::string path = ChunkPath(s, chunk);
    {
        std::lock_guard lock(s.files);
        if (s.state != StoreState::OK) return std::nullopt;
        std::error_code ec;
        if (!fs::exists(path, ec)) {
            Engine::Debug::LogWarning("Couldn't load " + path + ", file does not exist");
            DeleteChunk(chunk);
            s.state = StoreState::Damaged;
            return std::nullopt;
        }
    }
    DB(s);
    s.touchChunk->Exec(static_cast<std::int64_t>(ServerTime::NowLocalUnixTime()), chunk);
    try {
        std::vector<std::uint8_t> bytes;
        {
            // GetChunk takes this lock again on the same thread, so it has to be a recursive one.
            // It is released before the hashing, which needs no file.
            std::lock_guard lock(s.files);
            bytes = GetChunk(chunk);
        }
        const std::string digest = SHA256::Hash(bytes);
        if (digest == chunk) return bytes;
        Engine::Debug::LogWarning("Corrupt chunk: Expected " + chunk + " but got " +
                                  DescribeChunk(digest, bytes, 0, static_cast<std::int64_t>(bytes.size())));
    } catch (const std::exception& e) {
        Engine::Debug::LogWarning("Couldn't load " + path + ": " + e.what());
    }
    DeleteChunk(chunk);
    MarkDamaged(s);
    return std::nullopt;
}

// Reads a whole file into one buffer with parallel jobs, each filling its own range. False means
// only that the fast path failed: nothing is deleted or marked as damaged, and the buffer may be
// partly filled. Access times are left to TouchAll. The early returns do not run `alongside`.
bool FileCacheChunks::ReadAll(const std::vector<std::string>& chunks, std::span<std::uint8_t> out,
                              const std::function<void()>& alongside) {
    State& s = Current();
    {
        std::lock_guard lock(s.files);
        if (s.state != StoreState::OK) return false;
    }
    const std::size_t n = chunks.size();
    // The chunk count must fit the size exactly: n chunks hold more than n-1 full ones and at most
    // n. This keeps the subtraction in the jobs from going below zero. An empty buffer with no
    // chunks passes and returns true, but an empty buffer with one chunk is refused.
    if (static_cast<std::int64_t>(n) * MAX_CHUNK_SIZE < static_cast<std::int64_t>(out.size()) ||
        (n > 0 && static_cast<std::int64_t>(n - 1) * MAX_CHUNK_SIZE >= static_cast<std::int64_t>(out.size())))
        return false;
    // Read without the files lock: the digest proves each range, so a file
    // written or removed meanwhile only sends the caller to the careful path.
    std::vector<char> sound(n, 0);
    ChunkJobs::Run(n, [&](std::size_t i) {
        const std::size_t pos = i * static_cast<std::size_t>(MAX_CHUNK_SIZE);
        const auto range = out.subspan(pos, std::min(static_cast<std::size_t>(MAX_CHUNK_SIZE), out.size() - pos));
        try {
            sound[i] = ReadExact(ChunkPath(s, chunks[i]), range) && SHA256::Hash(range) == chunks[i];
        } catch (const std::exception&) {
            sound[i] = 0;
        }
    }, alongside);
    return std::all_of(sound.begin(), sound.end(), [](char c) { return c != 0; });
}

// Marks the chunks as just used, in one transaction, which moves them to the back of the eviction
// order. Ids without a row are ignored.
void FileCacheChunks::TouchAll(const std::vector<std::string>& chunks) {
    if (chunks.empty()) return;
    State& s = Current();
    SQLiteDB& db = DB(s);
    SQLiteTransaction rows(db);
    const std::int64_t now = ServerTime::NowLocalUnixTime();
    // 1200 ids run as batches of 500, 500 and 200. A full batch binds 501 values, as the time
    // comes first.
    for (std::size_t from = 0; from < chunks.size(); from += kIdBatch) {
        const std::size_t n = std::min(kIdBatch, chunks.size() - from);
        SQLiteQuery q(db, InList("UPDATE Chunks SET `LastAccessed` = ? WHERE `Checksum` IN (", n));
        try {
            q.Exec(now, std::span<const std::string>(chunks).subspan(from, n));
        } catch (...) {
            // The statement is released before the exception leaves, so it is not still open when
            // the transaction ends without its commit.
            q.Release();
            throw;
        }
        q.Release();
    }
    rows.Commit();
}

// Reads a chunk's file without comparing the digest; Load and LoadAsync do that themselves, and
// Test needs it left out because its id is not a digest. Each failure is raised, and neither the
// row nor the store's state is changed.
std::vector<std::uint8_t> FileCacheChunks::GetChunk(const std::string& chunk) {
    State& s = Current();
    const std::string path = ChunkPath(s, chunk);
    std::lock_guard lock(s.files);
    std::lock_guard file(FileLock(s, path));
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot open " + path);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // A chunk file is never larger than one chunk; anything else is not ours.
    if (size < 0 || size > MAX_CHUNK_SIZE) throw std::runtime_error("Unexpected size of " + path);
    in.seekg(0, std::ios::beg);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    if (in.gcount() != size) throw std::runtime_error("Short read of " + path);
    return bytes;
}

bool FileCacheChunks::HasChunk(const std::string& chunk) {
    State& s = Current();
    DB(s);
    bool has = false;
    s.hasChunk->ExecRow([&](SQLiteQuery& q) { has = q.GetLong(0) > 0; }, chunk);
    return has;
}

// Tells whether each listed chunk has a row; files are not looked at. The total counts distinct
// ids: for A, A, B with both stored it is 2, not 3. An empty list is complete with a total of 0.
// The lock is held over the batches, so they describe one moment.
bool FileCacheChunks::HasAllChunks(const std::vector<std::string>& chunks, std::int32_t& total) {
    total = 0;
    if (chunks.empty()) return true;
    State& s = Current();
    SQLiteDB& db = DB(s);
    std::lock_guard lock(db);
    // Bound in batches under SQLite's parameter limit; distinct ids so that a
    // list naming one chunk twice counts as complete when it is stored.
    std::vector<std::string> distinct = chunks;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    std::int64_t found = 0;
    for (std::size_t from = 0; from < distinct.size(); from += kIdBatch) {
        const std::size_t n = std::min(kIdBatch, distinct.size() - from);
        SQLiteQuery q(db, InList("SELECT COUNT(*) FROM Chunks WHERE `Checksum` IN (", n));
        q.ExecRow([&](SQLiteQuery& row) { found += row.GetLong(0); },
                  std::span<const std::string>(distinct).subspan(from, n));
        q.Release();
    }
    total = static_cast<std::int32_t>(found);
    return found == static_cast<std::int64_t>(distinct.size());
}

bool FileCacheChunks::HasAll(const std::vector<std::string>& chunks) {
    std::int32_t total = 0;
    return HasAllChunks(chunks, total);
}

// Sets bit i when chunks[i] has a row, with one query for each id. A repeated id gets its own bit
// at each position.
Bits FileCacheChunks::GetExisting(const std::vector<std::string>& chunks) {
    State& s = Current();
    SQLiteDB& db = DB(s);
    std::lock_guard lock(db);
    Bits bits(static_cast<int>(chunks.size()));
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        bool has = false;
        s.hasChunk->ExecRow([&](SQLiteQuery& q) { has = q.GetLong(0) > 0; }, chunks[i]);
        bits.Set(static_cast<int>(i), has);
    }
    return bits;
}

// Gives the same answer as GetExisting with a single join, by first loading the ids into a
// temporary table. The lock is held throughout, because the table has a fixed name on this
// connection and a second call would drop it midway.
Bits FileCacheChunks::GetExistingFast(const std::vector<std::string>& chunks) {
    State& s = Current();
    SQLiteDB& db = DB(s);
    std::lock_guard lock(db);
    auto run = [&](const char* sql) {
        SQLiteQuery q(db, sql);
        q.Exec();
        q.Release();
    };
    // Clears a table left behind by a call that raised before its final drop.
    run("DROP TABLE IF EXISTS temp.SearchChecksums");
    // The key is the position, not the checksum, so a list may repeat an id and the row still says
    // which bit to set.
    run("CREATE TEMP TABLE SearchChecksums (`Position` INTEGER PRIMARY KEY, `Checksum` TEXT)");
    {
        SQLiteQuery insert(db, "INSERT INTO temp.SearchChecksums (`Position`,`Checksum`) VALUES (?,?)");
        for (std::size_t i = 0; i < chunks.size(); ++i) insert.Exec(static_cast<std::int64_t>(i), chunks[i]);
        insert.Release();
    }
    Bits bits(static_cast<int>(chunks.size()));
    {
        SQLiteQuery q(db,
                      "SELECT s.`Position`, (c.`Checksum` IS NOT NULL) AS `Exists` FROM temp.SearchChecksums s "
                      "LEFT JOIN Chunks c ON c.`Checksum` = s.`Checksum` ORDER BY s.`Position`");
        q.ExecRows([&](SQLiteQuery& row) {
            const auto i = row.GetLong(0);
            if (i >= 0 && i < static_cast<std::int64_t>(chunks.size()))
                bits.Set(static_cast<int>(i), row.GetLong(1) != 0);
        });
        q.Release();
    }
    run("DROP TABLE IF EXISTS temp.SearchChecksums");
    return bits;
}

// Evicts until the given bytes fit under the limit, beginning with generated chunks and going on
// to higher priorities only while space is short. With a limit of 100 MB, 95 MB stored and 8 MB
// asked for, 5 MB are free and 3 MB must go. Eviction errors are logged and not raised, so the
// caller stores its chunk anyway and the cache may exceed its limit.
void FileCacheChunks::EnsureFreeSpace(std::int64_t bytes) {
    State& s = Current();
    const std::int64_t limit = static_cast<std::int64_t>(s.maxSizeMB) * kMB;
    if (bytes > limit) return;
    // Negative when the store is already over its limit; the need then covers that excess as well
    // as the new bytes.
    const std::int64_t free = limit - static_cast<std::int64_t>(s.cachedSize);
    if (bytes < free) return;
    const std::int64_t need = bytes - free;
    try {
        const std::int64_t rest = need - DeleteOldest(need, GENERATED);
        if (rest <= 0) return;
        // The query selects priorities up to and including the one given, so this pass still takes
        // generated chunks if some remain. What the earlier pass freed is already subtracted.
        const std::int64_t rest2 = rest - DeleteOldest(rest, DOWNLOAD);
        if (rest2 <= 0) return;
        DeleteOldest(rest2, LIBRARY);
        Engine::Debug::LogWarning("Cache full of uploads, will be oversized");
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("Couldn't delete old items: ") + e.what());
    }
}

// Removes the least recently used chunks up to maxPriority until enough is freed, and returns the
// amount, row costs included. Whole chunks go, so it can exceed the request: asked for 100 with
// chunks that count 60 each, it removes two and returns 120. It returns less when no candidate is
// left.
std::int64_t FileCacheChunks::DeleteOldest(std::int64_t bytesNeeded, std::int32_t maxPriority) {
    State& s = Current();
    SQLiteDB& db = DB(s);
    std::lock_guard lock(db);
    std::int64_t freed = 0;
    do {
        std::string id;
        std::int64_t length = 0;
        if (!s.oldestChunk->ExecRow(
                [&](SQLiteQuery& q) {
                    id = q.GetString(0).value_or("");
                    length = q.GetLong(1);
                },
                maxPriority))
            break;
        freed += length + AVG_BYTES_PER_ROW;
        // Lowered here because neither DeleteChunk nor the row-only path below changes this count.
        s.cachedSize -= static_cast<double>(length + AVG_BYTES_PER_ROW);
        if (!s.evicting) {
            DeleteChunk(id);  // drops the row first, so a malformed id cannot stall eviction
            continue;
        }
        // Room made for a whole file: the rows go in its transaction, the
        // files together once it has committed.
        try {
            s.delChunk->Exec(id);
            s.evicting->push_back(id);
        } catch (const std::exception& e) {
            Engine::Debug::LogWarning("Failed to delete " + id + ": " + e.what());
        }
    } while (freed < bytesNeeded);
    return freed;
}

// Does one small step of repair per call. The first call after damage takes a snapshot of the
// rows, each following call checks one row, and a last call reports and returns the store to OK:
// ten rows take twelve calls. Load and ReadAll refuse to read in the meantime.
void FileCacheChunks::Maintain() {
    State& s = Current();
    {
        std::lock_guard lock(s.files);
        if (s.state == StoreState::OK) return;
        if (s.state == StoreState::Damaged) {
            Engine::Debug::Log("Repairing FileCache");
            s.state = StoreState::Repairing;
            EventHandlers::Send(Repairing{});
            s.entriesFixed = 0;
            s.repairRows.clear();
            s.repairNext = 0;
            SQLiteDB& db = DB(s);
            std::lock_guard dbLock(db);
            // A snapshot of the rows: the pass then checks one per frame
            // without holding the database across frames.
            s.allChunks->ExecRows(
                [&](SQLiteQuery& q) { s.repairRows.emplace_back(q.GetString(0).value_or(""), q.GetLong(1)); });
            return;
        }
    }
    if (s.repairNext < s.repairRows.size()) {
        const auto [id, length] = s.repairRows[s.repairNext++];
        std::lock_guard lock(s.files);
        bool sound = false;
        std::string path;
        try {
            path = ChunkPath(s, id);
            std::lock_guard file(FileLock(s, path));
            std::error_code ec;
            const auto size = fs::file_size(path, ec);
            // Only the length is compared, so a check costs no read of the contents. A chunk whose
            // digest was wrong has already been deleted by Load.
            sound = !ec && static_cast<std::int64_t>(size) == length;
            if (!sound && fs::exists(path, ec)) {
                std::error_code rm;
                fs::remove(path, rm);
                if (rm) Engine::Debug::LogWarning("Error repairing file cache: " + rm.message());
            }
        } catch (const std::exception& e) {
            Engine::Debug::LogWarning(std::string("Error repairing file cache: ") + e.what());
        }
        // Also reached when ChunkPath rejected the id, so a malformed row is removed as well. A
        // row added since the snapshot is not visited by this pass.
        if (!sound) {
            DB(s);
            s.delChunk->Exec(id);
            ++s.entriesFixed;
        }
        return;
    }
    Repaired repaired;
    repaired.entriesFixed = s.entriesFixed;
    // Sent without the files lock and before the state changes, so GetState() still answers
    // Repairing while this runs.
    EventHandlers::Send(repaired);
    {
        std::lock_guard lock(s.files);
        s.state = StoreState::OK;
        s.repairRows.clear();
    }
    Engine::Debug::Log("Repaired FileCache: " + std::to_string(s.entriesFixed) + " entries fixed");
}

// Reads a chunk on the background pool and passes the bytes, or nothing on failure, to the
// callback. The parameters are taken by value because the coroutine outlives the call. A failed
// read deletes the chunk but, unlike Load, leaves the store's state alone, so other reads go on.
Engine::Coroutine FileCacheChunks::LoadAsync(std::string chunk,
                                             std::function<void(std::optional<std::vector<std::uint8_t>>)> callback) {
    // The checked read itself: raises on a missing file, a read error or a
    // wrong digest.
    auto read = [chunk] {
        std::vector<std::uint8_t> bytes = GetChunk(chunk);
        State& s = Current();
        DB(s);
        s.touchChunk->Exec(static_cast<std::int64_t>(ServerTime::NowLocalUnixTime()), chunk);
        const std::string digest = SHA256::Hash(bytes);
        if (digest != chunk) throw std::runtime_error("Corrupt chunk: Expected " + chunk + " but got " + digest);
        return bytes;
    };
    auto failed = [chunk, callback](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            Engine::Debug::LogException(ex);
        } catch (...) {
            Engine::Debug::LogError("Chunk read failed: " + chunk);
        }
        DeleteChunk(chunk);
        if (callback) callback(std::nullopt);
    };
    // Without a running pool the read happens right here in the coroutine, and the callback has
    // been called by the time it ends.
    if (!BackgroundTasks::CurrentPool().started()) {
        std::optional<std::vector<std::uint8_t>> bytes;
        try {
            bytes = read();
        } catch (...) {
            failed(std::current_exception());
            co_return;
        }
        // Outside the try, so an exception from the callback is not mistaken for a failed read
        // that would delete the chunk.
        if (callback) callback(std::move(bytes));
        co_return;
    }
    std::function<void()> work = [read, callback] {
        // The callback below runs inside the background task, not on the thread that started the
        // load.
        auto bytes = read();
        if (callback) callback(std::move(bytes));
    };
    std::function<void(std::exception_ptr)> onFailure = failed;
    // Named first: g++ 12 mishandles callables made inside a co_await.
    Engine::Coroutine task = BackgroundTasks::DoBackground(work, onFailure, true);
    co_await std::move(task);
}

// Uses the default folder only if Init has not already been given another. The saved size limit
// waits for the database, since DBPrefs is read only once that is ready.
void FileCacheChunks::Start() {
    State& s = Current();
    if (m_verbose) s.verbose = true;
    if (s.dir.empty()) Init(Engine::Application::persistentDataPath() + "/Cache");
    Database::OnReady([] { ReadMaxSize(); });
    StartCoroutine(MaintainLoop());
    StartCoroutine(ReadFreeDeviceSpaceOnBoot());
}

Engine::Coroutine FileCacheChunks::MaintainLoop() {
    for (;;) {
        try {
            // Until the database is bound there is nothing to repair, and Maintain would otherwise
            // try to open it. An exception is logged and the loop goes on with the next frame.
            if (Ready()) Maintain();
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
        }
        co_await Engine::NextFrame();
    }
}

Engine::Coroutine FileCacheChunks::ReadFreeDeviceSpaceOnBoot() {
    for (;;) {
        co_await Engine::WaitForEndOfFrame();
        if (FileCache::exists() && FileCache::HasDB()) break;
    }
    try {
        // Totals the table only while the count is still next to nothing. Eviction works from this
        // count, and without it a full store would look empty.
        if (CachedSize() <= 1) RecountSize();
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

// Checks the store by writing, reading and deleting one random byte through the given database.
// Success leaves that database bound for normal use; failure releases it and rethrows, so the
// caller must be ready for an exception as well as a result.
bool FileCacheChunks::Test(const std::shared_ptr<SQLiteDB>& db) {
    State& s = Current();
    try {
        if (!db) throw std::runtime_error("Database not opened");
        Bind(s, db);
        std::string name;
        do {
            // A fresh name that no row uses, so the deletion below cannot remove a real chunk.
            name = "temp_" + StrongRandom::GetHex(32);
        } while (HasChunk(name));
        const std::uint8_t byte = StrongRandom::GetByte();
        const std::uint8_t written[1] = {byte};
        // AddChunk raises the count by one byte plus the row cost, and DeleteChunk does not lower
        // it again, so the old value is kept to be restored.
        const double before = s.cachedSize;
        AddChunk(name, written, GENERATED);
        std::vector<std::uint8_t> back;
        try {
            back = GetChunk(name);
        } catch (const std::exception&) {
        }
        DeleteChunk(name);
        s.cachedSize = before;  // the test row is gone again
        if (back.size() != 1 || back[0] != byte) throw std::runtime_error("Failed to retrieve byte from chunk cache");
        // Runs the eviction query once too, so a statement the database cannot execute fails the
        // test now and not at the first full cache.
        s.oldestChunk->Exec(std::int32_t{0});
        return true;
    } catch (...) {
        ReleaseDB();
        throw;
    }
}

}  // namespace Zorvik
