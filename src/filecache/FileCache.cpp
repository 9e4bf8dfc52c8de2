#include "filecache/FileCache.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <stdexcept>
#include <thread>

#include "backend/Account.h"
#include "backend/HTTP_Request.h"
#include "backend/ProfilePictureFetcher.h"
#include "backend/Server.h"
#include "backend/ServerStatus.h"
#include "backend/ServerTime.h"
#include "backend/ServerUtils.h"
#include "filecache/ChunkDownloader.h"
#include "filecache/ChunkValidator.h"
#include "filecache/FileCacheChunks.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/Bits.h"
#include "foundation/Describe.h"
#include "foundation/GUID.h"
#include "foundation/Handler.h"
#include "foundation/HandlerKey.h"
#include "foundation/Hex.h"
#include "foundation/ObjectSync.h"
#include "foundation/StringHashExtensions.h"
#include "foundation/StrongRandom.h"
#include "foundation/TextureLoader.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/net/UdpEndpoint.h"
#include "storage/DBPrefs.h"
#include "storage/Database.h"
#include "storage/SHA256.h"
#include "storage/SQLite.h"
#include "storage/SQLiteDB.h"
#include "storage/SQLiteQuery.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::FileCache, "Zorvik.FileCache");

namespace Zorvik {

namespace {

std::string Dump(const nlohmann::json& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

FileCache::State::State(Engine::Runtime&) {}
FileCache::State::~State() = default;

FileCache::State& FileCache::Current() { return Engine::Runtime::Get().Service<State>(); }

const FileData& FileCache::GoneError() {
    static const FileData gone;  // immutable, shared by identity
    return gone;
}

bool FileCache::CachedFilesAreMissing() { return Database::CachedFilesAreMissing(); }

void FileCache::SetCachedFilesAreMissing(bool missing) { Database::SetCachedFilesAreMissing(missing); }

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
    s.addData =
        make("INSERT OR REPLACE INTO Files (`id`,`Length`,`Metadata`,`LastAccessed`,`Priority`) VALUES (?,?,?,?,?)");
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
        const bool ok =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '-';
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
            Engine::Debug::LogError(std::string("Tried and failed to recover from previous SQL failure ") +
                                    first.what() + ". New error: " + second.what());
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

// ---------------------------------------------------------------------------
// Component and start-up

void FileCache::Wake() {
    Singleton<FileCache>::Wake();
    if (instance() != this) return;
    Database::SetCacheTest([](const std::shared_ptr<SQLiteDB>& db) {
        // The chunk store raises its failures; the check counts them as failed.
        if (!FileCacheChunks::Test(db)) return false;
        return Test(db);
    });
    TextureLoader::SetFileSource([](Engine::GameObject* consumer, const std::string& fileID,
                                    TextureLoader::FileBytesAction action, TextureLoader::FileProgressAction progress) {
        Load(
            Consumer(consumer), fileID,
            [action = std::move(action)](const FileData* data, const std::vector<std::uint8_t>* bytes) {
                // The metadata is the cache's for the call only: a decode keeps a copy.
                action(data, bytes && data ? std::make_shared<const FileData>(*data) : nullptr, bytes);
            },
            std::move(progress));
    });
    ProfilePictureFetcher::FileSource pictures;
    pictures.load = [](const Consumer& consumer, const std::string& fileID,
                       std::function<void(const std::vector<std::uint8_t>*)> done) {
        Load(consumer, fileID,
             [done = std::move(done)](const FileData*, const std::vector<std::uint8_t>* bytes) { done(bytes); });
    };
    pictures.fetchDerived = [](const Consumer& consumer, const std::string& fileID, const std::string& derivation,
                               std::function<void(const std::string&)> done) {
        FetchDerived(consumer, fileID, derivation, std::move(done));
    };
    ProfilePictureFetcher::SetFileSource(std::move(pictures));
}

void FileCache::Start() {
    if (m_verbose) SetVerbose(true);
    ObjectSync::Subscribe(MakeHandler(this, &FileCache::OnDatabaseOpened));
    m_subscribed = true;
}

void FileCache::Teardown() {
    const bool registered = exists() && instance() == this;
    Singleton<FileCache>::Teardown();
    if (registered) {
        Database::SetCacheTest({});
        TextureLoader::SetFileSource({});
        ProfilePictureFetcher::SetFileSource({});
    }
    if (m_subscribed) {
        m_subscribed = false;
        try {
            ObjectSync::UnSubscribe(MakeHandler(this, &FileCache::OnDatabaseOpened));
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
        }
    }
}

void FileCache::OnDatabaseOpened(const std::shared_ptr<Database::Opened>& opened) {
    if (!opened) return;
    StartTasks();
}

void FileCache::StartTasks() {
    State& s = Current();
    if (s.tasksStarted) return;
    s.tasksStarted = true;
    LoadUploadQueues();
    StartCoroutine(InfoLoop());
    StartCoroutine(FetchLoop(&s.slowDownloadQueue));
    StartCoroutine(FetchLoop(&s.fastDownloadQueue));
    StartCoroutine(LoadLoop());
    StartCoroutine(RetryLoop());
    StartCoroutine(UploadLoop());
    StartCoroutine(GenerateLoop());
    StartCoroutine(MonitorEndpointsLoop());
}

bool FileCache::HasDB() { return Current().db != nullptr; }

// ---------------------------------------------------------------------------
// Download source

std::string FileCache::EndpointURL() {
    State& s = Current();
    return s.endpointURL.empty() ? Server::URL() : s.endpointURL;
}

bool FileCache::SourceIsBackend() { return Current().endpointURL.empty(); }

void FileCache::SetEndpoint(const std::string& url, const std::string& peerAuthorization) {
    State& s = Current();
    s.endpointURL = url;
    s.peerAuthorization = url.empty() ? std::string() : peerAuthorization;
}

std::string FileCache::PeerAuthorization(bool spectating, std::span<const std::uint8_t> id16) {
    if (id16.size() != 16) throw std::invalid_argument("A client or session id has 16 bytes");
    return std::string(spectating ? "SessionGUID " : "ClientGUID ") + ServerUtils::ToBase64URL(id16);
}

FileCache::RequestPtr FileCache::HTTP_GET(const std::string& path) {
    State& s = Current();
    if (s.endpointURL.empty()) return Server::GET(Server::URL() + path, true);
    auto r = Server::GET(s.endpointURL + path, false);
    r->headers.Set("Authorization", s.peerAuthorization);
    return r;
}

FileCache::RequestPtr FileCache::HTTP_GET_Streamed(const std::string& path) {
    auto r = HTTP_GET(path);
    r->timeout = 0;
    Server::SetAccept(*r, "application/octet-stream");
    return r;
}

void FileCache::SetSessionSource(SessionSource source) {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return;
    // Removing looks the state up only: the object layer may go while its runtime is torn down.
    if (!source.activeSessionID) {
        if (State* s = runtime->FindService<State>()) s->session = {};
        return;
    }
    runtime->Service<State>().session = std::move(source);
}

void FileCache::SetLibrarySource(LibrarySource source) {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return;
    // Removing looks the state up only: the library may go while its runtime is torn down.
    if (!source.freeSpaceBytes) {
        if (State* s = runtime->FindService<State>()) s->library = {};
        return;
    }
    runtime->Service<State>().library = std::move(source);
}

const FileCache::LibrarySource* FileCache::Library() {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    State* s = runtime ? runtime->FindService<State>() : nullptr;
    return s && s->library.freeSpaceBytes ? &s->library : nullptr;
}

void FileCache::UseForSession(const std::string& fileID) {
    State& s = Current();
    const std::optional<GuidData> active = s.session.activeSessionID ? s.session.activeSessionID() : std::nullopt;
    if (!active) return;
    const GuidData id = *active;
    std::lock_guard lock(s.sessionFilesLock);
    if (s.sessionFilesOf != id) {
        s.sessionFilesOf = id;
        s.sessionFiles.clear();
    }
    if (s.sessionFiles.size() < kMaxSessionFiles) s.sessionFiles.insert(fileID);
}

bool FileCache::UsedForSession(const std::string& fileID, const GuidData& sessionID) {
    State& s = Current();
    std::lock_guard lock(s.sessionFilesLock);
    return s.sessionFilesOf == sessionID && s.sessionFiles.count(fileID) > 0;
}

namespace {

// The current session's host, when this client is not it (or spectates).
std::optional<FileCache::SessionSource::Host> PeerHost(const FileCache::State& s) {
    return s.session.peerHost ? s.session.peerHost() : std::nullopt;
}

std::optional<GuidData> CurrentHostID(const FileCache::State& s) {
    return s.session.currentHostID ? s.session.currentHostID() : std::nullopt;
}

std::string PeerAuthorizationNow(const FileCache::State& s) {
    const auto [spectating, bytes] = s.session.authorization();
    return FileCache::PeerAuthorization(spectating, bytes);
}

// Peers are found on the local network only, so LAN mode runs while the
// backend is out of reach, on the host and on its members alike.
void SetLanModeForPeers(FileCache::State& s, bool on) {
    if (on == s.lanModeForPeers || !s.session.lanModeEnabled) return;
    if (on && s.session.lanModeEnabled()) return;  // someone else's: leave it
    s.lanModeForPeers = on;
    s.session.setLanModeEnabled(on);
}

}  // namespace

Engine::Coroutine FileCache::MonitorEndpointsLoop() {
    State& s = Current();
    // Kept for the whole loop: the lookup writes the endpoint it finds here.
    const auto found = std::make_shared<std::optional<std::string>>();
    std::optional<GuidData> noted;
    for (;;) {
        if (ServerStatus::Online()) {
            SetEndpoint("", "");
            SetLanModeForPeers(s, false);
            co_await Engine::WaitForSecondsRealtime(1);
            continue;
        }
        SetLanModeForPeers(s, true);
        noted.reset();
        found->reset();
        const std::optional<SessionSource::Host> host = PeerHost(s);
        GUID* hostID = host ? host->id : nullptr;
        if (hostID) {
            noted = hostID->GetValues();
            Engine::Debug::Log("Host is client GUID " + hostID->ToString());
            // Named first: g++ 12 destroys a lambda inside a co_await expression twice.
            Engine::Coroutine lookup = host->lookup([found](std::string e) { *found = std::move(e); });
            co_await std::move(lookup);
            if (found->has_value()) {
                const std::string source = "http://" + **found;
                SetEndpoint(source, PeerAuthorizationNow(s));
                Engine::Debug::Log("Connecting to " + source + " for client GUID " + hostID->ToString());
            }
            co_await Engine::WaitForSecondsRealtime(2);
        }
        if (SourceIsBackend()) {
            co_await Engine::WaitForSecondsRealtime(1);
            continue;
        }
        const double deadline = Engine::Time::unscaledTime() + 10;
        co_await Engine::WaitForSecondsRealtime(1);
        while (!ServerStatus::Online() && Engine::Time::unscaledTime() < deadline) {
            const auto current = CurrentHostID(s);
            if (current && current != noted) break;
            co_await Engine::WaitForSecondsRealtime(1);
        }
    }
}

// ---------------------------------------------------------------------------
// Read requests

namespace {

std::string FilePath(const std::string& fileID) { return "/file/" + FileCache::EncodeURLSegment(fileID); }

void LogCallbackError(const char* prefix) {
    try {
        throw;
    } catch (const std::exception& e) {
        if (prefix)
            Engine::Debug::LogWarning(std::string(prefix) + e.what());
        else
            Engine::Debug::LogException(e);
    } catch (...) {
        Engine::Debug::LogError(prefix ? prefix : "Callback failed");
    }
}

bool IsShuttingDown() { return SQLite::ShuttingDown(); }

}  // namespace

DownloadQueue* FileCache::GetDownloadQueue(const std::optional<FileData>& data, LoadType type) {
    State& s = Current();
    if (!data) return &s.infoQueue;
    if (type == LoadType::DataOnly) return nullptr;
    if (!FileCacheChunks::HasAll(*data->chunks))
        return data->chunks->size() <= static_cast<std::size_t>(MAX_CHUNK_FAST_QUEUE) ? &s.fastDownloadQueue
                                                                                      : &s.slowDownloadQueue;
    if (type == LoadType::FetchOnly) return nullptr;
    return &s.loadingQueue;
}

void FileCache::Enqueue(const LoadItemPtr& item) {
    item->timeTillRetry = LoadItem::RetryDelayFor(item->retries);
    State& s = Current();
    if (!s.db && !Database::OpenNow()) {
        // Before the databases open nothing can be looked up: the request
        // waits in its queue for the tasks, which start once they have.
        if (!item->fileData)
            s.infoQueue.Add(item);
        else if (item->fileData->chunks &&
                 item->fileData->chunks->size() <= static_cast<std::size_t>(MAX_CHUNK_FAST_QUEUE))
            s.fastDownloadQueue.Add(item);
        else
            s.slowDownloadQueue.Add(item);
        return;
    }
    if (!item->fileData) item->fileData = GetFileData(item->fileID);
    if (DownloadQueue* queue = GetDownloadQueue(item->fileData, item->type))
        queue->Add(item);
    else
        OnFinished(item);
}

namespace {

// What the public request entry points share, before their action.
FileCache::LoadItemPtr NewRequest(FileCache::LoadType type, const FileCache::Consumer& consumer, const std::string& fileID,
                                  FileCache::ProgressAction progress, std::int32_t priority,
                                  std::optional<FileData> fileData, std::int32_t retries) {
    FileCache::UseForSession(fileID);
    auto item = std::make_shared<FileCache::LoadItem>();
    item->type = type;
    item->consumer = consumer;
    item->fileID = fileID;
    item->progress = std::move(progress);
    item->priority = priority;
    item->fileData = std::move(fileData);
    item->retries = retries;
    return item;
}

}  // namespace

void FileCache::Load(const Consumer& consumer, const std::string& fileID, MemoryAction action, ProgressAction progress,
                     std::int32_t priority, std::optional<FileData> fileData, std::int32_t retries) {
    if (!VerifyFileIDLength(fileID)) {
        Engine::Debug::LogError("Couldn't verify File ID: " + fileID);
        return;
    }
    CheckFileID(fileID);
    if (!consumer) throw std::invalid_argument("Missing consumer");
    if (Current().verbose) Engine::Debug::Log("Loading " + fileID);
    auto item = NewRequest(LoadType::ToMemory, consumer, fileID, std::move(progress), priority, std::move(fileData), retries);
    item->memoryAction = std::move(action);
    Enqueue(item);
}

void FileCache::Fetch(const Consumer& consumer, const std::string& fileID, FileAction action, ProgressAction progress,
                      std::int32_t priority, std::optional<FileData> fileData, std::int32_t retries) {
    if (Current().verbose) Engine::Debug::Log("Fetching " + fileID);
    CheckFileID(fileID);
    if (!consumer) throw std::invalid_argument("Missing consumer");
    auto item = NewRequest(LoadType::FetchOnly, consumer, fileID, std::move(progress), priority, std::move(fileData), retries);
    item->fileAction = std::move(action);
    Enqueue(item);
}

void FileCache::Extract(const Consumer& consumer, const std::string& fileID, const std::string& filename,
                        FileAction action, ProgressAction progress, std::int32_t priority,
                        std::optional<FileData> fileData, std::int32_t retries) {
    if (Current().verbose) Engine::Debug::Log("Extracting " + fileID + " as " + filename);
    CheckFileID(fileID);
    if (filename.empty()) throw std::invalid_argument("filename cannot be null");
    if (!consumer) throw std::invalid_argument("Missing consumer");
    auto item = NewRequest(LoadType::ToFile, consumer, fileID, std::move(progress), priority, std::move(fileData), retries);
    item->maxRetries = -1;
    item->filename = filename;
    item->fileAction = std::move(action);
    Enqueue(item);
}

void FileCache::FetchData(const std::string& fileID, FileAction action, std::int32_t retries) {
    // The id goes into a URL: even here only a well-formed id is accepted.
    CheckFileID(fileID);
    UseForSession(fileID);
    auto item = std::make_shared<LoadItem>();
    item->type = LoadType::DataOnly;
    item->ownedByCache = true;
    item->maxRetries = 1;
    item->fileID = fileID;
    item->fileAction = std::move(action);
    item->priority = FileCacheChunks::DOWNLOAD;
    item->retries = retries;
    item->timeTillRetry = LoadItem::RetryDelayFor(retries);
    Current().infoQueue.Add(item);
}

void FileCache::OnFinished(const LoadItemPtr& item) {
    item->terminated = true;
    if (item->progress && item->fileData) {
        try {
            item->progress(*item->fileData, 1.0f);
        } catch (...) {
            LogCallbackError(nullptr);
        }
    }
    if (item->fileAction && item->fileData) {
        try {
            item->fileAction(&*item->fileData);
        } catch (...) {
            LogCallbackError(nullptr);
        }
    }
}

void FileCache::OnGone(const LoadItemPtr& item) {
    item->terminated = true;
    Engine::Debug::Log("/file/" + item->fileID + " is blocked or not found");
    try {
        Delete(item->fileID);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
    try {
        if (item->type == LoadType::ToMemory) {
            if (item->memoryAction) item->memoryAction(&GoneError(), nullptr);
        } else if (item->fileAction) {
            item->fileAction(&GoneError());
        }
    } catch (...) {
        LogCallbackError("Error handling file gone or not found: ");
    }
}

void FileCache::RetryLoad(const LoadItemPtr& item) {
    if (item->terminated) return;
    Current().retryQueue.push_back(item);
}

void FileCache::GiveUp(const LoadItemPtr& item) {
    item->terminated = true;
    if (Current().verbose)
        Engine::Debug::Log("FileCacheRetry - Giving up on /file/" + item->fileID + ", done " +
                           std::to_string(item->retries) + " tries");
    if (item->fileData) return;
    try {
        if (item->fileAction) item->fileAction(nullptr);
        if (item->memoryAction) item->memoryAction(nullptr, nullptr);
    } catch (...) {
        LogCallbackError("FileCacheRetry - exception of some kind: ");
    }
}

bool FileCache::IsDownloading(const std::string& fileID) {
    State& s = Current();
    auto notDataOnly = [&](const LoadItemPtr& i) { return i->fileID == fileID && i->type != LoadType::DataOnly; };
    if (s.infoQueue.Any(notDataOnly)) return true;
    for (const auto& i : s.retryQueue)
        if (notDataOnly(i)) return true;
    return s.slowDownloadQueue.IsQueued(fileID) || s.fastDownloadQueue.IsQueued(fileID);
}

std::int32_t FileCache::GetFilePriority(const LoadItemPtr& item) {
    std::int32_t held = 0;
    std::int32_t n = 0;
    if (item->fileData && item->fileData->chunks) {
        n = static_cast<std::int32_t>(item->fileData->chunks->size());
        FileCacheChunks::HasAllChunks(*item->fileData->chunks, held);
    }
    std::int32_t score = 65536 - (n - held) / 8;
    if (IsHighPriority(item->fileID)) score += 0x10000000;
    return score;
}

bool FileCache::CheckQueue(DownloadQueue& queue, const LoadItemPtr& item) {
    if (queue.empty()) return false;
    const LoadItemPtr best = queue.GetHighestPriority(&FileCache::GetFilePriority);
    if (!best || best->fileID == item->fileID) {
        if (Current().verbose) Engine::Debug::Log(queue.name + ":/file/" + item->ToString() + " is highest priority.");
        return false;
    }
    Engine::Debug::Log(queue.name + ": /file/" + item->ToString() + " is lower priority than /file/" +
                       best->ToString());
    return true;
}

// Metadata stage ------------------------------------------------------------

Engine::Coroutine FileCache::InfoLoop() {
    State& s = Current();
    for (;;) {
        co_await Engine::NextFrame();
        if (!s.derivedQueue.empty()) {
            try {
                co_await FetchDerivedInfo();
            } catch (const std::exception& e) {
                Engine::Debug::LogException(e);
            }
        }
        co_await Engine::NextFrame();
        if (!s.infoQueue.empty()) {
            try {
                co_await FetchLoadInfo();
            } catch (const std::exception& e) {
                Engine::Debug::LogException(e);
            }
        }
    }
}

Engine::Coroutine FileCache::FetchLoadInfo() {
    State& s = Current();
    const LoadItemPtr item = s.infoQueue.PopHead();
    if (!item) co_return;
    const std::string& id = item->fileID;
    if (!item->ConsumerAlive()) {
        if (s.verbose) Engine::Debug::Log("No need to fetch /file/" + id + "/metadata, consumer has been destroyed");
        co_return;
    }
    if (s.verbose) Engine::Debug::Log("Fetching /file/" + id + "/metadata");
    const RequestPtr req = HTTP_GET(FilePath(id) + "/metadata");
    co_await req->Send();
    if (!Server::OK(*req)) {
        Engine::Debug::LogWarning("Cannot download file " + id + " metadata: " + Server::DescribeError(*req));
        if (Server::Gone(*req) || Server::NotFound(*req))
            OnGone(item);
        else
            RetryLoad(item);
        co_return;
    }
    std::optional<FileData> data;
    try {
        const auto text = req->response.Text();
        const nlohmann::json json = nlohmann::json::parse(text.value_or(""), nullptr, false);
        if (!json.is_discarded() && json.is_object()) data = FileData(json);
    } catch (const std::exception& e) {
        Engine::Debug::LogWarning("Metadata for /file/" + id + " broken: " + e.what());
        RetryLoad(item);
        co_return;
    }
    if (!data || !data->Valid()) {
        Engine::Debug::LogWarning(id + " metadata was damaged");
        RetryLoad(item);
        co_return;
    }
    if (s.verbose) Engine::Debug::Log("Metadata for /file/" + id + " fetched");
    SetFileData(id, *data, item->priority);
    item->fileData = data;
    if (item->type == LoadType::DataOnly) {
        OnFinished(item);
        co_return;
    }
    if (data->chunks->size() > static_cast<std::size_t>(MAX_CHUNK_FAST_QUEUE))
        s.slowDownloadQueue.Add(item);
    else
        s.fastDownloadQueue.Add(item);
}

// Download stage ------------------------------------------------------------

Engine::Coroutine FileCache::FetchLoop(DownloadQueue* queue) {
    State& s = Current();
    if (IsShuttingDown()) co_return;
    for (;;) {
        while (!queue->empty() && FileCacheChunks::OK()) {
            const LoadItemPtr item = queue->GetHighestPriority(&FileCache::GetFilePriority);
            if (!item) break;
            const std::string id = item->fileID;
            if (!item->ConsumerAlive()) {
                Engine::Debug::LogWarning("No need to fetch /file/" + id + ", consumer destroyed");
                queue->Remove(item);
                continue;
            }
            if (!item->fileData) {
                Engine::Debug::LogWarning("Cannot fetch /file/" + id + ", metadata lost");
                queue->Remove(item);
                RetryLoad(item);
                continue;
            }
            try {
                const std::int64_t max = FileCacheChunks::GetMaxSize();
                if (item->fileData->length > max) FileCacheChunks::Grow(item->fileData->length + max / 4);
            } catch (const std::exception& e) {
                Engine::Debug::LogException(e);
            }
            if (s.CURRENT_DOWNLOADS >= MAX_DOWNLOADS) {
                auto free = Engine::WaitUntil([&s] { return s.CURRENT_DOWNLOADS < MAX_DOWNLOADS; });
                co_await free;
            }
            ++s.CURRENT_DOWNLOADS;
            try {
                co_await DownloadItem(item, queue);
            } catch (const std::exception& e) {
                Engine::Debug::LogException(e);
            }
            --s.CURRENT_DOWNLOADS;
            queue->Remove(item);
            // Gone: the caller has had its one answer.
            if (item->terminated) continue;
            try {
                if (!FileCacheChunks::HasAll(*item->fileData->chunks)) {
                    if (item->ConsumerAlive()) {
                        Engine::Debug::Log("Haven't got all chunks for /file/" + id + ", will retry");
                        RetryLoad(item);
                    }
                } else if (item->type == LoadType::FetchOnly) {
                    if (s.verbose) Engine::Debug::Log("Prefetched /file/" + id);
                    OnFinished(item);
                } else if (item->type == LoadType::ToFile && item->filename.empty()) {
                    Engine::Debug::LogError("LoadType.ToFile && item.filename == null ?!");
                } else {
                    if (s.verbose) Engine::Debug::Log("Have all chunks for /file/" + id + ", can now load");
                    s.loadingQueue.Add(item);
                }
            } catch (const std::exception& e) {
                Engine::Debug::LogException(e);
            }
            if (IsShuttingDown()) co_return;
        }
        co_await Engine::NextFrame();
    }
}

Engine::Coroutine FileCache::DownloadItem(LoadItemPtr item, DownloadQueue* queue) {
    State& s = Current();
    const std::string id = item->fileID;
    const FileData data = *item->fileData;
    for (;;) {
        if (IsShuttingDown()) co_return;
        std::int32_t held = 0;
        if (FileCacheChunks::HasAllChunks(*data.chunks, held)) co_return;
        const Bits got = FileCacheChunks::GetExistingFast(*data.chunks);
        if (!item->ConsumerAlive()) {
            if (s.verbose) Engine::Debug::Log("No need to fetch /file/" + id + ", consumer has been destroyed");
            co_return;
        }
        if (s.verbose) Engine::Debug::Log("Fetching chunks of /file/" + id);
        const std::string consumerName = QualifiedName(item->consumer);  // while it is there to name
        const std::size_t chunkCount = data.chunks->size();
        auto consumer = [item, data, chunkCount](const std::string&, std::int32_t total, std::int32_t,
                                                 const std::vector<std::uint8_t>&) {
            if (IsShuttingDown() || !item->progress) return;
            const float fraction = static_cast<float>(total) / static_cast<float>(chunkCount);
            BackgroundTasks::EnqueueMainThread([item, data, fraction] {
                try {
                    if (item->progress) item->progress(data, fraction);
                } catch (...) {
                    LogCallbackError(nullptr);
                }
            });
        };
        auto checker = [queue, item](ChunkDownloader&) { return CheckQueue(*queue, item); };
        auto downloader = std::make_shared<ChunkDownloader>(id, data, item->priority, held, consumer, checker);

        const RequestPtr req = HTTP_GET_Streamed(FilePath(id) + "/chunks?got=" + Hex::FromBits(got));
        req->receiver = downloader;
        if (s.CURRENT_REQUESTS >= MAX_REQUESTS) {
            auto free = Engine::WaitUntil([&s] { return s.CURRENT_REQUESTS < MAX_REQUESTS; });
            co_await free;
        }
        ++s.CURRENT_REQUESTS;
        const Engine::CoroutineHandle timeout = StartCoroutine(downloader->StartReadTimeout(CHUNK_READ_TIMEOUT_S));
        const Engine::HttpOperationPtr op = req->Send();
        downloader->SetRequest(op);
        bool cancelledForConsumer = false;
        while (!op->isDone()) {
            if (!cancelledForConsumer && !item->ConsumerAlive()) {
                cancelledForConsumer = true;
                Engine::Debug::Log("/file/" + id + " download cancelled (" + consumerName + " destroyed)");
                downloader->Cancel();
            }
            co_await Engine::NextFrame();
        }
        StopCoroutine(timeout);
        --s.CURRENT_REQUESTS;
        // Chunks of the body's end may still wait for their check.
        ChunkValidator::Queues()->Run();
        if (downloader->WasCancelled()) co_return;
        if (!Server::OK(*req)) {
            Engine::Debug::LogWarning("Failed to fetch /file/" + id + " chunks: " + Server::DescribeError(*req));
            if (Server::Gone(*req)) OnGone(item);
            co_return;
        }
        // An answer that brought nothing new would be asked again at once,
        // without end: leave it to the retry list and its back-off instead.
        std::int32_t after = 0;
        FileCacheChunks::HasAllChunks(*data.chunks, after);
        if (after <= held) {
            Engine::Debug::LogWarning("No new chunks of /file/" + id + " in the answer");
            co_return;
        }
    }
}

// Assembly stage ------------------------------------------------------------

Engine::Coroutine FileCache::LoadLoop() {
    State& s = Current();
    for (;;) {
        if (!s.loadingQueue.empty() && FileCacheChunks::OK()) {
            const LoadItemPtr item = s.loadingQueue.PopHead();
            if (item) {
                try {
                    co_await AssembleItem(item);
                } catch (const std::exception& e) {
                    Engine::Debug::LogException(e);
                }
            }
        }
        co_await Engine::NextFrame();
    }
}

Engine::Coroutine FileCache::AssembleItem(LoadItemPtr item) {
    State& s = Current();
    const std::string id = item->fileID;
    if (!item->ConsumerAlive()) {
        if (s.verbose) Engine::Debug::Log("No need to load /file/" + id + ", consumer has been destroyed");
        co_return;
    }
    if (item->type == LoadType::DataOnly) {
        Engine::Debug::LogWarning("No need to load /file/" + id + ", metadata fetch only");
        co_return;
    }
    const FileData data = *item->fileData;
    if (!FileCacheChunks::HasAll(*data.chunks)) {
        Engine::Debug::LogWarning("Can't load /file/" + id + ", chunks missing");
        RetryLoad(item);
        co_return;
    }
    if (s.verbose) Engine::Debug::Log("Downloading /file/" + id);
    if (item->type == LoadType::ToMemory) {
        // The metadata is valid, so length is exactly what its chunks hold.
        auto bytes = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(data.length));
        auto position = std::make_shared<std::size_t>(0);
        auto overflow = std::make_shared<bool>(false);
        auto lock = std::make_shared<std::mutex>();
        for (const auto& chunk : *data.chunks) {
            auto arrived = std::make_shared<bool>(false);
            std::function<void(std::optional<std::vector<std::uint8_t>>)> onChunk =
                [=](std::optional<std::vector<std::uint8_t>> part) {
                    std::lock_guard guard(*lock);
                    *arrived = part.has_value();
                    if (!part) return;
                    if (part->size() > bytes->size() - *position) {
                        *overflow = true;
                        *position += part->size();
                        return;
                    }
                    std::memcpy(bytes->data() + *position, part->data(), part->size());
                    *position += part->size();
                };
            // Named first: g++ 12 mishandles callables made inside a co_await.
            Engine::Coroutine read = FileCacheChunks::LoadAsync(chunk, onChunk);
            co_await std::move(read);
            if (!*arrived) Engine::Debug::LogWarning("Missing chunk " + chunk);
            if (*overflow) break;
        }
        if (*position != bytes->size()) {
            Engine::Debug::LogError("Lost/corrupt file chunks?! Expected length to be " + std::to_string(data.length) +
                                    " but was " + std::to_string(*position));
            RetryLoad(item);
            co_return;
        }
        item->terminated = true;
        if (!item->ConsumerAlive()) {
            if (s.verbose) Engine::Debug::Log("No need to load /file/" + id + ", consumer has been destroyed");
            co_return;
        }
        try {
            if (item->memoryAction) item->memoryAction(&*item->fileData, bytes.get());
        } catch (...) {
            LogCallbackError(nullptr);
        }
        co_return;
    }
    // ToFile
    if (item->filename.empty()) {
        Engine::Debug::LogError("Can't load file, filename is null");
        RetryLoad(item);
        co_return;
    }
    auto failure = std::make_shared<std::string>();
    std::function<void()> write = [filename = item->filename, data] {
        {
            std::ofstream out(filename, std::ios::binary | std::ios::trunc);
            if (!out) throw std::runtime_error("Cannot create " + filename);
            for (const auto& chunk : *data.chunks) {
                const auto bytes = FileCacheChunks::Load(chunk);
                if (!bytes) throw std::runtime_error("Missing chunk " + chunk);
                out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
            }
            out.close();
            if (!out) throw std::runtime_error("Cannot write " + filename);
        }
        std::error_code ec;
        const auto size = std::filesystem::file_size(filename, ec);
        if (ec || static_cast<std::int64_t>(size) != data.length) throw std::runtime_error("File length differed");
    };
    std::function<void(std::exception_ptr)> thrown = [failure](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            *failure = ex.what();
        } catch (...) {
            *failure = "unknown error";
        }
        if (failure->empty()) *failure = "unknown error";
    };
    if (BackgroundTasks::CurrentPool().started()) {
        Engine::Coroutine work = BackgroundTasks::DoBackground(write, thrown, true);
        co_await std::move(work);
    } else {
        try {
            write();
        } catch (...) {
            thrown(std::current_exception());
        }
    }
    if (!failure->empty()) {
        Engine::Debug::LogError("Retrying extracting /file/" + id + ": " + *failure);
        RetryLoad(item);
        co_return;
    }
    OnFinished(item);
}

// Retries -------------------------------------------------------------------

bool FileCache::RetryPass(State& s) {
    const std::int32_t online = ServerStatus::Online() ? 1 : 0;
    // 1. Loads.
    LoadItemPtr due;
    for (auto it = s.retryQueue.begin(); it != s.retryQueue.end(); ++it) {
        (*it)->timeTillRetry -= 1;
        if ((*it)->timeTillRetry < 0) {
            due = *it;
            s.retryQueue.erase(it);
            break;
        }
    }
    if (due) {
        const std::string& id = due->fileID;
        if (due->terminated) {
            // Already answered (gone): nothing more.
        } else if (!due->ConsumerAlive()) {
            if (s.verbose)
                Engine::Debug::Log("FileCacheRetry - No need to retry /file/" + id + ", consumer has been destroyed");
            return false;
        } else if (due->maxRetries < 0 || due->retries <= due->maxRetries) {
            const std::int32_t retries = due->retries + online;
            try {
                switch (due->type) {
                    case LoadType::ToMemory:
                        Engine::Debug::Log("FileCacheRetry - Retrying load /file/" + id);
                        Load(due->consumer, id, due->memoryAction, due->progress, due->priority, due->fileData,
                             retries);
                        break;
                    case LoadType::ToFile:
                        Engine::Debug::Log("FileCacheRetry - Retrying extract /file/" + id);
                        Extract(due->consumer, id, due->filename, due->fileAction, due->progress, due->priority,
                                due->fileData, retries);
                        break;
                    case LoadType::FetchOnly:
                        Engine::Debug::Log("FileCacheRetry - Retrying fetch /file/" + id);
                        Fetch(due->consumer, id, due->fileAction, due->progress, due->priority, due->fileData, retries);
                        break;
                    case LoadType::DataOnly:
                        Engine::Debug::Log("FileCacheRetry - Retrying getting /file/" + id + " metadata");
                        FetchData(id, due->fileAction, retries);
                        break;
                }
            } catch (const std::exception& e) {
                Engine::Debug::LogException(e);
            }
        } else {
            GiveUp(due);
            return false;
        }
    }
    // 2. Uploads.
    if (!s.retryUploads.empty()) {
        const SaveItemPtr item = s.retryUploads.front();
        s.retryUploads.erase(s.retryUploads.begin());
        Engine::Debug::Log("FileCacheRetry -Retrying save /file/" + item->fileID);
        try {
            Upload(item->fileID, item->fileData, item->usage, item->action, item->postUploadParams,
                   item->retries + online);
        } catch (const std::exception& e) {
            Engine::Debug::LogError(std::string("FileCacheRetry -Cannot retry: ") + e.what());
            SaveUploadQueue();
        }
    }
    // 3. Derived lookups.
    std::shared_ptr<DerivedItem> derived;
    for (auto it = s.retryDerived.begin(); it != s.retryDerived.end(); ++it) {
        (*it)->timeTillRetry -= 1;
        if ((*it)->timeTillRetry < 0) {
            derived = *it;
            s.retryDerived.erase(it);
            break;
        }
    }
    if (derived) {
        if (derived->retries < DERIVED_MAX_RETRIES) {
            if (s.verbose)
                Engine::Debug::Log("FileCacheRetry - Retrying /file/" + derived->fileID + "/" + derived->derivation);
            try {
                FetchDerived(derived->consumer, derived->fileID, derived->derivation, derived->action,
                             derived->retries + online);
            } catch (const std::exception& e) {
                Engine::Debug::LogError(std::string("FileCacheRetry - Cannot retry: ") + e.what());
            }
        } else if (s.verbose) {
            Engine::Debug::Log("FileCacheRetry - Giving up on /file/" + derived->fileID + "/" + derived->derivation +
                               ", done " + std::to_string(derived->retries) + " tries");
        }
    }
    return true;
}

Engine::Coroutine FileCache::RetryLoop() {
    State& s = Current();
    for (;;) {
        co_await Engine::WaitForSecondsRealtime(1);
        if (s.retryQueue.empty() && s.retryUploads.empty() && s.retryDerived.empty()) continue;
        try {
            RetryPass(s);
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
        }
    }
}

// Derived and generated files ----------------------------------------------

std::optional<std::string> FileCache::DerivedIDFromLocation(const std::string& location) {
    static const std::regex fileUrlPattern(R"(https?\:\/\/.*\/file\/(.*))");
    std::smatch m;
    if (!std::regex_match(location, m, fileUrlPattern)) return std::nullopt;
    const std::string id = m[1].str();
    // The id comes from the network and names files and URLs later on.
    if (!IsWellFormedFileID(id)) return std::nullopt;
    return id;
}

void FileCache::FetchDerived(const Consumer& consumer, const std::string& fileID, const std::string& derivation,
                             std::function<void(const std::string&)> action, std::int32_t retries) {
    (void)consumer;  // owned by the cache: never dropped for its consumer
    auto item = std::make_shared<DerivedItem>();
    item->fileID = fileID;
    item->derivation = derivation;
    item->action = std::move(action);
    item->retries = retries;
    item->timeTillRetry = LoadItem::RetryDelayFor(retries);
    Current().derivedQueue.push_back(item);
}

void FileCache::RetryDerived(const std::shared_ptr<DerivedItem>& item) { Current().retryDerived.push_back(item); }

Engine::Coroutine FileCache::FetchDerivedInfo() {
    State& s = Current();
    if (s.derivedQueue.empty()) co_return;
    const std::shared_ptr<DerivedItem> item = s.derivedQueue.front();
    s.derivedQueue.pop_front();
    const std::string& id = item->fileID;
    if (!item->ConsumerAlive()) {
        if (s.verbose) Engine::Debug::Log("No need find derived /file/" + id + ", consumer has been destroyed");
        co_return;
    }
    if (s.verbose) Engine::Debug::Log("Finding derived /file/" + id);
    const std::string what = id + "/" + item->derivation;
    if (!IsWellFormedFileID(id)) {
        Engine::Debug::LogWarning("Wasn't redirected by file " + what + ": Bad file ID");
        co_return;
    }
    const RequestPtr req = HTTP_GET(FilePath(id) + "/" + item->derivation);
    req->maximumRedirects = 0;
    co_await req->Send();
    const int status = Server::StatusCode(*req);
    if (status == Server::ERROR_NOT_FOUND) {
        RetryDerived(item);
        co_return;
    }
    if (Server::IsRedirect(*req)) {
        const auto location = req->response.headers().Get("Location");
        if (!location) {
            Engine::Debug::LogWarning("Didn't get location header for /file/" + what);
            RetryDerived(item);
            co_return;
        }
        const auto derivedID = DerivedIDFromLocation(*location);
        if (!derivedID) {
            Engine::Debug::LogWarning("Location header didn't match expected pattern");
            RetryDerived(item);
            co_return;
        }
        try {
            if (item->action) item->action(*derivedID);
        } catch (...) {
            LogCallbackError(nullptr);
        }
        co_return;
    }
    Engine::Debug::LogWarning("Wasn't redirected by file " + what + ": " + Server::DescribeError(*req));
    if (status != Server::ERROR_GONE) RetryDerived(item);
}

void FileCache::Generate(const Consumer& consumer, const std::string& fileID,
                         decltype(GenerateItem::generator) generator,
                         std::function<void(const std::vector<std::uint8_t>&)> action) {
    CheckFileID(fileID);
    State& s = Current();
    if (s.verbose) Engine::Debug::Log("Generating " + fileID);
    const auto known = GetFileData(fileID);
    if (known && FileCacheChunks::HasAll(*known->chunks)) {
        auto item = std::make_shared<LoadItem>();
        item->type = LoadType::ToMemory;
        item->consumer = consumer;
        item->fileID = fileID;
        item->fileData = known;
        item->retries = -1;
        item->timeTillRetry = 1;
        item->memoryAction = [action](const FileData*, const std::vector<std::uint8_t>* bytes) {
            if (bytes && action) action(*bytes);
        };
        s.loadingQueue.Add(item);
        return;
    }
    auto item = std::make_shared<GenerateItem>();
    item->consumer = consumer;
    item->fileID = fileID;
    item->generator = std::move(generator);
    item->action = std::move(action);
    s.generatingQueue.push_back(item);
}

Engine::Coroutine FileCache::GenerateLoop() {
    State& s = Current();
    for (;;) {
        if (s.generatingQueue.empty()) {
            co_await Engine::NextFrame();
            continue;
        }
        const GenerateItemPtr item = s.generatingQueue.front();
        s.generatingQueue.pop_front();
        const std::string& id = item->fileID;
        if (!item->consumer) {
            if (s.verbose) Engine::Debug::Log("No need to generate /file/" + id + ", consumer has been destroyed");
            continue;
        }
        if (s.verbose) Engine::Debug::Log("Generating /file/" + id);
        auto bytes = std::make_shared<std::optional<std::vector<std::uint8_t>>>();
        try {
            std::function<void(std::vector<std::uint8_t>)> give = [bytes](std::vector<std::uint8_t> b) {
                *bytes = std::move(b);
            };
            if (item->generator) {
                Engine::Coroutine making = item->generator(give);
                co_await std::move(making);
            }
            if (!*bytes) throw std::runtime_error("Generator for /file/" + id + " handed over nothing");
            Store(id, **bytes, "generated.dat", "application/octet-stream", FileCacheChunks::GENERATED);
            if (item->action) item->action(**bytes);
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
        }
    }
}

Engine::Coroutine FileCache::WaitForFetch(std::optional<std::string> fileID, double timeoutSeconds) {
    if (!fileID) {
        Engine::Debug::LogError("Cannot wait for null file ID");
        co_return;
    }
    const double deadline = Engine::Time::unscaledTime() + timeoutSeconds;
    auto done = std::make_shared<bool>(false);
    Consumer self;
    if (exists()) self = Consumer(instance()->gameObject());
    if (!self) {
        Engine::Debug::LogError("No file cache to wait for /file/" + *fileID);
        co_return;
    }
    Fetch(self, *fileID, [done](const FileData*) { *done = true; });
    while (!*done && Engine::Time::unscaledTime() < deadline) co_await Engine::NextFrame();
}

// Uploads -------------------------------------------------------------------

nlohmann::json FileCache::SaveItem::ToJSON() const {
    return {{"retries", retries},
            {"fileID", fileID},
            {"usage", usage ? nlohmann::json(*usage) : nlohmann::json(nullptr)},
            {"usageUploaded", usageUploaded},
            {"progress", progress},
            {"fileData", fileData.ToJSON()},
            {"action", static_cast<std::int32_t>(action)},
            {"postUploadParams", postUploadParams ? postUploadParams->ToJSON() : nlohmann::json(nullptr)}};
}

FileCache::SaveItem FileCache::SaveItem::FromJSON(const nlohmann::json& json) {
    if (!json.is_object()) throw std::invalid_argument("upload item is not an object");
    SaveItem item;
    if (auto it = json.find("retries"); it != json.end()) item.retries = it->get<std::int32_t>();
    if (auto it = json.find("fileID"); it != json.end()) item.fileID = it->get<std::string>();
    if (auto it = json.find("usage"); it != json.end() && it->is_string()) item.usage = it->get<std::string>();
    if (auto it = json.find("usageUploaded"); it != json.end()) item.usageUploaded = it->get<bool>();
    if (auto it = json.find("progress"); it != json.end()) item.progress = it->get<float>();
    if (auto it = json.find("fileData"); it != json.end()) item.fileData = FileData(*it);
    if (auto it = json.find("action"); it != json.end()) {
        const auto v = it->get<std::int32_t>();
        if (v < 0 || v > 3) throw std::invalid_argument("unknown post-upload action " + std::to_string(v));
        item.action = static_cast<PostUploadAction>(v);
    }
    if (auto it = json.find("postUploadParams"); it != json.end())
        item.postUploadParams = GroupUploadParams::FromJSON(*it);
    return item;
}

void FileCache::Save(const std::string& fileID, std::span<const std::uint8_t> bytes, const std::string& filename,
                     const std::string& mediaType, const std::optional<std::string>& usage, PostUploadAction action,
                     const std::optional<GroupUploadParams>& postUploadParams) {
    CheckFileID(fileID);
    const FileData data = Store(fileID, bytes, filename, mediaType, FileCacheChunks::UPLOAD);
    UseForSession(fileID);
    Upload(fileID, data, usage, action, postUploadParams, 0);
}

std::string FileCache::Save(std::span<const std::uint8_t> bytes, const std::string& filename,
                            const std::string& mediaType, const std::optional<std::string>& usage,
                            PostUploadAction action, const std::optional<GroupUploadParams>& postUploadParams) {
    const std::string id = CreateFileID();
    Save(id, bytes, filename, mediaType, usage, action, postUploadParams);
    return id;
}

void FileCache::Upload(const std::string& fileID, const std::optional<FileData>& fileData,
                       const std::optional<std::string>& usage, PostUploadAction action,
                       const std::optional<GroupUploadParams>& postUploadParams, std::int32_t retries) {
    CheckFileID(fileID);
    if (!fileData) throw std::invalid_argument("fileData is null");
    if (!usage) throw std::invalid_argument(fileData->filename.value_or("") + ": usage is null");
    auto item = std::make_shared<SaveItem>();
    item->retries = retries;
    item->fileID = fileID;
    item->usage = usage;
    item->fileData = *fileData;
    item->action = action;
    item->postUploadParams = postUploadParams;
    Current().uploadQueue.push_back(item);
    SaveUploadQueue();
}

void FileCache::SaveUploadQueue() {
    State& s = Current();
    auto dump = [](const std::vector<SaveItemPtr>& list) {
        nlohmann::json array = nlohmann::json::array();
        for (const auto& i : list) array.push_back(i->ToJSON());
        return Dump(array);
    };
    DBPrefs::SetString(UPLOAD_DB_KEY, dump(s.uploadQueue));
    DBPrefs::SetString(UPLOAD_RETRY_DB_KEY, dump(s.retryUploads));
}

void FileCache::LoadSaveItems(const char* key, std::vector<SaveItemPtr>& list) {
    const auto text = DBPrefs::GetString(key);
    if (!text) return;
    try {
        const nlohmann::json array = nlohmann::json::parse(*text);
        if (!array.is_array()) throw std::invalid_argument(std::string(key) + " is not a list");
        std::vector<SaveItemPtr> items;
        for (const auto& entry : array) {
            auto item = std::make_shared<SaveItem>(SaveItem::FromJSON(entry));
            if (!item->usage) {
                Engine::Debug::LogWarning(item->fileID + " cannot be restored to upload queue: Usage is null.");
                continue;
            }
            // Stored text is outside input too: its id names URLs.
            if (!IsWellFormedFileID(item->fileID) || !item->fileData.Valid()) {
                Engine::Debug::LogWarning(item->fileID + " cannot be restored to upload queue: bad file data.");
                continue;
            }
            items.push_back(std::move(item));
        }
        list.insert(list.end(), items.begin(), items.end());
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

void FileCache::LoadUploadQueues() {
    State& s = Current();
    LoadSaveItems(UPLOAD_DB_KEY, s.uploadQueue);
    LoadSaveItems(UPLOAD_RETRY_DB_KEY, s.retryUploads);
}

void FileCache::RetrySave(const SaveItemPtr& item) {
    State& s = Current();
    std::erase(s.uploadQueue, item);
    s.retryUploads.push_back(item);
    SaveUploadQueue();
}

void FileCache::RemoveSave(const SaveItemPtr& item) {
    std::erase(Current().uploadQueue, item);
    SaveUploadQueue();
}

bool FileCache::IsUploading(const std::string& fileID) {
    State& s = Current();
    for (const auto* list : {&s.uploadQueue, &s.retryUploads})
        for (const auto& i : *list)
            if (i->fileID == fileID) return true;
    return false;
}

float FileCache::GetUploadProgress(const std::string& fileID) {
    State& s = Current();
    if (s.currentlyUploadingItem && s.currentlyUploadingItem->fileID == fileID)
        return s.currentlyUploadingItem->progress;
    for (const auto& i : s.uploadQueue)
        if (i->fileID == fileID) return i->progress;
    return 1;
}

std::int64_t FileCache::bytesQueuedToUpload() {
    std::int64_t total = 0;
    for (const auto& i : Current().uploadQueue) total += i->fileData.length;
    return total;
}

namespace {

// The "uploaded" member of a status answer, sized to the file's chunk count;
// none when the body is not a JSON object with a hex text there.
std::optional<Bits> UploadedBits(const HTTP_Request& req, int chunkCount) {
    const auto text = req.response.Text();
    if (!text) return std::nullopt;
    const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    const auto it = json.find("uploaded");
    if (it == json.end() || !it->is_string()) return std::nullopt;
    const std::string hex = it->get<std::string>();
    // Caps what a server can make us allocate: four chunks per digit.
    if (hex.size() > static_cast<std::size_t>(chunkCount) / 4 + 1) return std::nullopt;
    try {
        Bits bits = Hex::ToBits(hex);
        Bits sized(chunkCount);
        for (int i = 0; i < chunkCount; ++i) sized.Set(i, bits.Get(i));
        return sized;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

Engine::Coroutine FileCache::UploadLoop() {
    State& s = Current();
    for (;;) {
        auto ready = Engine::WaitUntil([&s] {
            return !s.uploadQueue.empty() && Account::exists() && Account::instance()->signedUp() &&
                   ServerStatus::Online() && s.library.freeSpaceBytes;
        });
        co_await ready;
        const SaveItemPtr item = s.uploadQueue.front();
        const std::int64_t freeSpace = s.library.freeSpaceBytes();
        if (freeSpace < item->fileData.length) {
            if (s.lastWarnedTooLarge != item) {
                const std::string need = Describe::Bytes(bytesQueuedToUpload() - freeSpace);
                Engine::Debug::LogWarning("Content_LibraryFull: " + need);
                s.library.showNotification("Content_LibraryFull");
                s.lastWarnedTooLarge = item;
            }
            co_await Engine::WaitForSecondsRealtime(10);
            continue;
        }
        s.lastWarnedTooLarge.reset();
        s.currentlyUploadingItem = item;
        Engine::Debug::Log("Uploading /file/" + item->fileID);
        try {
            co_await UploadItem(item);
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
            RetrySave(item);
        }
    }
}

Engine::Coroutine FileCache::UploadItem(SaveItemPtr item) {
    State& s = Current();
    // Taken as the upload starts: it completes even if the library goes meanwhile.
    const auto postUpload = s.library.onPostUpload;
    const std::string& id = item->fileID;
    const std::string base = Server::URL() + FilePath(id);
    const auto& chunks = *item->fileData.chunks;
    const int n = static_cast<int>(chunks.size());
    const Bits have = FileCacheChunks::GetExisting(chunks);
    if (have.Cardinality() < n) {
        Engine::Debug::LogWarning("Cannot upload /file/" + id + ", chunks lost (got " +
                                  std::to_string(have.Cardinality()) + "/" + std::to_string(n) + ")");
        RemoveSave(item);
        co_return;
    }
    if (s.verbose) Engine::Debug::Log("Have 0x" + Hex::FromBits(have) + " chunks of /file/" + id);
    Bits uploaded(n);
    {
        const RequestPtr status = Server::GET(base + "/uploaded", true);
        co_await status->Send();
        if (Server::OK(*status)) {
            const auto bits = UploadedBits(*status, n);
            if (!bits) {
                Engine::Debug::LogWarning("Failed to get status of /file/" + id);
                RetrySave(item);
                co_return;
            }
            uploaded = *bits;
        } else if (Server::NotFound(*status)) {
            const RequestPtr meta = Server::PUT(base + "/metadata", item->fileData.ToJSON());
            co_await meta->Send();
            if (!Server::OK(*meta)) {
                Engine::Debug::LogWarning("Failed to send metadata of /file/" + id + ": " +
                                          Server::DescribeError(*meta));
                RetrySave(item);
                co_return;
            }
        } else {
            Engine::Debug::LogWarning("Failed to get status of /file/" + id + ": " + Server::DescribeError(*status));
            RetrySave(item);
            co_return;
        }
    }
    if (item->usage && !item->usageUploaded) {
        const RequestPtr usage = Server::PUT(base + "/usage", *item->usage, "application/json");
        co_await usage->Send();
        if (!Server::OK(*usage)) {
            Engine::Debug::LogWarning("Failed to send usage of /file/" + id + ": " + Server::DescribeError(*usage));
            RetrySave(item);
            co_return;
        }
        item->usageUploaded = true;
    }
    if (s.verbose) Engine::Debug::Log("Server has 0x" + Hex::FromBits(uploaded) + " chunks of /file/" + id);
    for (int i = 0; i < n; ++i) {
        if (uploaded.Get(i)) {
            if (s.verbose) Engine::Debug::Log("No need to upload chunk " + std::to_string(i));
            continue;
        }
        const auto bytes = FileCacheChunks::Load(chunks[static_cast<std::size_t>(i)]);
        if (!bytes) {
            if (s.verbose) Engine::Debug::Log("Lost chunk " + chunks[static_cast<std::size_t>(i)]);
            continue;
        }
        const RequestPtr post = Server::POST(base + "/chunk", *bytes);
        post->headers.Set("Content-Type", "application/octet-stream");
        co_await post->Send();
        if (Server::OK(*post) || Server::AlreadyFulfilled(*post)) {
            if (s.verbose) Engine::Debug::Log("Chunk " + std::to_string(i) + " of /file/" + id + " uploaded");
            FileCacheChunks::SetPriority(chunks[static_cast<std::size_t>(i)], FileCacheChunks::LIBRARY);
            uploaded.Set(i, true);
        } else {
            Engine::Debug::LogWarning("Failed to upload /file/chunk/" + chunks[static_cast<std::size_t>(i)] + ": " +
                                      Server::DescribeError(*post));
        }
        item->progress = n == 0 ? 1.0f : static_cast<float>(uploaded.Cardinality()) / static_cast<float>(n);
        Engine::Debug::Log("Upload Progress: " + std::to_string(item->progress) + " ID: " + id);
    }
    if (uploaded.Cardinality() < n) {
        if (s.verbose) Engine::Debug::Log("Not all chunks uploaded, will retry /file/" + id);
        RetrySave(item);
        co_return;
    }
    Engine::Debug::Log("Confirming all chunks of /file/" + id + " uploaded");
    const RequestPtr confirm = Server::GET(base + "/uploaded", true);
    co_await confirm->Send();
    if (!Server::OK(*confirm)) {
        Engine::Debug::Log("Confirming /file/" + id + " failed: " + Server::DescribeError(*confirm));
        RetrySave(item);
        co_return;
    }
    const auto answer = UploadedBits(*confirm, n);
    if (!answer) {
        Engine::Debug::LogWarning("Failed to get status of /file/" + id);
        RetrySave(item);
        co_return;
    }
    if (answer->Cardinality() < n) {
        Engine::Debug::LogWarning("Server hasn't got all chunks of /file/" + id + ": We have " +
                                  Hex::FromBits(uploaded) + ", it has " + Hex::FromBits(*answer));
        RetrySave(item);
        co_return;
    }
    Engine::Debug::Log("All chunks of /file/" + id + " uploaded");
    SetPriority(id, FileCacheChunks::LIBRARY);
    try {
        if (postUpload) postUpload(item->action, id, item->postUploadParams);
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("OnPostUpload failed: ") + e.what());
    }
    RemoveSave(item);
}

}  // namespace Zorvik
