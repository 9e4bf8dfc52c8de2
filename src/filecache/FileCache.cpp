#include "filecache/FileCache.h"

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

#include "backend/Account.h"
#include "backend/ServerTime.h"
#include "filecache/FileCacheChunks.h"
#include "foundation/StringHashExtensions.h"
#include "foundation/StrongRandom.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "storage/Database.h"
#include "storage/SHA256.h"
#include "storage/SQLiteDB.h"
#include "storage/SQLiteQuery.h"

namespace Zorvik {

namespace {

std::string Dump(const nlohmann::json& json) { return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

}  // namespace

FileCache::State::State(Engine::Runtime&) {}
FileCache::State::~State() = default;

FileCache::State& FileCache::Current() { return Engine::Runtime::Get().Service<State>(); }

const FileData& FileCache::GoneError() {
    static const FileData gone;  // immutable, shared by identity
    return gone;
}

bool FileCache::CachedFilesAreMissing() { return Current().cachedFilesAreMissing.load(); }

void FileCache::SetCachedFilesAreMissing(bool missing) { Current().cachedFilesAreMissing.store(missing); }

void FileCache::SetVerbose(bool verbose) { Current().verbose = verbose; }

void FileCache::ReleaseDB() {
    State& s = Current();
    std::unique_lock<SQLiteDB> lock;
    if (s.db) lock = std::unique_lock<SQLiteDB>(*s.db);
    for (auto* q : {&s.numFiles, &s.getData, &s.addData, &s.oldestData, &s.touchData, &s.setPriority, &s.deleteData})
        Database::Release(*q);
    lock = {};
    s.db.reset();
}

void FileCache::Bind(State& s, const std::shared_ptr<SQLiteDB>& db) {
    if (s.db == db) return;
    if (s.db) ReleaseDB();
    std::lock_guard lock(*db);
    auto run = [&](const char* sql) {
        SQLiteQuery q(*db, sql);
        q.Step();
        q.Release();
    };
    run("CREATE TABLE IF NOT EXISTS Files (`id` TEXT PRIMARY KEY NOT NULL, `Metadata` TEXT NOT NULL, `Length` "
        "INTEGER NOT NULL, `LastAccessed` INTEGER NOT NULL, `Priority` INTEGER NOT NULL DEFAULT 0)");
    run("CREATE INDEX IF NOT EXISTS Files_LastAccessed ON Files (`LastAccessed`)");
    auto make = [&](const char* sql) { return std::make_unique<SQLiteQuery>(*db, sql); };
    s.numFiles = make("SELECT COUNT(*) FROM Files");
    s.getData = make("SELECT `Metadata` FROM Files WHERE `id` = ?");
    s.addData = make("INSERT OR REPLACE INTO Files (`id`,`Length`,`Metadata`,`LastAccessed`,`Priority`) VALUES (?,?,?,?,?)");
    s.oldestData = make("SELECT `id` FROM Files WHERE `Priority` <> ? ORDER BY `LastAccessed` ASC LIMIT 1");
    s.touchData = make("UPDATE Files SET `LastAccessed` = ? WHERE `id` = ?");
    s.setPriority = make("UPDATE Files SET `Priority` = ? WHERE `id` = ?");
    s.deleteData = make("DELETE FROM Files WHERE `id` = ?");
    s.db = db;
}

SQLiteDB& FileCache::DB(State& s) {
    if (!s.db) Bind(s, Database::RequireCacheDB());
    return *s.db;
}

bool FileCache::Test(const std::shared_ptr<SQLiteDB>& db) {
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
        s.getData->Reset();
        s.getData->Bind(id);
        const bool found = s.getData->Step() && s.getData->GetString(0).has_value();
        s.getData->Reset();
        s.deleteData->Reset();
        s.deleteData->Bind(id);
        s.deleteData->Step();
        s.deleteData->Reset();
        return found;
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("Testing FileCache failed: ") + e.what());
        ReleaseDB();
        FileCacheChunks::ReleaseDB();
        return false;
    }
}

