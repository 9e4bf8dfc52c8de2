#pragma once
// The content file cache's interface by file id: storing, reading back,
// deleting and prioritising files, over the Files table (one row of
// metadata per known file) and the chunk store. Also the flag that the chunk
// folders had to be recreated, and the self-test of the Files table.
//
// File ids come from the network and end up in URLs and paths, so every
// checked operation accepts only ids of 11 to 128 characters from
// [A-Za-z0-9_-].

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "filecache/DownloadQueue.h"
#include "filecache/FileCacheLoadItem.h"
#include "filecache/FileData.h"
#include "foundation/GuidData.h"
#include "foundation/Singleton.h"
#include "library/records/GroupUploadParams.h"
#include "library/records/PostUploadAction.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Coroutine.h"
#include "storage/Database.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class LibraryFile;

class ClientGUID;
class GUID;
class SQLiteDB;
class SQLiteQuery;
class HTTP_Request;

// The component (one, for the whole run) runs the pipelines once the
// databases have opened: metadata, two download queues, assembly, retries,
// uploads, generated files and the choice of download source. Requests made
// before then wait in their queues.
class FileCache : public Singleton<FileCache> {
public:
    static constexpr const char* DB_TABLE = "Files";
    static constexpr std::int64_t MAX_FILES = 4096;
    static constexpr std::int64_t AVG_BYTES_PER_ROW = 1024;
    static constexpr std::size_t MAX_FILE_ID_LENGTH = 128;

    static constexpr const char* UPLOAD_DB_KEY = "file.uploads";
    static constexpr const char* UPLOAD_RETRY_DB_KEY = "file.uploads.retry";
    static constexpr std::int32_t MAX_CHUNK_FAST_QUEUE = 3;
    static constexpr std::int32_t MAX_DOWNLOADS = 10;
    static constexpr std::int32_t MAX_REQUESTS = 10;
    // Seconds without a byte before a chunk download is given up.
    static constexpr double CHUNK_READ_TIMEOUT_S = 10;
    static constexpr std::int32_t DERIVED_MAX_RETRIES = 4;

    using LoadType = FileCacheLoadType;
    using LoadItem = FileCacheLoadItem;
    using LoadItemPtr = std::shared_ptr<FileCacheLoadItem>;
    using Consumer = Engine::Ref<Engine::GameObject>;
    // Null record: nothing (given up). GoneError() by address: gone.
    using FileAction = std::function<void(const FileData*)>;
    using MemoryAction = std::function<void(const FileData*, const std::vector<std::uint8_t>*)>;
    using ProgressAction = std::function<void(const FileData&, float)>;
    using RequestPtr = std::shared_ptr<HTTP_Request>;

    struct DerivedItem {
        std::int32_t retries = 0;
        float timeTillRetry = 1;
        Consumer consumer;
        bool ownedByCache = true;
        std::string fileID;
        std::string derivation;
        std::function<void(const std::string&)> action;
        bool ConsumerAlive() const { return ownedByCache || static_cast<bool>(consumer); }
    };
    struct SaveItem {
        std::int32_t retries = 0;
        std::string fileID;
        std::optional<std::string> usage;
        bool usageUploaded = false;
        FileData fileData;
        PostUploadAction action = PostUploadAction::NO_ACTION;
        std::optional<GroupUploadParams> postUploadParams;
        float progress = 0;
        nlohmann::json ToJSON() const;
        // Raises on a member of the wrong type.
        static SaveItem FromJSON(const nlohmann::json& json);
        std::string ToString() const { return fileID; }
    };
    using SaveItemPtr = std::shared_ptr<SaveItem>;
    struct GenerateItem {
        Consumer consumer;
        std::string fileID;
        // Given a callback for the bytes; returns the task to wait on.
        std::function<Engine::Coroutine(std::function<void(std::vector<std::uint8_t>)>)> generator;
        std::function<void(const std::vector<std::uint8_t>&)> action;
    };
    using GenerateItemPtr = std::shared_ptr<GenerateItem>;

    // The session layer's part of the download source, above this layer: its
    // object layer installs it while it is registered. Without it there is
    // no session, no peer to fetch from and no LAN mode to switch.
    struct SessionSource {
        // A session host to fetch from, and the look-up of its in-app server.
        struct Host {
            GUID* id = nullptr;
            std::function<Engine::Coroutine(std::function<void(std::string endpoint)> found)> lookup;
        };
        // The active session's id, when it has one.
        std::function<std::optional<GuidData>()> activeSessionID;
        // The current session's host when this client is not it (or spectates).
        std::function<std::optional<Host>()> peerHost;
        std::function<std::optional<GuidData>()> currentHostID;
        // What this client names itself by at a host: whether it spectates,
        // and the 16 bytes of the session's id (spectating) or of its own.
        std::function<std::pair<bool, std::array<std::uint8_t, 16>>()> authorization;
        // The realtime transport's LAN mode.
        std::function<bool()> lanModeEnabled;
        std::function<void(bool on)> setLanModeEnabled;
    };
    static void SetSessionSource(SessionSource source);

