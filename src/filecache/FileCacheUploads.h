#pragma once
// Uploads: files saved here and queued to go to the backend chunk by chunk
// (what the backend already has is skipped), persisted in the preferences
// across runs, with the content library's after-upload action at the end.
// Reached through the FileCache facade.
//
// Each upload belongs to the account that queued it and goes only with that
// account's authorisation: while another account is signed in it waits in
// the queue (kept, in its place), and an upload under way stops before its
// next request when the account changes. Stored items from before owners
// were kept belong to the account stored beside them.

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "filecache/FileCacheTypes.h"
#include "filecache/FileData.h"
#include "library/records/GroupUploadParams.h"
#include "library/records/PostUploadAction.h"
#include "platform/engine/Coroutine.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class FileCacheUploads : public FileCacheTypes {
public:
    static constexpr const char* UPLOAD_DB_KEY = "file.uploads";
    static constexpr const char* UPLOAD_RETRY_DB_KEY = "file.uploads.retry";

    struct SaveItem {
        std::int32_t retries = 0;
        std::string fileID;
        // The account that queued it; the empty text for none.
        std::string accountID;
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

    // Per-runtime state (a Runtime service).
    class State {
    public:
        explicit State(Engine::Runtime&);
        ~State();
        std::vector<SaveItemPtr> uploadQueue, retryUploads;
        SaveItemPtr currentlyUploadingItem, lastWarnedTooLarge;
    };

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

    // One step of the retry pass (the fetch pipeline's): the first upload
    // waiting for a retry goes again.
    static void RetryDue(bool online);
    static bool HasWork();
    static Engine::Coroutine UploadLoop();

    static State& Current();

private:
    static void RetrySave(const SaveItemPtr& item);
    static void RemoveSave(const SaveItemPtr& item);
    static void LoadSaveItems(const char* key, std::vector<SaveItemPtr>& list);
    static Engine::Coroutine UploadItem(SaveItemPtr item);
    static void Queue(SaveItemPtr item);
    // The signed-in account's id; the empty text for none.
    static std::string CurrentAccountID();
    // The first queued upload of the signed-in account, or none.
    static SaveItemPtr NextForCurrentAccount();
    // False (logged) once the signed-in account is not the item's owner.
    static bool StillOwner(const SaveItem& item);
};

}  // namespace Zorvik