std::string FileCache::CreateFileID() {
    std::string account;
    if (Account* a = Account::instance()) account = a->id.value_or("");
    return std::to_string(StringHashExtensions::GetMurmurHash(account)) + StrongRandom::GetAlphaNumeric(32);
}

bool FileCache::IsWellFormedFileID(const std::string& fileID) {
    if (fileID.size() <= 10 || fileID.size() > MAX_FILE_ID_LENGTH) return false;
    for (const char c : fileID) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

void FileCache::CheckFileID(const std::optional<std::string>& fileID) {
    if (!fileID || !IsWellFormedFileID(*fileID)) throw std::invalid_argument("Bad file ID");
}

bool FileCache::VerifyFileIDLength(const std::optional<std::string>& fileID) { return fileID && fileID->size() > 10; }

std::string FileCache::EncodeURLSegment(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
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

FileData FileCache::Store(const std::string& fileID, std::span<const std::uint8_t> bytes, const std::string& filename,
                          const std::string& mediaType, std::int32_t priority) {
    CheckFileID(fileID);
    FileData data;
    data.filename = filename;
    data.mediaType = mediaType;
    data.length = static_cast<std::int64_t>(bytes.size());
    data.checksum = SHA256::Hash(bytes);
    std::vector<std::string> chunks;
    const std::int64_t n = FileData::ChunkCountFor(data.length);
    chunks.reserve(static_cast<std::size_t>(n));
    // Chunks first, the row last: a file is never listed before its content.
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t pos = i * FileData::CHUNK_SIZE;
        chunks.push_back(FileCacheChunks::Add(bytes, pos, std::min(FileData::CHUNK_SIZE, data.length - pos), priority));
    }
    data.chunks = std::move(chunks);
    SetFileData(fileID, data, priority);
    return data;
}

void FileCache::WriteRow(State& s, const std::string& fileID, const FileData& data, const std::string& json,
                         std::int32_t priority) {
    std::lock_guard lock(*s.db);
    s.addData->Reset();
    s.addData->Bind(fileID);
    s.addData->Bind(data.length);
    s.addData->Bind(json);
    s.addData->Bind(static_cast<std::int64_t>(ServerTime::NowLocalUnixTime()));
    s.addData->Bind(priority);
    s.addData->Step();
    s.addData->Reset();
}

void FileCache::EvictOne(State& s) {
    if (s.verbose) Engine::Debug::Log("Deleting old file");
    try {
        std::lock_guard lock(*s.db);
        s.oldestData->Reset();
        s.oldestData->Bind(FileCacheChunks::UPLOAD);
        std::optional<std::string> id;
        if (s.oldestData->Step()) id = s.oldestData->GetString(0);
        s.oldestData->Reset();
        if (!id) return;
        Engine::Debug::Log("Deleting metadata from /file/" + *id);
        s.deleteData->Reset();
        s.deleteData->Bind(*id);
        s.deleteData->Step();
        s.deleteData->Reset();
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("Couldn't delete old file: ") + e.what());
    }
}

bool FileCache::SetFileData(const std::string& fileID, const FileData& data, std::int32_t priority) {
    CheckFileID(fileID);
    State& s = Current();
    DB(s);
    const std::string json = Dump(data.ToJSON());
    if (!data.Valid()) {
        Engine::Debug::LogWarning("Refusing invalid file data for /file/" + fileID + ": " + json);
        return false;
    }
    if (GetNumFiles() >= MAX_FILES) EvictOne(s);
    try {
        WriteRow(s, fileID, data, json, priority);
        return true;
    } catch (const std::exception& first) {
        Engine::Debug::LogError(std::string("Error setting file data: ") + first.what() + "\nFile ID: " + fileID +
                                "\nFile data: " + json);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        try {
            WriteRow(s, fileID, data, json, priority);
            Engine::Debug::LogError("Setting file data recovered?!\nFile ID: " + fileID + "\nFile data: " + json);
            return true;
        } catch (const std::exception& second) {
            Engine::Debug::LogError(std::string("Tried and failed to recover from previous SQL failure ") + first.what() +
                                    ". New error: " + second.what());
            return false;
        }
    }
}

