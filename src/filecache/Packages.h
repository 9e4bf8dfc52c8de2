#pragma once
// Content packages: the package list from the user's files document, the
// installed versions of package files (in the preferences), installing a
// package file (fetch through the file cache, extract under a temporary
// name, move into place), preloads shipped in the read-only asset folder,
// keeping the install folder in step with the list, and loading bundles by
// reference count.
//
// An install counts as done only once the extracted bundle is in place and
// opens as a bundle: then, and only then, the installed version is stored
// and the install's callback runs, once. Names from package metadata become
// file names only after sanitising, and every install path is checked to
// lie directly inside the install folder.
//
// The package file's own install accessors live here, keyed by the library
// record, since the record class carries only what the library reads.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "filecache/Package.h"
#include "foundation/EventArgs.h"
#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Engine {
class AssetBundle;
class GameObject;
}  // namespace Engine

namespace Zorvik {

class PackageFile;

class Packages : public Singleton<Packages> {
public:
    enum class InstallationState {
        NotInstalled = 0,
        Downloading = 1,
        Installed = 2,
        UpdateAvailable = 3,
        Preloaded = 4
    };

    // Installed versions: a preload, and nothing installed.
    static constexpr std::int32_t CACHED_VERSION = -10;
    static constexpr std::int32_t NOT_INSTALLED = -1;
    static constexpr const char* MEDIA_TYPE = "application/morvane-bundle";
    static constexpr double EXTRACT_TIMEOUT_S = 5;
    static constexpr double FETCH_TIMEOUT_S = 10;
    // Unrecognised bundles younger than this may be extractions in progress.
    static constexpr double UNRECOGNISED_MIN_AGE_S = 600;

    // Sent after every list update, with the component as sender.
    struct Updated : EventArgs {};

    using Callback = std::function<void()>;
    using Progress = std::function<void(float)>;
    // true: the bundle is in place.
    using Finished = std::function<void(bool installed)>;

    // --- Package list ---
    void SetPackages(const nlohmann::json& packagesJSON);
    void CheckPackageFiles();
    Engine::Coroutine RegisterCachedPackages(Callback callback);
    // The first applicable package listing the id decides; then the library record.
    std::shared_ptr<PackageFile> GetPackageFile(const std::string& fileID) const;
    const Package* GetPackage(const std::string& packageID) const;
    const std::vector<Package>& packages() const noexcept { return m_packages; }
    bool Initialised() const noexcept { return m_initialised; }
    const std::optional<std::map<std::string, std::int32_t>>& preloadedPackages() const noexcept {
        return m_preloadedPackages;
    }

    // --- Installing ---
    bool IsDownloading(const std::string& fileID) const;
    Engine::Coroutine ForceInstall(std::string fileID);
    void InstallAssetBundle(const std::string& fileID, const std::string& filename, Progress progressCallback,
                            Finished onFinished);
    void InstallLocalAssetBundle(const std::string& fileID, const std::string& filename, Progress progressCallback,
                                 Finished onFinished);
    Engine::Coroutine ExtractAssetBundle(std::string fileID, std::string fullFilename, Progress progressCallback,
                                         Finished onFinished);
    // Deletes the file when it exists; failures are warnings, never raised.
    static void ForceDelete(const std::string& filename);
    bool IsInstalled(const PackageFile& file);
    bool IsPreload(const PackageFile& file);

    // --- Folders ---
    static std::string GetPreloadedPackageDirectory();
    static std::string GetPackageListPath();
    static std::vector<std::string> GetPreloadedPackageFiles();
    const std::string& GetAssetBundleDirectory() const noexcept { return installLocation; }
    // The install folder as a path, whether or not this component has woken.
    static std::string InstallFolder();
    void ShowPackageFiles() const;

    // --- A package file's install state ---
    static std::int32_t Version(const PackageFile& file);
    static bool IsNew(const PackageFile& file);
    static std::optional<std::string> Description(const PackageFile& file);
    static std::string UID(const PackageFile& file);
    static std::string OldID(const PackageFile& file);
    // The preference under UID; an older value under OldID is copied over at the first read.
    static std::int32_t InstalledVersion(const PackageFile& file);
    static void SetInstalledVersion(const PackageFile& file, std::int32_t version);
    InstallationState InstallState(const PackageFile& file) const;
    static const char* StateName(InstallationState state);
    float DownloadPcnt(const std::string& fileID) const;
    void InstallPackage(const std::shared_ptr<PackageFile>& file, Callback callback, bool force);
    void UninstallPackage(const PackageFile& file);
    // A report of 1 marks the file installed and calls back; only the
    // install's completion makes it, once the bundle is in place.
    void DownloadProgress(const PackageFile& file, float pcnt, const Callback& callback);
    bool CheckInstallation(const PackageFile& file, bool asPreloadedFile);
    // The installed bundle path, or the preload's. Empty when the sanitised
    // name would still not lie directly inside its folder (refused).
    static std::string GetAssetBundleFilename(const std::string& id, const std::string& metaFilename,
                                              bool fromStreamingAssets);
    static std::string GetAssetBundleFilename(const PackageFile& file, bool fromStreamingAssets);
    static std::string GetIDFromFileName(const std::string& fileName);

    // --- Bundle loading ---
    std::int32_t UpdateReferenceCount(const std::string& fileID, std::int32_t delta);
    bool HaveWeLoadedBundle(const std::string& fileID);
    bool IsLoaded(const PackageFile& file) const;
    std::shared_ptr<Engine::AssetBundle> GetLoadedBundle(const std::string& fileID) const;
    Engine::Coroutine LoadAssetBundleTask(std::string fileID, std::string fullFilename, Callback failed);
    void LoadAssetBundle(const std::string& fileID, const std::string& filename, Callback failed);
    std::shared_ptr<Engine::AssetBundle> TryLoadAssetBundle(const std::string& filename);
    static bool IsFromJar(const std::string& filename);
    // Inside the app package: a "jar" path, or one in the read-only asset
    // folder (an ordinary folder here). Never extracted into.
    static bool IsInsideAppPackage(const std::string& filename);
    Engine::Coroutine FinalChecksBeforeExtract(std::string fileID);
    std::optional<std::string> UnloadAssetBundle(const std::string& fileID);
    void PrefetchAssetBundle(const Engine::Ref<Engine::GameObject>& consumer, const std::string& fileID,
                             Progress progressCallback);
    Engine::Coroutine PreloadPackageTask(Package package);

    std::string installLocation;

    // A change of graphics quality changes which packages apply.
    void OnQualityChanged(const void* sender, Package::QualityChanged& e);

protected:
    void Wake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct InstallFlags {
        std::atomic<float> downloadPcnt{0};
        std::atomic<bool> downloading{false};
    };
    InstallFlags& Flags(const std::string& fileID);
    const InstallFlags* FindFlags(const std::string& fileID) const;
    void MoveOlderBundles();
    void RunPackageFileCheck();
    bool InsideInstallFolder(const std::string& path) const;

    std::vector<Package> m_packages;  // in document order
    bool m_initialised = false;
    bool m_qualitySubscribed = false;
    std::optional<std::map<std::string, std::int32_t>> m_preloadedPackages;
    std::map<std::string, std::int32_t> m_assetBundleReferenceCount;
    std::map<std::string, std::shared_ptr<Engine::AssetBundle>> m_loaded;
    std::map<std::string, std::string> m_loadedFilenames;
    std::map<std::string, std::unique_ptr<InstallFlags>> m_flags;
};

}  // namespace Zorvik
