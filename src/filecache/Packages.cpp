/*
 * Keeps downloaded content bundles on disk in step with the account's package list and lends them
 * out by reference count. SetPackages stores the list and starts a check that compares recorded
 * versions with the files in the install folder, reinstalls absent bundles and deletes old strays.
 * An install runs through InstallPackage, InstallAssetBundle and ExtractAssetBundle, then
 * DownloadProgress records the version in the preferences. Loading is separate: the first
 * reference opens the bundle and the last release unloads it. Wake has to run before installs,
 * because it sets the installLocation that extraction checks paths against.
 */
#include "filecache/Packages.h"

#include <algorithm>
#include <filesystem>

#include "backend/Presence.h"
#include "filecache/FileCache.h"
#include "filecache/FileCacheChunks.h"
#include "filecache/PreloadedPackages.h"
#include "foundation/EventHandlers.h"
#include "foundation/StringHashExtensions.h"
#include "foundation/StrongRandom.h"
#include "library/records/PackageFile.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/Time.h"
#include "storage/DBPrefs.h"
#include "storage/SQLiteQuery.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Packages, "Zorvik.Packages");

namespace fs = std::filesystem;

namespace Zorvik {

namespace {

constexpr const char* kBundleExtension = "assetbundle";
constexpr const char* kBundleSuffix = ".assetbundle";
// Progress of a running install stays below done until the bundle is in place.
constexpr float kBeforeDone = 0.99f;

std::string Join(const std::vector<std::string>& parts, const std::string& separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
    return out;
}

// Looks only at the folder itself, not at subfolders. An absent or unreadable folder gives an
// empty list, because errors go into the error codes instead of being thrown. Paths come back
// prefixed with the folder exactly as it was passed in, which RunPackageFileCheck relies on when
// it compares them as strings.
std::vector<std::string> BundlesIn(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fe;
        if (it->is_regular_file(fe) && it->path().extension() == kBundleSuffix) out.push_back(it->path().string());
    }
    // Directory iteration has no defined order, so sorting makes the logs and the order of later
    // work repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// A lost file is recognised by address: the cache hands out one shared GoneError object, so a copy
// of it would not be detected here. Null counts as gone too, which lets callers read data->length
// after this test.
bool IsGone(const FileData* data) { return !data || data == &FileCache::GoneError(); }

}  // namespace

// --- Wake and folders ---

void Packages::Wake() {
    Singleton<Packages>::Wake();
    installLocation = InstallFolder();
    std::error_code ec;
    // An existing folder is not an error for create_directories, so a warning here means the
    // folder really could not be made. Wake still goes on.
    fs::create_directories(installLocation, ec);
    if (ec) Engine::Debug::LogWarning("Failed to create " + installLocation + ": " + ec.message());
    // Has to come after the folder is created, since the moved files land in it.
    MoveOlderBundles();
}

void Packages::OnEnable() {
    if (m_qualitySubscribed) return;
    // The flag keeps the handler from being added twice when OnEnable runs again without an
    // OnDisable between.
    EventHandlers::Add(MakeHandler(this, &Packages::OnQualityChanged));
    m_qualitySubscribed = true;
}

void Packages::OnDisable() {
    if (!m_qualitySubscribed) return;
    m_qualitySubscribed = false;
    // The handler is built anew from the same object and method as in OnEnable; change one of the
    // two calls and the other must follow.
    EventHandlers::Remove(MakeHandler(this, &Packages::OnQualityChanged));
}

void Packages::OnQualityChanged(const void*, Package::QualityChanged&) {
    // Downloadable experiences bring their own packages.
    if (ExperiencePresence::CurrentIsDynamic()) return;
    CheckPackageFiles();
}

std::string Packages::InstallFolder() {
    return (fs::path(Engine::Application::persistentDataPath()) / "Packages").string() + "/";
}

void Packages::MoveOlderBundles() {
    for (const auto& source : BundlesIn(Engine::Application::temporaryCachePath())) {
        const std::string dest = installLocation + fs::path(source).filename().string();
        std::error_code ec;
        // A bundle already at the destination wins: nothing is moved over it, and the source is
        // just removed below.
        if (!fs::exists(dest, ec)) {
            Engine::Debug::Log("Moving " + source + " to " + dest);
            fs::rename(source, dest, ec);
            if (ec) {
                Engine::Debug::LogWarning("Failed to move " + source + ": " + ec.message());
                std::error_code cc;
                // A rename cannot cross file systems, and the temporary cache may be on a
                // different one from the persistent folder, so a copy is tried when the rename
                // fails.
                fs::copy_file(source, dest, cc);
                if (cc) Engine::Debug::LogWarning("Failed to copy " + source + ": " + cc.message());
            }
        }
        std::error_code dc;
        if (fs::exists(source, dc)) {
            fs::remove(source, dc);
            if (dc) Engine::Debug::LogWarning("Failed to delete " + source + ": " + dc.message());
        }
    }
}

std::string Packages::GetPreloadedPackageDirectory() {
    return (fs::path(Engine::Application::streamingAssetsPath()) / "Packages").string();
}

std::string Packages::GetPackageListPath() {
    return (fs::path(GetPreloadedPackageDirectory()) / "packages.json").string();
}

std::vector<std::string> Packages::GetPreloadedPackageFiles() { return BundlesIn(GetPreloadedPackageDirectory()); }

void Packages::ShowPackageFiles() const {
    Engine::Debug::Log("+++++++++++++++++++++++++++++++ ShowPackageFiles ");
    for (const auto& p : m_packages) {
        std::string line = "Package :" + p.id + "  : ";
        for (const auto& [fileID, text] : p.files) line += fileID + ", ";
        Engine::Debug::Log(line);
    }
    Engine::Debug::Log("++++++++++++++++++++++++++++++++++++++");
}

// --- Package list ---

void Packages::SetPackages(const nlohmann::json& packagesJSON) {
    // Replacing the list invalidates every pointer that GetPackage returned and every reference
    // taken from packages().
    m_packages.clear();
    if (packagesJSON.is_object())
        for (const auto& [id, json] : packagesJSON.items()) m_packages.emplace_back(id, json);
    // An account without packages has nothing to check: it is as it should be.
    if (m_packages.empty()) m_initialised = true;
    // The check runs as a coroutine that may suspend while the preloads are read, so Updated tells
    // listeners that the list has changed, not that the check is over. Initialised() reports the
    // latter.
    CheckPackageFiles();
    EventHandlers::Send(static_cast<const void*>(this), Updated{});
}

void Packages::CheckPackageFiles() {
    const FileCache::LibrarySource* library = FileCache::Library();
    // Without library files no fileID could be resolved, and the sweep would then treat every
    // installed bundle as a stray. The check is dropped, not queued, so it has to be called again
    // once the library has files.
    if (m_packages.empty() || !library || !library->hasFiles()) return;
    StartCoroutine(RegisterCachedPackages([this] { RunPackageFileCheck(); }));
}

Engine::Coroutine Packages::RegisterCachedPackages(Callback callback) {
    // The preloads are read once per component; later checks reuse the map and go straight to the
    // callback.
    if (!m_preloadedPackages) {
        m_preloadedPackages.emplace();
        // A named source: g++ 12 may destroy a temporary in a co_await twice.
        const PreloadedPackages::Source source{"Packages", GetPreloadedPackageDirectory()};
        co_await PreloadedPackages::Read(source, *m_preloadedPackages);
    }
    if (callback) callback();
}

// Starts with every bundle in the install folder as unrecognised and strikes out those that an
// applicable package accounts for. What is left belongs to no applicable package, has no library
// record, is superseded by a preload or is an extraction's temporary file, and is deleted once old
// enough.
void Packages::RunPackageFileCheck() {
    Engine::Debug::Log("Asset bundle directory: " + installLocation);
    std::vector<std::string> unrecognised = BundlesIn(installLocation);
    Engine::Debug::Log("Existing asset bundles: " + Join(unrecognised, " "));
    const FileCache::LibrarySource* library = FileCache::Library();
    for (const auto& package : m_packages) {
        // Bundles of packages that do not apply stay in the unrecognised list and can be swept. If
        // such a package applies again later, its recorded version no longer has a file behind it,
        // and the branch below installs it again.
        if (!package.applicable()) continue;
        for (const auto& [fileID, text] : package.files) {
            auto file = library ? std::dynamic_pointer_cast<PackageFile>(library->fileByID(fileID)) : nullptr;
            if (!file) continue;
            if (m_preloadedPackages && m_preloadedPackages->contains(fileID)) {
                if (InstalledVersion(*file) == CACHED_VERSION) {
                    Engine::Debug::Log(
                        "Package is preloaded but version already set to PackageFile.CACHED_VERSION, not installing "
                        "chunks.");
                } else {
                    Engine::Debug::Log(
                        "Package " + fileID +
                        " is a preload package. Setting m_installedVersion to PackageFile.CACHED_VERSION");
                    // Overwrites whatever version was recorded, so the state becomes Preloaded and
                    // the loop moves on without matching a path. A copy downloaded earlier
                    // therefore remains unrecognised and is swept like any other stray.
                    SetInstalledVersion(*file, CACHED_VERSION);
                    Engine::Debug::Log("Package " + fileID + " install state: " + StateName(InstallState(*file)));
                }
            }
            const auto state = InstallState(*file);
            // An outdated bundle is still the installed one until its update
            // replaces it: it is recognised too, never deleted as a stray.
            if (state != InstallationState::Installed && state != InstallationState::UpdateAvailable) continue;
            // Compared as plain text with the directory listing. Both sides begin with the install
            // folder string and its trailing slash, so a change to how either is built would make
            // installed bundles look like strays.
            const std::string path = GetAssetBundleFilename(*file, false);
            const auto it = std::find(unrecognised.begin(), unrecognised.end(), path);
            if (it != unrecognised.end()) {
                unrecognised.erase(it);
            } else if (state == InstallationState::Installed) {
                Engine::Debug::Log("Expected file " + path + " is missing for " + UID(*file) + ", re-installing");
                // The uninstall has to come first: InstallPackage without force returns at once
                // while the state is still Installed. Resetting the version to NOT_INSTALLED lets
                // the download start.
                UninstallPackage(*file);
                InstallPackage(file, nullptr, false);
            }
        }
    }
    const auto now = fs::file_time_type::clock::now();
    for (const auto& path : unrecognised) {
        if (fs::path(path).filename().string().starts_with("temp")) continue;
        std::error_code ec;
        // If the time cannot be read, for instance because the file has just been renamed by a
        // finishing extraction, the file is left alone until a later check.
        const auto written = fs::last_write_time(path, ec);
        if (ec) continue;
        const double age_s = std::chrono::duration<double>(now - written).count();
        // The age is in seconds, so a file written 600 s ago is kept and one written 601 s ago is
        // deleted. A timestamp in the future gives a negative age and is kept as well.
        if (age_s <= UNRECOGNISED_MIN_AGE_S) continue;
        Engine::Debug::Log("Deleting unrecognised asset: " + path);
        ForceDelete(path);
    }
    m_initialised = true;
}

// Returns null for a file whose packages do not currently apply, even when the library knows it.
// IsDownloading and ForceInstall go through here, so they ignore such files too.
std::shared_ptr<PackageFile> Packages::GetPackageFile(const std::string& fileID) const {
    for (const auto& package : m_packages) {
        if (!package.applicable() || !package.files.contains(fileID)) continue;
        const FileCache::LibrarySource* library = FileCache::Library();
        if (!library) return nullptr;
        return std::dynamic_pointer_cast<PackageFile>(library->fileByID(fileID));
    }
    return nullptr;
}

// The pointer refers into m_packages and is valid only until the next SetPackages.
const Package* Packages::GetPackage(const std::string& packageID) const {
    for (const auto& p : m_packages)
        if (p.id == packageID) return &p;
    return nullptr;
}

// --- A package file's install state ---

std::int32_t Packages::Version(const PackageFile& file) { return file.GetMetadata("version", std::int32_t{0}); }
bool Packages::IsNew(const PackageFile& file) { return file.GetMetadata("new", false); }

// Only a string under "en" in the description object is accepted; any other shape gives nullopt
// instead of a JSON exception.
std::optional<std::string> Packages::Description(const PackageFile& file) {
    const auto it = file.metadata.find("description");
    if (it == file.metadata.end() || !it->is_object()) return std::nullopt;
    const auto en = it->find("en");
    if (en == it->end() || !en->is_string()) return std::nullopt;
    return en->get<std::string>();
}

// The preference key comes from the filename and not from the record's id, so a new record with
// the same filename takes over the installed version. Progress flags, loaded bundles and reference
// counts are keyed by id instead.
std::string Packages::UID(const PackageFile& file) {
    return "shared:Package." + StringHashExtensions::GetFilename(file.filename);
}
std::string Packages::OldID(const PackageFile& file) {
    return "Package." + StringHashExtensions::GetFilename(file.filename);
}

std::int32_t Packages::InstalledVersion(const PackageFile& file) {
    std::int32_t v = DBPrefs::GetInt(UID(file), NOT_INSTALLED);
    // The older key counts only while the new one was never written: an
    // uninstall (-1 under the new key) must not bring the old value back.
    if (v == NOT_INSTALLED && !DBPrefs::HasKey(UID(file))) {
        v = DBPrefs::GetInt(OldID(file), NOT_INSTALLED);
        // Written even when the older key held nothing. From then on the new key exists, and the
        // older one is not read again for this file.
        DBPrefs::SetInt(UID(file), v);
    }
    return v;
}

void Packages::SetInstalledVersion(const PackageFile& file, std::int32_t version) {
    DBPrefs::SetInt(UID(file), version);
}

// Creates the entry on first use. Entries are never erased, so the returned reference stays valid
// while the component lives; FindFlags is the lookup that adds nothing.
Packages::InstallFlags& Packages::Flags(const std::string& fileID) {
    auto& slot = m_flags[fileID];
    if (!slot) slot = std::make_unique<InstallFlags>();
    return *slot;
}

const Packages::InstallFlags* Packages::FindFlags(const std::string& fileID) const {
    const auto it = m_flags.find(fileID);
    return it == m_flags.end() ? nullptr : it->second.get();
}

float Packages::DownloadPcnt(const std::string& fileID) const {
    const auto* f = FindFlags(fileID);
    return f ? f->downloadPcnt.load() : 0.0f;
}

// Derived on each call from the stored version and the flags, so there is no separate state to
// keep in step. With 3 stored and 4 in the metadata the result is UpdateAvailable; with 4 and 4 it
// is Installed. Downloading appears only when nothing is installed: while an update is being
// fetched the state remains UpdateAvailable.
Packages::InstallationState Packages::InstallState(const PackageFile& file) const {
    const std::int32_t v = InstalledVersion(file);
    const auto* flags = FindFlags(file.id);
    // Both negative markers must be handled before the comparison below, where -10 or -1 would
    // count as lower than the file's version and be reported as UpdateAvailable.
    if (v == CACHED_VERSION) return InstallationState::Preloaded;
    if (v == NOT_INSTALLED)
        return flags && flags->downloading ? InstallationState::Downloading : InstallationState::NotInstalled;
    return v < Version(file) ? InstallationState::UpdateAvailable : InstallationState::Installed;
}

const char* Packages::StateName(InstallationState state) {
    switch (state) {
        case InstallationState::NotInstalled:
            return "NotInstalled";
        case InstallationState::Downloading:
            return "Downloading";
        case InstallationState::Installed:
            return "Installed";
        case InstallationState::UpdateAvailable:
            return "UpdateAvailable";
        case InstallationState::Preloaded:
            return "Preloaded";
    }
    return "Unknown";
}

bool Packages::IsDownloading(const std::string& fileID) const {
    const auto file = GetPackageFile(fileID);
    return file && InstallState(*file) == InstallationState::Downloading;
}

void Packages::DownloadProgress(const PackageFile& file, float pcnt, const Callback& callback) {
    auto& flags = Flags(file.id);
    flags.downloadPcnt = pcnt;
    if (pcnt >= 1) {
        flags.downloading = false;
        // Stores the version from the record that the install was started with, which the
        // completion callback keeps alive through its shared pointer. If the library gains a newer
        // record meanwhile, the next InstallState call on that one reports an update.
        SetInstalledVersion(file, Version(file));
        if (callback) callback();
    }
}

// Without force, only a file that is not installed or is outdated gets through, so a first install
// already in progress is not started twice. With force, the state is ignored and the separate
// fetch step is left out. The callback runs on success only; a failure resets the flags and is
// logged.
void Packages::InstallPackage(const std::shared_ptr<PackageFile>& file, Callback callback, bool force) {
    if (!file) return;
    const auto state = InstallState(*file);
    if (!force && state != InstallationState::NotInstalled && state != InstallationState::UpdateAvailable) return;
    const std::string path = GetAssetBundleFilename(*file, false);
    if (path.empty()) {
        Engine::Debug::LogError("Refused install path for package file " + file->id);
        return;
    }
    auto& flags = Flags(file->id);
    flags.downloadPcnt = 0;
    flags.downloading = true;
    const std::string id = file->id;
    // The same callback serves the fetch and then the extraction, and both may report 1. The cap
    // turns that into 0.99, so a reader of DownloadPcnt sees 1 only after the Finished callback
    // has run with true.
    Progress progress = [this, id](float p) { Flags(id).downloadPcnt = std::min(p, kBeforeDone); };
    // Installed, and called back once, only when the bundle is in place.
    Finished finished = [this, file, callback](bool installed) {
        if (installed) {
            DownloadProgress(*file, 1, callback);
            return;
        }
        auto& f = Flags(file->id);
        f.downloading = false;
        f.downloadPcnt = 0;
        Engine::Debug::LogError("Failed to install " + UID(*file));
    };
    if (force)
        StartCoroutine(ExtractAssetBundle(id, path, progress, finished));
    else
        InstallAssetBundle(id, path, progress, finished);
}

void Packages::UninstallPackage(const PackageFile& file) {
    const auto state = InstallState(file);
    if (state != InstallationState::Installed && state != InstallationState::UpdateAvailable) return;
    // A bundle in use keeps its file, but the version is cleared all the same. The file then
    // counts as unrecognised, and a later check can delete it.
    if (!IsLoaded(file)) {
        const std::string path = GetAssetBundleFilename(file, false);
        if (!path.empty()) ForceDelete(path);
    }
    SetInstalledVersion(file, NOT_INSTALLED);
}

// Decides from the disk whether the bundle is present, and does more than look: unless
// asPreloadedFile is set, a failed check also stores NOT_INSTALLED, so the next InstallState
// differs. IsInstalled can therefore change the recorded version, while IsPreload cannot.
bool Packages::CheckInstallation(const PackageFile& file, bool asPreloadedFile) {
    const auto state = InstallState(file);
    const bool preload = asPreloadedFile || state == InstallationState::Preloaded;
    const std::string path = GetAssetBundleFilename(file, preload);
    if (state == InstallationState::Preloaded) {
        // A loaded bundle proves itself, so it is not opened a second time. Otherwise a preload is
        // tested by opening it and unloading it again at once.
        if (IsLoaded(file)) return true;
        if (!path.empty()) {
            if (auto bundle = Engine::AssetBundle::LoadFromFile(path)) {
                bundle->Unload(true);
                return true;
            }
        }
    } else if (!path.empty()) {
        std::error_code ec;
        // The test of ec comes last because file_size reports failure through it and then returns
        // the largest unsigned value, which the cast turns into -1. A record length of -1 would
        // otherwise match a file that could not be read.
        if (fs::is_regular_file(path, ec) && static_cast<std::int64_t>(fs::file_size(path, ec)) == file.length && !ec)
            return true;
    }
    if (asPreloadedFile) {
        Engine::Debug::Log("Couldn't find " + path + " - but not marking as uninstalled as this is a preload check.");
        return false;
    }
    Engine::Debug::Log("Couldn't find " + path + " - marking file as uninstalled");
    SetInstalledVersion(file, NOT_INSTALLED);
    return false;
}

bool Packages::IsInstalled(const PackageFile& file) {
    const bool installed = CheckInstallation(file, false);
    Engine::Debug::Log("Package " + file.id + " install status: " + (installed ? "Installed" : "Not Installed"));
    return installed;
}

bool Packages::IsPreload(const PackageFile& file) {
    const bool preloaded = CheckInstallation(file, true);
    Engine::Debug::Log("Package " + file.id + " preload status: " + (preloaded ? "Preloaded" : "Not Preloaded"));
    return preloaded;
}

// An installed bundle is named from id and filename, a preload from the id alone. If sanitising
// changes nothing, id "a1" and filename "forest" give "a1.forest.assetbundle" in the install
// folder and "a1.assetbundle" among the preloads. Callers must treat an empty result as a refusal.
std::string Packages::GetAssetBundleFilename(const std::string& id, const std::string& metaFilename,
                                             bool fromStreamingAssets) {
    // Both parts come from package metadata: each is made a plain name, and
    // the result must still name a file directly inside its folder.
    const std::string safeID = StringHashExtensions::GetSanitisedFilename(id);
    const fs::path folder = fromStreamingAssets ? fs::path(GetPreloadedPackageDirectory()) : fs::path(InstallFolder());
    const std::string name =
        fromStreamingAssets
            ? safeID + "." + kBundleExtension
            : safeID + "." + StringHashExtensions::GetSanitisedFilename(metaFilename) + "." + kBundleExtension;
    if (safeID.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return {};
    const fs::path full = (folder / name).lexically_normal();
    // Appending an empty part gives the folder a trailing separator, so parent_path yields the
    // folder itself whether or not it came with one. The filename comparison refuses names that
    // normalising would alter.
    if (full.parent_path() != (folder / "").lexically_normal().parent_path() || full.filename() != name) return {};
    // The install path is joined as text instead of returning the normalised form, so that it
    // equals the strings BundlesIn lists for installLocation.
    return fromStreamingAssets ? full.string() : InstallFolder() + name;
}

std::string Packages::GetAssetBundleFilename(const PackageFile& file, bool fromStreamingAssets) {
    return GetAssetBundleFilename(file.id, file.filename, fromStreamingAssets);
}

// Reverses the naming above: "a1.forest.assetbundle" gives "a1". It works for ids that contain no
// dot; a name without a dot is returned whole.
std::string Packages::GetIDFromFileName(const std::string& fileName) { return fileName.substr(0, fileName.find('.')); }

// Accepts files directly in the folder only. Normalising first resolves "..", so
// "Packages/../x.assetbundle" fails, as does a path that ends in a separator.
bool Packages::InsideInstallFolder(const std::string& path) const {
    const fs::path p = fs::path(path).lexically_normal();
    return !path.empty() && p.has_filename() &&
           p.parent_path() == fs::path(installLocation).lexically_normal().parent_path();
}

// --- Installing ---

void Packages::ForceDelete(const std::string& filename) {
    std::error_code ec;
    // Asks about the link itself, so a symbolic link whose target is gone still counts as existing
    // and is removed.
    if (!fs::exists(fs::symlink_status(filename, ec))) return;
    // Some platforms refuse to delete a read-only file, so write permission is added first. If
    // that fails the removal is still tried.
    fs::permissions(filename, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
    if (ec) Engine::Debug::LogWarning("Failed to set attributes of " + filename + ": " + ec.message());
    std::error_code rc;
    fs::remove(filename, rc);
    if (rc) Engine::Debug::LogWarning("Failed to delete " + filename + ": " + rc.message());
}

// First brings the file into the cache, then extracts it from there. onFinished gets false when
// the fetch reports the file gone or throws; otherwise it is passed on to the extraction, which
// reports the result.
void Packages::InstallAssetBundle(const std::string& fileID, const std::string& filename, Progress progressCallback,
                                  Finished onFinished) {
    try {
        FileCache::Fetch(
            gameObject(), fileID,
            [this, fileID, filename, progressCallback, onFinished](const FileData* data) {
                if (IsGone(data)) {
                    Engine::Debug::LogError("Failed to fetch /file/" + fileID);
                    if (onFinished) onFinished(false);
                    return;
                }
                StartCoroutine(ExtractAssetBundle(fileID, filename, progressCallback, onFinished));
            },
            [progressCallback](const FileData&, float p) {
                if (progressCallback) progressCallback(p);
            });
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
        if (onFinished) onFinished(false);
    }
}

// Leaves out the fetch, for content that is already in the cache.
void Packages::InstallLocalAssetBundle(const std::string& fileID, const std::string& filename,
                                       Progress progressCallback, Finished onFinished) {
    StartCoroutine(ExtractAssetBundle(fileID, filename, std::move(progressCallback), std::move(onFinished)));
}

// Writes to a temporary name, tests the result and only then gives it the final name, so a partial
// file never appears as installed. The strings are taken by value because the coroutine outlives
// the call that started it.
Engine::Coroutine Packages::ExtractAssetBundle(std::string fileID, std::string fullFilename, Progress progressCallback,
                                               Finished onFinished) {
    Engine::Debug::Log("Extracting asset bundle " + fileID + " as " + fullFilename);
    // Shared, not a local: the completion callback holds it too and may run after this coroutine
    // has stopped waiting and its frame is gone.
    auto finished = std::make_shared<bool>(false);
    auto finish = [finished, onFinished](bool installed) {
        *finished = true;
        if (onFinished) onFinished(installed);
    };
    if (!InsideInstallFolder(fullFilename) || !fullFilename.ends_with(kBundleSuffix) ||
        !FileCache::IsWellFormedFileID(fileID)) {
        Engine::Debug::LogError("Refused to extract " + fileID + " as " + fullFilename);
        finish(false);
        co_return;
    }
    // "a1.forest.assetbundle" becomes something like "a1.forest.tmp_48213.assetbundle". Being in
    // the same folder, it can be renamed without copying. Keeping the suffix lets BundlesIn list
    // leftovers, so RunPackageFileCheck can sweep them.
    const std::string tmpName = fullFilename.substr(0, fullFilename.size() - std::string(kBundleSuffix).size()) +
                                ".tmp_" + std::to_string(StrongRandom::GetInt(1000000)) + kBundleSuffix;
    const double deadline = Engine::Time::unscaledTime() + EXTRACT_TIMEOUT_S;
    auto completed = [fileID, fullFilename, tmpName, finish](const FileData* data) {
        if (IsGone(data)) {
            Engine::Debug::LogError("Failed to extract file: " + fileID + " could not be fetched\n... when moving " +
                                    tmpName + " to " + fullFilename);
            ForceDelete(tmpName);
            finish(false);
            return;
        }
        // A bundle that does not open never takes the installed name.
        std::error_code ec;
        const auto size = fs::file_size(tmpName, ec);
        std::string problem;
        // The size is compared first because it is cheap; the bundle is opened only when its
        // length matches the cache's record.
        if (ec || static_cast<std::int64_t>(size) != data->length) {
            problem = "extracted file is incomplete";
        } else if (auto probe = Engine::AssetBundle::LoadFromFile(tmpName)) {
            probe->Unload(true);
        } else {
            problem = "extracted file is not a valid bundle";
        }
        if (problem.empty()) {
            // The old bundle goes only after the new one has passed both tests, so a truncated or
            // unreadable extraction leaves the earlier install untouched.
            ForceDelete(fullFilename);
            fs::rename(tmpName, fullFilename, ec);
            if (ec) problem = ec.message();
        }
        if (!problem.empty()) {
            Engine::Debug::LogError("Failed to extract file: " + problem + "\n... when moving " + tmpName + " to " +
                                    fullFilename);
            ForceDelete(tmpName);
            finish(false);
            return;
        }
        finish(true);
    };
    try {
        FileCache::Extract(gameObject(), fileID, tmpName, completed, [progressCallback](const FileData&, float p) {
            if (progressCallback) progressCallback(p);
        });
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
        finish(false);
        co_return;
    }
    while (!*finished && Engine::Time::unscaledTime() < deadline) co_await Engine::NextFrame{};
    // Reaching the deadline ends this wait and nothing else. onFinished is not called from here,
    // and an answer that arrives later still runs the completed callback, which works on its own
    // copies.
    if (!*finished) Engine::Debug::LogError("Timeout waiting to extract " + fileID);
}

// Installs a file and waits for the outcome, so another coroutine can await it. It does nothing if
// no applicable package lists the file or if IsInstalled finds the bundle on disk.
Engine::Coroutine Packages::ForceInstall(std::string fileID) {
    const auto file = GetPackageFile(fileID);
    if (!file || IsInstalled(*file)) co_return;
    const std::string path = GetAssetBundleFilename(*file, false);
    if (path.empty()) {
        Engine::Debug::LogError("Refused install path for package file " + fileID);
        co_return;
    }
    Flags(fileID).downloading = true;
    auto done = std::make_shared<bool>(false);
    InstallAssetBundle(
        fileID, path, [this, fileID](float p) { Flags(fileID).downloadPcnt = std::min(p, kBeforeDone); },
        [this, file, done](bool installed) {
            if (installed) {
                DownloadProgress(*file, 1, nullptr);
            } else {
                Flags(file->id).downloading = false;
                Engine::Debug::LogError("Failed to install " + UID(*file));
            }
            *done = true;
        });
    while (!*done) co_await Engine::NextFrame{};
}

// --- Bundle loading ---

std::int32_t Packages::UpdateReferenceCount(const std::string& fileID, std::int32_t delta) {
    auto [it, added] = m_assetBundleReferenceCount.try_emplace(fileID, delta);
    if (!added) it->second += delta;
    return it->second;
}

// True as soon as a reference is taken, so also while the load is still running or after it has
// failed. GetLoadedBundle tells whether a bundle is actually open.
bool Packages::HaveWeLoadedBundle(const std::string& fileID) { return UpdateReferenceCount(fileID, 0) != 0; }

bool Packages::IsLoaded(const PackageFile& file) const { return m_loaded.contains(file.id); }

std::shared_ptr<Engine::AssetBundle> Packages::GetLoadedBundle(const std::string& fileID) const {
    const auto it = m_loaded.find(fileID);
    return it == m_loaded.end() ? nullptr : it->second;
}

bool Packages::IsFromJar(const std::string& filename) {
    // Setting bit 0x20 turns an ASCII capital into its small letter, so 'J' (0x4A) becomes 'j'
    // (0x6A) and the prefix matches in either case.
    return filename.size() >= 3 && (filename[0] | 0x20) == 'j' && (filename[1] | 0x20) == 'a' &&
           (filename[2] | 0x20) == 'r';
}

bool Packages::IsInsideAppPackage(const std::string& filename) {
    if (IsFromJar(filename)) return true;
    if (Engine::Application::streamingAssetsPath().empty()) return false;
    std::error_code ec;
    // Both paths are made absolute and normalised, then compared part by part. Comparing text
    // prefixes would wrongly accept a sibling such as "Assets2" for "Assets".
    const fs::path file = fs::absolute(filename, ec).lexically_normal();
    const fs::path assets = fs::absolute(Engine::Application::streamingAssetsPath(), ec).lexically_normal();
    auto f = file.begin();
    for (auto a = assets.begin(); a != assets.end(); ++a, ++f) {
        if (a->empty()) continue;  // trailing separator
        if (f == file.end() || *f != *a) return false;
    }
    return true;
}

std::shared_ptr<Engine::AssetBundle> Packages::TryLoadAssetBundle(const std::string& filename) {
    std::string path = filename;
    // A jar path is not a file system path, so making it absolute would put the working directory
    // in front of it and spoil it.
    if (!IsFromJar(path)) {
        std::error_code ec;
        auto absolute = fs::absolute(path, ec);
        if (!ec) path = absolute.string();
    }
    try {
        return Engine::AssetBundle::LoadFromFile(path);
    } catch (const std::exception& e) {
        std::string message = e.what();
        const std::string folder = fs::path(path).parent_path().string();
        // Keeps the user's folder path out of the logged message. The test for an empty folder is
        // needed because searching for an empty string always succeeds, and the loop would never
        // end.
        for (std::size_t at; !folder.empty() && (at = message.find(folder)) != std::string::npos;)
            message.replace(at, folder.size(), "{AssetBundleDirectory}");
        Engine::Debug::LogException(std::runtime_error(message));
        return nullptr;
    }
}

// Tries to make sure the cache holds the file before an extraction. It has no result to return:
// after a failed fetch or the 10 s limit it logs and ends, so a caller that depends on the file
// asks HasFile again.
Engine::Coroutine Packages::FinalChecksBeforeExtract(std::string fileID) {
    bool has = false;
    try {
        // An exception from the cache is logged and counts as not having the file, which leads to
        // a fetch.
        has = FileCache::HasFile(fileID);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
    if (has) co_return;
    Engine::Debug::LogWarning("Need to extract but cache doesn't have all of /file/" + fileID);
    auto cached = std::make_shared<bool>(false);
    try {
        FileCache::Fetch(
            gameObject(), fileID, [cached](const FileData* data) { *cached = !IsGone(data); }, {},
            FileCacheChunks::DOWNLOAD);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
    const double deadline = Engine::Time::unscaledTime() + FETCH_TIMEOUT_S;
    while (!*cached && Engine::Time::unscaledTime() < deadline) co_await Engine::WaitForSecondsRealtime(1);
    if (!*cached) Engine::Debug::LogError("Failed to fetch /file/" + fileID);
}

void Packages::LoadAssetBundle(const std::string& fileID, const std::string& filename, Callback failed) {
    StartCoroutine(LoadAssetBundleTask(fileID, filename, std::move(failed)));
}

Engine::Coroutine Packages::LoadAssetBundleTask(std::string fileID, std::string fullFilename, Callback failed) {
    // Only the caller that raises the count from 0 to 1 does the loading. Others return at once,
    // possibly before the bundle is open and without their failed callback being used, so they
    // have to look at GetLoadedBundle.
    if (UpdateReferenceCount(fileID, +1) != 1) co_return;
    const bool inApp = IsInsideAppPackage(fullFilename);
    std::error_code ec;
    if (!inApp && !fs::exists(fullFilename, ec)) {
        co_await FinalChecksBeforeExtract(fileID);
        // The outcome is not passed on; the load attempt that follows shows whether a usable file
        // is there.
        co_await ExtractAssetBundle(fileID, fullFilename, nullptr, nullptr);
    }
    co_await Engine::NextFrame{};
    auto bundle = TryLoadAssetBundle(fullFilename);
    if (!bundle) {
        Engine::Debug::LogWarning("Asset bundle failed to load, will retry");
        co_await Engine::NextFrame{};
        bundle = TryLoadAssetBundle(fullFilename);
    }
    // The app package is read-only: a preload is never re-extracted.
    if (!bundle && !inApp) {
        co_await FinalChecksBeforeExtract(fileID);
        bool has = false;
        try {
            has = FileCache::HasFile(fileID);
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
        }
        // The file on disk is deleted only when the cache can supply it again. Otherwise it stays,
        // and the load is reported as failed.
        if (has) {
            Engine::Debug::LogWarning("Retry failed, will re-extract file");
            ForceDelete(fullFilename);
            co_await FinalChecksBeforeExtract(fileID);
            co_await Engine::NextFrame{};
            co_await ExtractAssetBundle(fileID, fullFilename, nullptr, nullptr);
            co_await Engine::NextFrame{};
            bundle = TryLoadAssetBundle(fullFilename);
        }
    }
    if (bundle) {
        Engine::Debug::Log("Asset bundle loaded:\nScenes: " + Join(bundle->GetAllScenePaths(), ", "));
        m_loaded.try_emplace(fileID, bundle);
        m_loadedFilenames.try_emplace(fileID, fullFilename);
        co_return;
    }
    // The reference stays taken until the caller releases it.
    if (failed) failed();
    Engine::Debug::LogError("Asset bundle failed to load!");
}

// Gives back one reference. The path is returned only when the last one goes and the bundle was
// loaded through LoadAssetBundleTask; nullopt otherwise, which includes bundles opened by
// PreloadPackageTask, since that records no filename.
std::optional<std::string> Packages::UnloadAssetBundle(const std::string& fileID) {
    if (UpdateReferenceCount(fileID, -1) != 0) return std::nullopt;
    if (auto it = m_loaded.find(fileID); it != m_loaded.end()) {
        Engine::Debug::Log("Unloading asset bundle " + fileID);
        // Keeps its own reference, because erasing the map entry may drop the last other one
        // before Unload is called.
        auto bundle = it->second;
        m_loaded.erase(it);
        bundle->Unload(false);  // scenes and objects in use stay
    }
    if (auto it = m_loadedFilenames.find(fileID); it != m_loadedFilenames.end()) {
        std::string path = it->second;
        m_loadedFilenames.erase(it);
        return path;
    }
    return std::nullopt;
}

void Packages::PrefetchAssetBundle(const Engine::Ref<Engine::GameObject>& consumer, const std::string& fileID,
                                   Progress progressCallback) {
    // With a reference already taken there is nothing to fetch ahead, so completion is reported
    // immediately. Otherwise the file is only brought into the cache; nothing is extracted and no
    // reference is added.
    if (UpdateReferenceCount(fileID, 0) != 0) {
        if (progressCallback) progressCallback(1);
        return;
    }
    FileCache::Fetch(
        consumer, fileID, [](const FileData*) {},
        [progressCallback](const FileData&, float p) {
            if (progressCallback) progressCallback(p);
        });
}

// Opens the first of the package's files that has a PackageFile record, and only if nobody holds a
// reference to it yet. The package is taken by value so that a new list cannot remove it while the
// coroutine runs.
Engine::Coroutine Packages::PreloadPackageTask(Package package) {
    std::shared_ptr<PackageFile> file;
    if (const FileCache::LibrarySource* library = FileCache::Library())
        for (const auto& [fileID, text] : package.files)
            if ((file = std::dynamic_pointer_cast<PackageFile>(library->fileByID(fileID)))) break;
    if (!file || UpdateReferenceCount(file->id, +1) != 1) co_return;
    const std::string path = GetAssetBundleFilename(*file, false);
    if (auto bundle = path.empty() ? nullptr : TryLoadAssetBundle(path)) {
        Engine::Debug::Log("Experience pre-loaded: " + file->name() + " to: " + path);
        m_loaded.try_emplace(file->id, bundle);
        co_return;
    }
    Engine::Debug::LogError("Experience failed to load! " + path);
    // A bundle that does not open is deleted and its version cleared, so the state returns to
    // NotInstalled and InstallPackage will accept the file again. A preload is left as it is,
    // because UninstallPackage ignores that state.
    UninstallPackage(*file);
}

}  // namespace Zorvik