    // The content library's part of uploads, above this layer: the library
    // installs it while it is registered. Uploads wait while there is none.
    struct LibrarySource {
        std::function<std::int64_t()> freeSpaceBytes;
        // A notification by message id.
        std::function<void(const std::string& id)> showNotification;
        // The after-upload action; raises std::invalid_argument for an unknown one.
        std::function<void(PostUploadAction action, const std::string& fileID,
                           const std::optional<GroupUploadParams>& parameters)>
            onPostUpload;
        // Whether the library lists any file, and its record of a file id (none: not listed).
        std::function<bool()> hasFiles;
        std::function<std::shared_ptr<LibraryFile>(const std::string& fileID)> fileByID;
    };
    static void SetLibrarySource(LibrarySource source);
    // The installed library source of this runtime; null while no content library exists.
    static const LibrarySource* Library();

    // Per-runtime binding (a Runtime service).
    class State {
    public:
        explicit State(Engine::Runtime&);
        ~State();
        bool verbose = false;
        std::shared_ptr<SQLiteDB> db;
        std::unique_ptr<SQLiteQuery> numFiles, getData, addData, oldestData, touchData, setPriority, deleteData;
        std::mutex highPriorityLock;
        std::set<std::string> highPriorityFileIds;

        // Fetch pipeline (main thread, apart from the queues' own locks).
        DownloadQueue infoQueue{"info"}, slowDownloadQueue{"slowDL"}, fastDownloadQueue{"fastDL"}, loadingQueue{"load"};
        std::vector<LoadItemPtr> retryQueue;
        std::int32_t CURRENT_DOWNLOADS = 0;
        std::int32_t CURRENT_REQUESTS = 0;
        // Derived and generated files.
        std::deque<std::shared_ptr<DerivedItem>> derivedQueue;
        std::vector<std::shared_ptr<DerivedItem>> retryDerived;
        std::deque<GenerateItemPtr> generatingQueue;
        // Uploads (persisted in the preferences).
        std::vector<SaveItemPtr> uploadQueue, retryUploads;
        SaveItemPtr currentlyUploadingItem, lastWarnedTooLarge;
        // The download source: empty while it is the backend base URL. A
        // peer source (a session host's in-app server) sets it together with
        // the authorisation value its requests carry.
        std::string endpointURL;
        std::string peerAuthorization;
        // LAN mode switched on here while the backend is out of reach.
        bool lanModeForPeers = false;
        // Files this client used in its active session: the only ones its
        // in-app server hands to the session's peers.
        std::mutex sessionFilesLock;
        std::optional<GuidData> sessionFilesOf;
        std::set<std::string> sessionFiles;
        bool tasksStarted = false;
        SessionSource session;
        LibrarySource library;
    };

    // The shared marker of a gone or unknown file; compare by address.
    static const FileData& GoneError();

    // Set by the chunk store when it had to create its folders; read once
    // before the cache database is opened.
    static bool CachedFilesAreMissing();
    static void SetCachedFilesAreMissing(bool missing);
    static void SetVerbose(bool verbose);

    // Binds the cache to db (creating the Files table and its index when
    // missing), writes a test row, reads it back and deletes it. False, after
    // logging "Testing FileCache failed: ...", on any failure.
    static bool Test(const std::shared_ptr<SQLiteDB>& db);
    static void ReleaseDB();

    // Ids.
    static std::string CreateFileID();
    // Raises "Bad file ID" for an id that is missing, too short or too long,
    // or has a character outside [A-Za-z0-9_-].
    static void CheckFileID(const std::optional<std::string>& fileID);
    static bool VerifyFileIDLength(const std::optional<std::string>& fileID);
    static bool IsWellFormedFileID(const std::string& fileID);
    // Percent-encodes one URL path segment (RFC 3986 unreserved kept).
    static std::string EncodeURLSegment(const std::string& text);

    // Writing.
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
    static bool HasDB();

    // --- Reading (queued; callbacks later on the main thread) ---
    // An id of 10 characters or fewer is logged and dropped.
    static void Load(const Consumer& consumer, const std::string& fileID, MemoryAction action,
                     ProgressAction progress = {}, std::int32_t priority = 0, std::optional<FileData> fileData = {},
                     std::int32_t retries = 0);
    // Already complete: progress(1) and action, before returning.
    static void Fetch(const Consumer& consumer, const std::string& fileID, FileAction action,
                      ProgressAction progress = {}, std::int32_t priority = 0, std::optional<FileData> fileData = {},
                      std::int32_t retries = 0);
    static void Extract(const Consumer& consumer, const std::string& fileID, const std::string& filename,
                        FileAction action, ProgressAction progress = {}, std::int32_t priority = 0,
                        std::optional<FileData> fileData = {}, std::int32_t retries = 0);
    static void FetchData(const std::string& fileID, FileAction action, std::int32_t retries = 0);
    static void FetchDerived(const Consumer& consumer, const std::string& fileID, const std::string& derivation,
                             std::function<void(const std::string&)> action, std::int32_t retries = 0);
    static void Generate(const Consumer& consumer, const std::string& fileID,
                         decltype(GenerateItem::generator) generator,
                         std::function<void(const std::vector<std::uint8_t>&)> action);
    static Engine::Coroutine WaitForFetch(std::optional<std::string> fileID, double timeoutSeconds);

