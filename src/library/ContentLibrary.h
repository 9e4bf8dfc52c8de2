#pragma once
// The one place that knows which files the user's content library holds:
// the device list (files this device added and is still uploading, stored
// under "lib:local") and the server list, built from the signed-in
// account's file-list document "/user/<id>/files" that the document service
// polls. Every reader sees device records before server records; a file the
// user removed stays hidden until the backend stops listing it.
//
// Accounts are kept apart: every account change empties both lists and the
// pending removals; the device list shows only the records of the signed-in
// account, and the stored list keeps every other account's records as they
// were.
//
// A file record the document cannot give (no id, an unknown visibility) is
// skipped with a log line naming it; the rest of the document is processed.
//
// While registered it installs the file cache's library source: the upload
// loop's free space, the after-upload actions and the look-up of records.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/Account.h"
#include "backend/DocumentState.h"
#include "facts/LibrarySources.h"
#include "filecache/PackageFileAsset.h"
#include "foundation/EventArgs.h"
#include "foundation/Singleton.h"
#include "library/records/ImageType.h"
#include "library/records/LibraryFile.h"
#include "library/records/LibraryFiles.h"
#include "library/records/PackageFile.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {

class ContentLibrary : public Singleton<ContentLibrary> {
public:
    // Sent after each processed document, with the library as sender.
    using Updated = ContentLibraryUpdated;

    // Newest first, featured files before all others.
    struct LibraryFileSortByDate {
        static int Compare(const LibraryFile& x, const LibraryFile& y);
        bool operator()(const std::shared_ptr<LibraryFile>& x, const std::shared_ptr<LibraryFile>& y) const {
            return Compare(*x, *y) < 0;
        }
    };

    using Files = std::vector<std::shared_ptr<LibraryFile>>;

    static constexpr const char* libraryMaxSizeKey = "maximumSizeMB";
    static constexpr const char* libraryUsedSizeKey = "usedSizeBytes";
    static constexpr const char* JPEGMediaType = "image/jpeg";
    static constexpr const char* PNGMediaType = "image/png";
    static constexpr const char* OGGMediaType = "video/ogg";
    static constexpr const char* ReplayMediaType = "zorvik/srs";
    static constexpr const char* MP4MediaType = "video/mp4";
    static constexpr std::int32_t kDefaultMaxSizeMB = 100;

    std::map<std::string, std::string> mediaFileExtensions;
    std::map<std::string, std::string> imageFileExtensions;
    std::optional<std::map<std::string, std::int32_t>> preloadedPackages;
    std::string mLocalLibraryPath;
    LibraryFiles mLocalLibrary{"local"};
    LibraryFiles mServerLibrary{"server"};
    std::vector<std::string> pendingRemoval;
    std::int32_t libraryMaxSizeMB = kDefaultMaxSizeMB;
    std::int64_t libraryUsedSizeBytes = 0;
    std::optional<std::string> path;
    // Scene settings.
    std::int32_t syncIntervalSecs = 30;
    bool verbose = false;

    // --- Lists (each call builds a new list; the records are shared) ---
    Files GetAllFiles() const;
    // Offline, server records only when the file cache holds the whole file.
    Files GetAvailableFiles() const;
    Files GetFiles(const std::function<bool(const LibraryFile&)>& predicate) const;
    std::shared_ptr<LibraryFile> GetLibObjFromID(const std::string& fileID) const;
    Files GetFeaturedFiles() const;
    bool IsEmpty() const { return mLocalLibrary.empty() && mServerLibrary.empty(); }
    std::vector<std::shared_ptr<PackageFile>> GetPackageFiles() const;
    std::vector<PackageFileAsset> GetExperiences() const;
    std::optional<PackageFileAsset> GetExperienceFeatures(const std::string& packageID,
                                                          const std::string& packageFileID) const;
    std::string ToString() const;

    // --- Changes ---
    std::shared_ptr<LibraryFile> AddLocal(const std::string& id, const std::string& filename,
                                          const std::string& mediaType, std::int64_t length,
                                          const std::string& checksum, const std::string& metadataText);
    void Remove(const std::string& fileID);
    void MakeShareable(const std::shared_ptr<LibraryFile>& file);
    void SetVisibility(const std::shared_ptr<LibraryFile>& file, LibraryFileVisibility visibility);
    void IncrementViews(const std::string& fileID);

    // The quota left: negative when the backend counts more than the quota.
    std::int64_t freeSpaceBytes() const {
        return static_cast<std::int64_t>(libraryMaxSizeMB) * 1048576 - libraryUsedSizeBytes;
    }

    // --- Ids and device pictures ---
    // The account id's hash in upper-case hex, then 32 of [0-9A-Z].
    static std::string CreateFileID();
    static ImageType DetectImageType(const std::string& path);
    // The stored size, with width and height swapped for the quarter-turn
    // EXIF orientations (5 to 8).
    static void GetTrueSize(const std::string& path, const std::optional<nlohmann::json>& metadata, int& width,
                            int& height);
    // "uploaded:" + the SHA-256 of name, length and last-write time; none
    // when the file cannot be examined.
    static std::optional<std::string> GetUploadedKey(const std::string& path);
    static void SetUploaded(const std::string& path, const std::string& fileID);
    bool GetUploaded(const std::string& path) const;
    // The media type for the name's extension; none when it is not a library kind.
    std::optional<std::string> GetMediaType(const std::string& filename) const;
    static std::string Md5Sum(const std::string& text);
    static std::string GetLocalFileURL(const std::string& fileID);

    // --- The older registry of preloaded packages ---
    static std::string GetSupportPackageDirectory();
    static std::string GetPackageListPath();
    void CheckPackageFiles();
    Engine::Coroutine RegisterCachedPackages(std::function<void()> callback);

    // The document service's delivery of the file-list document.
    void OnChanged(const void* sender, DocumentState& state);
    // The published account id (null: signed out).
    void OnAccountUpdated(const std::shared_ptr<Account::ID>& id);

protected:
    void Wake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Teardown() override;

private:
    Engine::Coroutine DoSetVisibility(std::shared_ptr<LibraryFile> file, LibraryFileVisibility visibility);
    Engine::Coroutine DoIncrementViews(std::string fileID);
    void UnsubscribeDocument();
    // Stores the device list together with the other accounts' records.
    void SaveLocal() const;
    bool Hidden(const std::string& id) const;
    static std::string OwnAccountID();

    // Device records of other accounts (and of none), kept aside unchanged.
    Files m_otherAccountsLocal;
    bool m_accountSubscribed = false;
};

}  // namespace Zorvik
