/*
 * Keeps one metadata row per cached file in SQLite and builds whole-file operations on top of the
 * chunk store, which holds the content. The database and its prepared statements live in the
 * per-runtime State; DB() binds them on first use, so a statement may run only after DB() or
 * Bind() has. Storing writes chunk files, then rows; loading reads the row, then its chunks, first
 * all at once and, if that fails, one by one. Reads refresh LastAccessed, which decides the row to
 * evict once the table is full. The high-priority set is separate, held in memory under its own
 * mutex.
 */
#include "filecache/FileCacheFiles.h"

#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

#include "backend/Account.h"
#include "backend/Server.h"
#include "backend/ServerTime.h"
#include "filecache/ChunkJobs.h"
#include "filecache/FileCache.h"
#include "filecache/FileCacheChunks.h"
#include "foundation/Hex.h"
#include "foundation/StringHashExtensions.h"
#include "foundation/StrongRandom.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "storage/Database.h"
#include "storage/SHA256.h"
#include "storage/SQLiteDB.h"
#include "storage/SQLiteQuery.h"
#include "storage/SQLiteTransaction.h"

namespace Zorvik {

namespace {

// Compact JSON in which invalid UTF-8 becomes the replacement character. The library's default
// handler would throw instead, so a file name with a stray byte could not be stored or even
// logged.
std::string Dump(const nlohmann::json& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

FileCacheFiles::State::State(Engine::Runtime&) {}
// Defined here, not in the header, because the header only forward-declares SQLiteQuery and the
// unique_ptr members need the complete type to delete it.
FileCacheFiles::State::~State() = default;

FileCacheFiles::State& FileCacheFiles::Current() { return Engine::Runtime::Get().Service<State>(); }

// Callbacks receive this as a plain pointer and recognise it by its address, so it must be passed
// on by reference; a copy would look like an ordinary empty record.
const FileData& FileCacheFiles::GoneError() {
    static const FileData gone;  // immutable, shared by identity
    return gone;
}

bool FileCacheFiles::CachedFilesAreMissing() { return Database::CachedFilesAreMissing(); }

void FileCacheFiles::SetCachedFilesAreMissing(bool missing) { Database::SetCachedFilesAreMissing(missing); }

void FileCacheFiles::SetVerbose(bool verbose) { Current().verbose = verbose; }

bool FileCacheFiles::Verbose() { return Current().verbose; }

// Tells whether a database is bound now; unlike DB(), it never binds one.
bool FileCacheFiles::HasDB() { return Current().db != nullptr; }

// Lets go of the statements before the database they were prepared on. It also works with nothing
// bound, which Test() needs when it fails before or during Bind().
void FileCacheFiles::ReleaseDB() {
    State& s = Current();
    std::unique_lock<SQLiteDB> lock;
    if (s.db) lock = std::unique_lock<SQLiteDB>(*s.db);
    for (auto* q : {&s.numFiles, &s.getData, &s.addData, &s.oldestData, &s.touchData, &s.setPriority, &s.deleteData})
        Database::Release(*q);
    // Unlocks before the reset: the lock belongs to the database object, which may be destroyed
    // when this shared pointer goes.
    lock = {};
    s.db.reset();
}

// Binding the same database again does nothing. For another one, the old binding is released
// before the new database is locked, so the two locks are not held together here.
void FileCacheFiles::Bind(State& s, const std::shared_ptr<SQLiteDB>& db) {
    if (s.db == db) return;
    if (s.db) ReleaseDB();
    std::lock_guard lock(*db);
    auto run = [&](const char* sql) {
        SQLiteQuery q(*db, sql);
        q.Exec();
        q.Release();
    };
    run("CREATE TABLE IF NOT EXISTS Files (`id` TEXT PRIMARY KEY NOT NULL, `Metadata` TEXT NOT NULL, `Length` "
        "INTEGER NOT NULL, `LastAccessed` INTEGER NOT NULL, `Priority` INTEGER NOT NULL DEFAULT 0)");
    run("CREATE INDEX IF NOT EXISTS Files_LastAccessed ON Files (`LastAccessed`)");
    auto make = [&](const char* sql) { return std::make_unique<SQLiteQuery>(*db, sql); };
    // The statements are prepared after the table exists, since SQLite resolves table and column
    // names when it prepares.
    s.numFiles = make("SELECT COUNT(*) FROM Files");
    s.getData = make("SELECT `Metadata` FROM Files WHERE `id` = ?");
    s.addData =
        make("INSERT OR REPLACE INTO Files (`id`,`Length`,`Metadata`,`LastAccessed`,`Priority`) VALUES (?,?,?,?,?)");
    // The parameter is the priority to spare: EvictOne passes UPLOAD, so rows waiting for upload
    // are not picked, however old.
    s.oldestData = make("SELECT `id` FROM Files WHERE `Priority` <> ? ORDER BY `LastAccessed` ASC LIMIT 1");
    s.touchData = make("UPDATE Files SET `LastAccessed` = ? WHERE `id` = ?");
    s.setPriority = make("UPDATE Files SET `Priority` = ? WHERE `id` = ?");
    s.deleteData = make("DELETE FROM Files WHERE `id` = ?");
    // Set last: if creating the table or preparing a statement throws, db stays null and the next
    // DB() call binds afresh instead of using half a set of statements.
    s.db = db;
}

// Methods call this even when they ignore the result, because it is what makes the statement
// pointers in State usable.
SQLiteDB& FileCacheFiles::DB(State& s) {
    if (!s.db) Bind(s, Database::RequireCacheDB());
    return *s.db;
}

// Uses WriteRow directly, not SetFileData, so that an SQL error reaches the catch below instead of
// being retried and turned into false, and so that a full table loses no real row to the test. On
// failure both this binding and the chunk store's are released.
bool FileCacheFiles::Test(const std::shared_ptr<SQLiteDB>& db) {
    State& s = Current();
    try {
        if (!db) throw std::runtime_error("Database not opened");
        Bind(s, db);
        std::lock_guard lock(*db);
        const std::string id = "test_" + StrongRandom::GetHex(16);
        FileData data;
        data.filename = id;
        data.mediaType = "application/octet-stream";
        data.checksum = id;
        data.chunks = std::vector<std::string>{};
        WriteRow(s, id, data, Dump(data.ToJSON()), FileCacheChunks::GENERATED);
        bool found = false;
        s.getData->ExecRow([&](SQLiteQuery& q) { found = q.GetString(0).has_value(); }, id);
        s.deleteData->Exec(id);
        return found;
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("Testing FileCache failed: ") + e.what());
        ReleaseDB();
        FileCacheChunks::ReleaseDB();
        return false;
    }
}

// The prefix is the decimal hash of the account id, or of an empty text when there is no account;
// the random part is what tells the files of one account apart. Digits, letters and a possible
// minus sign all pass IsWellFormedFileID.
std::string FileCacheFiles::CreateFileID() {
    std::string account;
    if (Account* a = Account::instance()) account = a->id.value_or("");
    return std::to_string(StringHashExtensions::GetMurmurHash(account)) + StrongRandom::GetAlphaNumeric(32);
}

bool FileCacheFiles::IsWellFormedFileID(const std::string& fileID) {
    // The bounds are 11 and 128 inclusive: 10 characters fail, 11 pass, 128 pass, 129 fail.
    if (fileID.size() <= 10 || fileID.size() > MAX_FILE_ID_LENGTH) return false;
    for (const char c : fileID) {
        const bool ok =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// The length must be exactly 6 + 64 = 70, and upper-case hex is refused, so one digest has one
// spelling. The colon is outside the well-formed alphabet, so no id can match both forms.
bool FileCacheFiles::IsGeneratedFileID(const std::string& fileID) {
    constexpr std::string_view prefix = "thumb:";
    if (fileID.size() != prefix.size() + 64 || fileID.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = prefix.size(); i < fileID.size(); ++i) {
        const char c = fileID[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

bool FileCacheFiles::IsValidFileID(const std::string& fileID) {
    return IsWellFormedFileID(fileID) || IsGeneratedFileID(fileID);
}

// Throws rather than returning false. The methods that take this check make it before they touch a
// row or a chunk, so a bad id changes nothing.
void FileCacheFiles::CheckFileID(const std::optional<std::string>& fileID) {
    if (!fileID || !IsValidFileID(*fileID))
        throw std::invalid_argument("Bad file ID");
}

// Looks at the length alone: no upper bound and no check of the characters, so it does not replace
// IsValidFileID.
bool FileCacheFiles::VerifyFileIDLength(const std::optional<std::string>& fileID) { return fileID && fileID->size() > 10; }

std::string FileCacheFiles::EncodeURLSegment(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Bytes are read as unsigned so that c >> 4 stays within 0 to 15 for values above 127. A space
    // (0x20) becomes %20, the two UTF-8 bytes C3 A9 become %C3%A9, and the colon of a generated id
    // becomes %3A.
    for (const unsigned char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

FileData FileCacheFiles::Store(const std::string& fileID, std::span<const std::uint8_t> bytes, const std::string& filename,
                          const std::string& mediaType, std::int32_t priority) {
    CheckFileID(fileID);
    FileData data;
    data.filename = filename;
    data.mediaType = mediaType;
    data.length = static_cast<std::int64_t>(bytes.size());
    // Chunk files first, then their rows and the file's row in one
    // transaction: a file is never listed before its content. The whole-file
    // digest, one pass that cannot be split, is the longest step: it runs on
    // a worker from the start, while this thread and the others hash and
    // write the chunks and this one then adds their rows.
    std::string checksum;
    ChunkJobs::Ahead whole([&] { checksum = SHA256::Hash(bytes); });
    std::vector<std::string> chunks = FileCacheChunks::WriteAll(bytes);
    std::vector<std::int64_t> lengths(chunks.size(), FileData::CHUNK_SIZE);
    // All chunks are full except the last, which gets the remainder: with three chunks and a
    // length of 2 * CHUNK_SIZE + 5, the last is 5. The guard is for a file without chunks, where
    // back() would be undefined.
    if (!lengths.empty()) lengths.back() = data.length - static_cast<std::int64_t>(lengths.size() - 1) * FileData::CHUNK_SIZE;
    State& s = Current();
    SQLiteTransaction rows(DB(s));
    FileCacheChunks::AddRows(chunks, lengths, priority);
    // The worker writes into the local checksum through a reference, so it must be finished before
    // the string is moved from.
    whole.Wait();
    data.checksum = std::move(checksum);
    data.chunks = std::move(chunks);
    SetFileData(fileID, data, priority);
    rows.Commit();
    return data;
}

// The arguments follow the column list of the INSERT (id, length, metadata, time, priority), not
// that of CREATE TABLE. An existing row with this id is replaced. SQL errors are left to the
// caller.
void FileCacheFiles::WriteRow(State& s, const std::string& fileID, const FileData& data, const std::string& json,
                         std::int32_t priority) {
    s.addData->Exec(fileID, data.length, json, static_cast<std::int64_t>(ServerTime::NowLocalUnixTime()), priority);
}

// Removes the metadata row that was used longest ago; its chunks are not touched here. When every
// row has UPLOAD priority nothing is removed and the table may grow past MAX_FILES. Errors are
// logged and swallowed, so a failed eviction does not stop the write that asked for it.
void FileCacheFiles::EvictOne(State& s) {
    if (s.verbose) Engine::Debug::Log("Deleting old file");
    try {
        // Held over both statements, so that the row picked is still the one to delete.
        std::lock_guard lock(*s.db);
        std::optional<std::string> id;
        s.oldestData->ExecRow([&](SQLiteQuery& q) { id = q.GetString(0); }, FileCacheChunks::UPLOAD);
        if (!id) return;
        Engine::Debug::Log("Deleting metadata from /file/" + *id);
        s.deleteData->Exec(*id);
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("Couldn't delete old file: ") + e.what());
    }
}

bool FileCacheFiles::SetFileData(const std::string& fileID, const FileData& data, std::int32_t priority) {
    CheckFileID(fileID);
    State& s = Current();
    DB(s);
    const std::string json = Dump(data.ToJSON());
    if (!data.Valid()) {
        Engine::Debug::LogWarning("Refusing invalid file data for /file/" + fileID + ": " + json);
        return false;
    }
    // At 4096 rows one is evicted first, which leaves 4095 and brings the table back to 4096 with
    // a new id.
    if (GetNumFiles() >= MAX_FILES) EvictOne(s);
    try {
        WriteRow(s, fileID, data, json, priority);
        return true;
    } catch (const std::exception& first) {
        Engine::Debug::LogError(std::string("Error setting file data: ") + first.what() + "\nFile ID: " + fileID +
                                "\nFile data: " + json);
        // One short pause, which blocks the calling thread, then a single second try; if that
        // fails too, the caller gets false, not an exception.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        try {
            WriteRow(s, fileID, data, json, priority);
            Engine::Debug::LogError("Setting file data recovered?!\nFile ID: " + fileID + "\nFile data: " + json);
            return true;
        } catch (const std::exception& second) {
            Engine::Debug::LogError(std::string("Tried and failed to recover from previous SQL failure ") +
                                    first.what() + ". New error: " + second.what());
            return false;
        }
    }
}

// Looking a file up counts as use: the new LastAccessed moves it to the back of the eviction
// order. ReadRow is the variant without that effect.
std::optional<FileData> FileCacheFiles::GetFileData(const std::string& fileID) {
    CheckFileID(fileID);
    State& s = Current();
    std::optional<FileData> data = ReadRow(s, fileID);
    if (data) Touch(s, fileID);
    return data;
}

void FileCacheFiles::Touch(State& s, const std::string& fileID) {
    s.touchData->Exec(static_cast<std::int64_t>(ServerTime::NowLocalUnixTime()), fileID);
}

std::optional<FileData> FileCacheFiles::ReadRow(State& s, const std::string& fileID) {
    DB(s);
    std::optional<std::string> text;
    s.getData->ExecRow([&](SQLiteQuery& q) { text = q.GetString(0); }, fileID);
    if (!text) return std::nullopt;
    // With exceptions turned off, broken text yields a discarded value, which the next line
    // catches together with valid JSON that is not an object.
    const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        Engine::Debug::LogWarning("Failed to parse file data: " + *text + "\nDB corrupt?");
        return std::nullopt;
    }
    FileData data(json);
    // A row that is not sound metadata reads as unknown, so it is fetched afresh.
    if (!data.Valid()) {
        Engine::Debug::LogWarning("Invalid file data for /file/" + fileID + ": " + *text);
        return std::nullopt;
    }
    return data;
}

// Needs both the row and its chunks, since a row can be known before its content has been
// downloaded. Like GetFileData, it refreshes the row's LastAccessed.
bool FileCacheFiles::HasFile(const std::string& fileID) {
    const auto data = GetFileData(fileID);
    return data && FileCacheChunks::HasAll(*data->chunks);
}

std::optional<std::vector<std::uint8_t>> FileCacheFiles::TryLoad(const std::string& fileID) {
    State& s = Current();
    if (s.verbose) Engine::Debug::Log("Loading " + fileID);
    CheckFileID(fileID);
    // ReadRow instead of GetFileData, so that the touch can join those of the chunks in the
    // transaction below.
    const auto data = ReadRow(s, fileID);
    if (!data) return std::nullopt;
    const auto& chunks = *data->chunks;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(data->length));
    // Every chunk read and checked at once, straight into the file's bytes,
    // while this thread touches the file and its chunks in one transaction
    // (the careful path below touches them again, one by one).
    if (FileCacheChunks::ReadAll(chunks, bytes, [&] {
            SQLiteTransaction rows(DB(s));
            Touch(s, fileID);
            FileCacheChunks::TouchAll(chunks);
            rows.Commit();
        }))
        return bytes;
    // Something is amiss: chunk by chunk, which reports and mends.
    Touch(s, fileID);
    // With a single chunk, its bytes are the file, so no copying is needed; a missing chunk comes
    // back as nothing.
    if (chunks.size() == 1) return FileCacheChunks::Load(chunks[0]);
    std::size_t copied = 0;
    for (const auto& id : chunks) {
        const auto chunk = FileCacheChunks::Load(id);
        if (!chunk) {
            Engine::Debug::LogWarning("Missing chunk " + id);
            return std::nullopt;
        }
        // Compared with the room left, so memcpy cannot run past the buffer. With a length of 100
        // and 60 copied, a chunk of 50 exceeds the 40 left: copied becomes 110, the loop ends and
        // the check below reports 110 and returns nothing.
        if (chunk->size() > bytes.size() - copied) {
            copied += chunk->size();
            break;
        }
        std::memcpy(bytes.data() + copied, chunk->data(), chunk->size());
        copied += chunk->size();
    }
    if (copied != bytes.size()) {
        Engine::Debug::LogError("Lost/corrupt file chunks?! Expected length to be " + std::to_string(data->length) +
                                " but was " + std::to_string(copied));
        return std::nullopt;
    }
    return bytes;
}

// The row is read first because it alone lists the chunks, and it is deleted last, so an exception
// on the way leaves the list in place for another try. Without a readable row this deletes
// nothing.
void FileCacheFiles::Delete(const std::string& fileID) {
    CheckFileID(fileID);
    const auto data = GetFileData(fileID);
    if (!data) {
        Engine::Debug::LogWarning("Couldn't delete local copy of /file/" + fileID + ", no data");
        return;
    }
    for (const auto& id : *data->chunks) FileCacheChunks::DeleteChunk(id);
    State& s = Current();
    DB(s);
    s.deleteData->Exec(fileID);
    if (s.verbose) Engine::Debug::Log("Deleted local copy of /file/" + fileID);
}

// Drops the row and leaves the chunks. It does not read the metadata, so it also removes a row
// that ReadRow rejects.
void FileCacheFiles::DeleteData(const std::string& fileID) {
    CheckFileID(fileID);
    State& s = Current();
    DB(s);
    s.deleteData->Exec(fileID);
    if (s.verbose) Engine::Debug::Log("Deleted data of /file/" + fileID);
}

// Changes the stored priority; an id without a row updates nothing. Setting UPLOAD exempts the row
// from EvictOne, and any other value makes it evictable again.
void FileCacheFiles::SetPriority(const std::string& fileID, std::int32_t priority) {
    State& s = Current();
    DB(s);
    s.setPriority->Exec(priority, fileID);
}

// A set in memory, not the Priority column, so it ends with the runtime's State. Adds are not
// counted: after two adds, one remove clears the id.
void FileCacheFiles::AddHighPriority(const std::string& fileID) {
    State& s = Current();
    std::lock_guard lock(s.highPriorityLock);
    s.highPriorityFileIds.insert(fileID);
}

void FileCacheFiles::RemoveHighPriority(const std::string& fileID) {
    State& s = Current();
    std::lock_guard lock(s.highPriorityLock);
    s.highPriorityFileIds.erase(fileID);
}

bool FileCacheFiles::IsHighPriority(const std::string& fileID) {
    State& s = Current();
    std::lock_guard lock(s.highPriorityLock);
    return s.highPriorityFileIds.count(fileID) > 0;
}

std::int64_t FileCacheFiles::GetNumFiles() {
    State& s = Current();
    DB(s);
    std::int64_t n = 0;
    s.numFiles->ExecRow([&](SQLiteQuery& q) { n = q.GetLong(0); });
    return n;
}

// An estimate: the chunk store's size plus a flat 1024 bytes per row, so 4096 rows add 4 MiB.
std::int64_t FileCacheFiles::GetTotalSize() { return FileCacheChunks::Size() + GetNumFiles() * AVG_BYTES_PER_ROW; }

}  // namespace Zorvik