std::optional<FileData> FileCache::GetFileData(const std::string& fileID) {
    CheckFileID(fileID);
    State& s = Current();
    SQLiteDB& db = DB(s);
    std::lock_guard lock(db);
    s.getData->Reset();
    s.getData->Bind(fileID);
    std::optional<std::string> text;
    if (s.getData->Step()) text = s.getData->GetString(0);
    s.getData->Reset();
    if (!text) return std::nullopt;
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
    s.touchData->Reset();
    s.touchData->Bind(static_cast<std::int64_t>(ServerTime::NowLocalUnixTime()));
    s.touchData->Bind(fileID);
    s.touchData->Step();
    s.touchData->Reset();
    return data;
}

bool FileCache::HasFile(const std::string& fileID) {
    const auto data = GetFileData(fileID);
    return data && FileCacheChunks::HasAll(*data->chunks);
}

std::optional<std::vector<std::uint8_t>> FileCache::TryLoad(const std::string& fileID) {
    State& s = Current();
    if (s.verbose) Engine::Debug::Log("Loading " + fileID);
    const auto data = GetFileData(fileID);
    if (!data) return std::nullopt;
    const auto& chunks = *data->chunks;
    if (chunks.size() == 1) return FileCacheChunks::Load(chunks[0]);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(data->length));
    std::size_t copied = 0;
    for (const auto& id : chunks) {
        const auto chunk = FileCacheChunks::Load(id);
        if (!chunk) {
            Engine::Debug::LogWarning("Missing chunk " + id);
            return std::nullopt;
        }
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

void FileCache::Delete(const std::string& fileID) {
    CheckFileID(fileID);
    const auto data = GetFileData(fileID);
    if (!data) {
        Engine::Debug::LogWarning("Couldn't delete local copy of /file/" + fileID + ", no data");
        return;
    }
    for (const auto& id : *data->chunks) FileCacheChunks::DeleteChunk(id);
    State& s = Current();
    {
        std::lock_guard lock(DB(s));
        s.deleteData->Reset();
        s.deleteData->Bind(fileID);
        s.deleteData->Step();
        s.deleteData->Reset();
    }
    if (s.verbose) Engine::Debug::Log("Deleted local copy of /file/" + fileID);
}

void FileCache::DeleteData(const std::string& fileID) {
    CheckFileID(fileID);
    State& s = Current();
    {
        std::lock_guard lock(DB(s));
        s.deleteData->Reset();
        s.deleteData->Bind(fileID);
        s.deleteData->Step();
        s.deleteData->Reset();
    }
    if (s.verbose) Engine::Debug::Log("Deleted data of /file/" + fileID);
}

void FileCache::SetPriority(const std::string& fileID, std::int32_t priority) {
    State& s = Current();
    std::lock_guard lock(DB(s));
    s.setPriority->Reset();
    s.setPriority->Bind(priority);
    s.setPriority->Bind(fileID);
    s.setPriority->Step();
    s.setPriority->Reset();
}

void FileCache::AddHighPriority(const std::string& fileID) {
    State& s = Current();
    std::lock_guard lock(s.highPriorityLock);
    s.highPriorityFileIds.insert(fileID);
}

void FileCache::RemoveHighPriority(const std::string& fileID) {
    State& s = Current();
    std::lock_guard lock(s.highPriorityLock);
    s.highPriorityFileIds.erase(fileID);
}

bool FileCache::IsHighPriority(const std::string& fileID) {
    State& s = Current();
    std::lock_guard lock(s.highPriorityLock);
    return s.highPriorityFileIds.count(fileID) > 0;
}

std::int64_t FileCache::GetNumFiles() {
    State& s = Current();
    std::lock_guard lock(DB(s));
    s.numFiles->Reset();
    const std::int64_t n = s.numFiles->Step() ? s.numFiles->GetLong(0) : 0;
    s.numFiles->Reset();
    return n;
}

std::int64_t FileCache::GetTotalSize() { return FileCacheChunks::Size() + GetNumFiles() * AVG_BYTES_PER_ROW; }

}  // namespace Zorvik