    static bool IsDownloading(const std::string& fileID);
    static std::int32_t GetFilePriority(const LoadItemPtr& item);
    static bool CheckQueue(DownloadQueue& queue, const LoadItemPtr& item);

    // --- Writing and uploading ---
    static void Save(const std::string& fileID, std::span<const std::uint8_t> bytes, const std::string& filename,
                     const std::string& mediaType, const std::optional<std::string>& usage, PostUploadAction action,
                     const std::optional<GroupUploadParams>& postUploadParams);
    static std::string Save(std::span<const std::uint8_t> bytes, const std::string& filename,
                            const std::string& mediaType, const std::optional<std::string>& usage,
                            PostUploadAction action, const std::optional<GroupUploadParams>& postUploadParams);
    static void Upload(const std::string& fileID, const std::optional<FileData>& fileData,
                       const std::optional<std::string>& usage, PostUploadAction action,
                       const std::optional<GroupUploadParams>& postUploadParams, std::int32_t retries = 0);
    static bool IsUploading(const std::string& fileID);
    static float GetUploadProgress(const std::string& fileID);
    static std::int64_t bytesQueuedToUpload();
    static void LoadUploadQueues();
    static void SaveUploadQueue();

    // --- Download source ---
    static std::string EndpointURL();
    static bool SourceIsBackend();
    // A peer source and the authorisation its requests carry; an empty url
    // returns to the backend.
    static void SetEndpoint(const std::string& url, const std::string& peerAuthorization);
    // The value a peer source's requests carry: "ClientGUID " + the URL-safe
    // Base64 of this client's 16-byte id, or "SessionGUID " + that of the
    // session's id while spectating.
    static std::string PeerAuthorization(bool spectating, std::span<const std::uint8_t> id16);
    // Notes that the active session uses the file (main thread); loads and
    // saves note theirs. A new session id starts an empty list.
    static void UseForSession(const std::string& fileID);
    // Whether the file was used in the session with this id (any thread).
    static bool UsedForSession(const std::string& fileID, const GuidData& sessionID);
    // The session's list stops growing here; it holds ids the host chose.
    static constexpr std::size_t kMaxSessionFiles = 4 * MAX_FILES;
    // GET of source + path, not yet sent.
    static RequestPtr HTTP_GET(const std::string& path);
    static RequestPtr HTTP_GET_Streamed(const std::string& path);

    // Matches the address a derived lookup is redirected to; the id is
    // everything after its last "/file/", and must be a well-formed id.
    static std::optional<std::string> DerivedIDFromLocation(const std::string& location);

    // The pipelines' tasks; the component starts them when the databases open.
    void StartTasks();

    // Set in the scene data: the extra log lines.
    bool m_verbose = false;
    static void RegisterFields(Engine::ComponentFields<FileCache>& f) { f.Add("verbose", &FileCache::m_verbose); }

protected:
    // While registered: the database's cache test and the texture loader's file reads.
    void Wake() override;
    void Start() override;
    void Teardown() override;

private:
    static State& Current();
    static void Bind(State& s, const std::shared_ptr<SQLiteDB>& db);
    static SQLiteDB& DB(State& s);
    static void WriteRow(State& s, const std::string& fileID, const FileData& data, const std::string& json,
                         std::int32_t priority);
    static void EvictOne(State& s);

    // Fetch pipeline.
    static void Enqueue(const LoadItemPtr& item);
    static DownloadQueue* GetDownloadQueue(const std::optional<FileData>& data, LoadType type);
    static void OnFinished(const LoadItemPtr& item);
    static void OnGone(const LoadItemPtr& item);
    static void RetryLoad(const LoadItemPtr& item);
    static void GiveUp(const LoadItemPtr& item);
    static void RetryDerived(const std::shared_ptr<DerivedItem>& item);
    static void RetrySave(const SaveItemPtr& item);
    static void RemoveSave(const SaveItemPtr& item);
    static void LoadSaveItems(const char* key, std::vector<SaveItemPtr>& list);
    static bool RetryPass(State& s);

    Engine::Coroutine InfoLoop();
    Engine::Coroutine FetchLoadInfo();
    Engine::Coroutine FetchDerivedInfo();
    Engine::Coroutine FetchLoop(DownloadQueue* queue);
    Engine::Coroutine DownloadItem(LoadItemPtr item, DownloadQueue* queue);
    Engine::Coroutine LoadLoop();
    Engine::Coroutine AssembleItem(LoadItemPtr item);
    Engine::Coroutine RetryLoop();
    Engine::Coroutine UploadLoop();
    Engine::Coroutine UploadItem(SaveItemPtr item);
    Engine::Coroutine GenerateLoop();
    Engine::Coroutine MonitorEndpointsLoop();

    void OnDatabaseOpened(const std::shared_ptr<Database::Opened>& opened);
    bool m_subscribed = false;
};

}  // namespace Zorvik
