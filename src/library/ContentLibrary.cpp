/*
 * Keeps the user's files as two lists, local records and the server's own, and answers look-ups
 * over both. An account change empties the lists, reloads the stored local records and subscribes
 * to that account's files document; each usable document then replaces the server list and prunes
 * the local one. Removal only puts an id in pendingRemoval, which the look-ups consult, so the
 * lists and that set must change together. Package and experience queries join the package list
 * with these look-ups, and server requests run as coroutines.
 */
#include "library/ContentLibrary.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "backend/DocumentSync.h"
#include "backend/Profile.h"
#include "backend/Server.h"
#include "backend/ServerStatus.h"
#include "backend/ServerUtils.h"
#include "filecache/FileCache.h"
#include "filecache/Packages.h"
#include "filecache/PreloadedPackages.h"
#include "foundation/EventHandlers.h"
#include "foundation/LocalString.h"
#include "foundation/MurmurHash.h"
#include "foundation/NotificationParams.h"
#include "foundation/ObjectSync.h"
#include "foundation/StringHashExtensions.h"
#include "foundation/StrongRandom.h"
#include "library/PostUpload.h"
#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextAsset.h"
#include "platform/ui/RichTextBase.h"
#include "storage/DBPrefs.h"
#include "storage/Native.h"
#include "storage/SHA256.h"
#include "ui/panes/Notifications.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ContentLibrary, "Zorvik.ContentLibrary",
                          Engine::Field("syncIntervalSecs", &Zorvik::ContentLibrary::syncIntervalSecs),
                          Engine::Field("verbose", &Zorvik::ContentLibrary::verbose));

namespace fs = std::filesystem;

namespace Zorvik {

namespace {

// Ticks (100 ns) from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochTicks = 621355968000000000LL;
// The UTC kind flag of the 64-bit binary date form.
constexpr std::int64_t kUtcKindFlag = std::int64_t{1} << 62;

std::string Lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for the negative values a
    // plain char may hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Null when j is no object, the key is missing or its value is no object. The pointer refers into
// j, so it is good only while j lives unchanged.
const nlohmann::json* ObjectMember(const nlohmann::json& j, const char* key) {
    if (!j.is_object()) return nullptr;
    const auto it = j.find(key);
    return it != j.end() && it->is_object() ? &*it : nullptr;
}

// The first "experience" asset of a package file's metadata, or every one.
std::vector<PackageFileAsset> ExperienceAssets(const LibraryFile& file, bool firstOnly) {
    std::vector<PackageFileAsset> out;
    const nlohmann::json& meta = file.GetMetadata();
    const auto assets = meta.is_object() ? meta.find("assets") : meta.end();
    if (!meta.is_object() || assets == meta.end() || !assets->is_array())
        throw std::invalid_argument("no assets array");
    // A missing array throws, but a single odd element is passed over: get_ref would throw on a
    // type that is not a string, so is_string is tested first.
    for (const auto& asset : *assets) {
        if (!asset.is_object()) continue;
        const auto type = asset.find("type");
        if (type == asset.end() || !type->is_string() || type->get_ref<const std::string&>() != "experience") continue;
        out.emplace_back(file.id, asset);
        if (firstOnly) break;
    }
    return out;
}

}  // namespace

// --- Life cycle ---

void ContentLibrary::Wake() {
    Singleton<ContentLibrary>::Wake();
    // A second instance stops here, so it does not replace the source that the registered one gave
    // the file cache.
    if (instance() != this) return;
    mLocalLibraryPath = (fs::path(Engine::Application::persistentDataPath()) / "contentlibrary").string() + "/";
    FileCache::LibrarySource source;
    // These callbacks look the instance up on each call instead of capturing this, so once the
    // library is gone they answer 0, false or null.
    source.freeSpaceBytes = [] { return exists() ? instance()->freeSpaceBytes() : std::int64_t{0}; };
    source.showNotification = &PostUpload::ShowNotification;
    source.onPostUpload = &PostUpload::OnPostUpload;
    source.hasFiles = [] { return exists() && !instance()->GetAllFiles().empty(); };
    source.fileByID = [](const std::string& fileID) {
        return exists() ? instance()->GetLibObjFromID(fileID) : nullptr;
    };
    FileCache::SetLibrarySource(std::move(source));
}

void ContentLibrary::OnEnable() {
    std::error_code ec;
    if (fs::is_directory(mLocalLibraryPath, ec)) {
        // Only an empty folder goes: the clean-up never deletes files.
        fs::remove(fs::path(mLocalLibraryPath), ec);
        // A folder that still has content ends up here too, because fs::remove fails on it rather
        // than emptying it.
        if (ec) Engine::Debug::LogError("Could not delete " + mLocalLibraryPath + ": " + ec.message());
    }
    // The lists start with no records; OnAccountUpdated loads the stored ones once it knows whose
    // they are.
    mLocalLibrary = LibraryFiles("local");
    mServerLibrary = LibraryFiles("server");
    m_otherAccountsLocal.clear();
    mediaFileExtensions = {{"jpg", JPEGMediaType}, {"jpeg", JPEGMediaType}, {"jpe", JPEGMediaType},
                           {"png", PNGMediaType},  {"ogg", OGGMediaType},   {"ogv", OGGMediaType},
                           {"srs", ReplayMediaType}, {"mp4", MP4MediaType}};
    imageFileExtensions = {
        {"jpg", JPEGMediaType}, {"jpeg", JPEGMediaType}, {"jpe", JPEGMediaType}, {"png", PNGMediaType}};
    // The flag pairs this with OnDisable, so enabling twice does not subscribe twice and each
    // subscription is undone once.
    if (!m_accountSubscribed) {
        m_accountSubscribed = true;
        ObjectSync::Subscribe(MakeHandler(this, &ContentLibrary::OnAccountUpdated));
    }
}

// Only the account handler goes here. The document subscription stays until the account changes or
// Teardown runs.
void ContentLibrary::OnDisable() {
    if (!m_accountSubscribed) return;
    m_accountSubscribed = false;
    ObjectSync::UnSubscribe(MakeHandler(this, &ContentLibrary::OnAccountUpdated));
}

void ContentLibrary::Teardown() {
    // Read before the base Teardown, since the answer may differ afterwards. An instance that was
    // not the registered one must leave the file cache's source in place.
    const bool registered = exists() && instance() == this;
    // The document service must not call a destroyed library.
    UnsubscribeDocument();
    Singleton<ContentLibrary>::Teardown();
    if (registered) FileCache::SetLibrarySource({});
}

// path names the current subscription and is unset when signed out. The handler has to be built as
// it was for Subscribe, so that the two match.
void ContentLibrary::UnsubscribeDocument() {
    if (path && DocumentSync::exists())
        DocumentSync::instance()->Unsubscribe(*path, MakeHandler(this, &ContentLibrary::OnChanged));
}

// Gives the empty string both without an Account and for an account with no id, so callers must
// treat empty as "nobody" and not as an owner.
std::string ContentLibrary::OwnAccountID() {
    if (!Account::exists()) return {};
    return Account::instance()->id.value_or(std::string());
}

// --- Account and document ---

void ContentLibrary::OnAccountUpdated(const std::shared_ptr<Account::ID>& id) {
    // Comes before path.reset(), because the old path is what identifies the subscription to end.
    UnsubscribeDocument();
    path.reset();
    // Nothing of the previous account stays in view.
    mServerLibrary.files.clear();
    mLocalLibrary.files.clear();
    m_otherAccountsLocal.clear();
    pendingRemoval.clear();

    // A null id and an id holding none both mean signed out.
    const std::string account = id && id->value() ? *id->value() : std::string();
    // One stored list serves all accounts. Records of the current account go into view; the others
    // are set aside so that SaveLocal can write them back. When signed out, every record is set
    // aside.
    LibraryFiles stored("local");
    stored.Load();
    for (auto& f : stored.files) {
        if (!account.empty() && f->accountID == account)
            mLocalLibrary.files.push_back(std::move(f));
        else
            m_otherAccountsLocal.push_back(std::move(f));
    }
    if (account.empty()) return;
    path = "/user/" + ServerUtils::EscapePathParam(account) + "/files";
    if (DocumentSync::exists())
        DocumentSync::instance()->Subscribe(*path, syncIntervalSecs, MakeHandler(this, &ContentLibrary::OnChanged));
}

void ContentLibrary::OnChanged(const void*, DocumentState& state) {
    const nlohmann::json& document = state.document;
    // A document that is no object or has no "files" changes nothing. A "files" that is present
    // but no array, such as null, counts as an empty server list and goes through the whole
    // update.
    if (!document.is_object()) return;
    const auto files = document.find("files");
    if (files == document.end()) return;

    // A size that is missing or does not convert leaves the earlier value in place.
    if (const auto max = document.find(libraryMaxSizeKey); max != document.end())
        if (const auto mb = JsonInt32(*max)) libraryMaxSizeMB = *mb;
    if (const auto used = document.find(libraryUsedSizeKey); used != document.end())
        if (const auto bytes = JsonInt64(*used)) libraryUsedSizeBytes = *bytes;

    // Ids are collected first and removed after the loops, since removing from mLocalLibrary while
    // walking its files would upset the walk.
    std::vector<std::string> drop;
    LibraryFiles server("server");
    if (files->is_array()) {
        std::size_t index = 0;
        for (const auto& element : *files) {
            try {
                const auto media = element.is_object() ? element.find("mediaType") : element.end();
                if (element.is_object() && media != element.end() && media->is_string() &&
                    media->get_ref<const std::string&>() == LibraryFile::ASSET_BUNDLE) {
                    server.files.push_back(std::make_shared<PackageFile>(element));
                } else {
                    auto file = std::make_shared<LibraryFile>(element);
                    if (mLocalLibrary.Contains(file->id)) drop.push_back(file->id);
                    server.files.push_back(std::move(file));
                }
            } catch (const std::exception& e) {
                // One unreadable element costs only itself. The index also counts such elements,
                // so the log gives the true position in the array.
                Engine::Debug::LogError(LibraryFiles::Unreadable(state.path, element, index, e.what()));
            }
            ++index;
        }
    }
    // Local records give way to the server's word: besides those the server now lists, any that is
    // not being uploaded is dropped, even if the server does not know it.
    for (const auto& f : mLocalLibrary.files)
        if (!FileCache::IsUploading(f->id) && std::find(drop.begin(), drop.end(), f->id) == drop.end())
            drop.push_back(f->id);
    // The new list is built aside and put in place whole, so the checks above still saw the old
    // local list and no half-filled server list is ever in view.
    mServerLibrary = std::move(server);
    if (!drop.empty()) {
        for (const auto& id : drop) mLocalLibrary.Remove(id);
        SaveLocal();
    }
    // Must run after both lists are updated. An id is forgotten only when neither list holds it;
    // forgetting it sooner would bring the removed file back into view.
    std::erase_if(pendingRemoval,
                  [&](const std::string& id) { return !mServerLibrary.Contains(id) && !mLocalLibrary.Contains(id); });
    // Packages are handed over after the lists, so that GetPackageFiles resolves their file ids
    // against the new server list.
    if (const auto packages = document.find("packages"); packages != document.end() && Packages::exists())
        Packages::instance()->SetPackages(*packages);
    // Sent last, so receivers that query the library see the finished state.
    Updated updated;
    EventHandlers::Send(this, updated);
}

// Writes the set-aside records of other accounts along with the current ones. Saving mLocalLibrary
// alone would wipe them from the shared store.
void ContentLibrary::SaveLocal() const {
    LibraryFiles all("local");
    all.files = mLocalLibrary.files;
    all.files.insert(all.files.end(), m_otherAccountsLocal.begin(), m_otherAccountsLocal.end());
    all.Save();
}

// --- Lists ---

bool ContentLibrary::Hidden(const std::string& id) const {
    return std::find(pendingRemoval.begin(), pendingRemoval.end(), id) != pendingRemoval.end();
}

ContentLibrary::Files ContentLibrary::GetAllFiles() const {
    Files out;
    for (const auto* list : {&mLocalLibrary, &mServerLibrary})
        for (const auto& f : list->files)
            if (!Hidden(f->id)) out.push_back(f);
    return out;
}

// Local records are listed regardless of the connection; a server file needs either the server
// online or a cached copy. The online state is read once, so one call judges all files alike.
ContentLibrary::Files ContentLibrary::GetAvailableFiles() const {
    const bool online = ServerStatus::Online();
    Files out;
    for (const auto& f : mLocalLibrary.files)
        if (!Hidden(f->id)) out.push_back(f);
    for (const auto& f : mServerLibrary.files)
        if (!Hidden(f->id) && (online || FileCache::HasFile(f->id))) out.push_back(f);
    return out;
}

// Filters GetAvailableFiles, so the predicate does not see hidden files or server files that are
// out of reach.
ContentLibrary::Files ContentLibrary::GetFiles(const std::function<bool(const LibraryFile&)>& predicate) const {
    Files out = GetAvailableFiles();
    std::erase_if(out, [&](const std::shared_ptr<LibraryFile>& f) { return !predicate(*f); });
    return out;
}

// The local list is searched first and wins when both hold the id. A hidden file gives null as if
// it were gone. Unlike GetAvailableFiles, this does not ask whether the content can be reached.
std::shared_ptr<LibraryFile> ContentLibrary::GetLibObjFromID(const std::string& fileID) const {
    for (const auto* list : {&mLocalLibrary, &mServerLibrary})
        for (const auto& f : list->files)
            if (f->id == fileID && !Hidden(f->id)) return f;
    return nullptr;
}

ContentLibrary::Files ContentLibrary::GetFeaturedFiles() const {
    Files out = GetFiles([](const LibraryFile& f) { return f.m_isFeatured(); });
    // The stable sort keeps library order, local before server, among files that tie.
    std::stable_sort(out.begin(), out.end(), LibraryFileSortByDate{});
    return out;
}

// Negative puts x first. A featured file goes before any other whatever its date; otherwise the
// later m_uploaded goes first. With dates 10 and 20, the file of 20 leads, unless only the file of
// 10 is featured.
int ContentLibrary::LibraryFileSortByDate::Compare(const LibraryFile& x, const LibraryFile& y) {
    const bool fx = x.m_isFeatured();
    const bool fy = y.m_isFeatured();
    if (fx && !fy) return -1;
    if (fy && !fx) return 1;
    if (x.m_uploaded > y.m_uploaded) return -1;
    if (x.m_uploaded < y.m_uploaded) return 1;
    return 0;
}

// Resolves the files of owned, applicable packages through the library. A file that is missing or
// of another type is passed over, and the rest of its package is still tried. Without Packages the
// result is empty.
std::vector<std::shared_ptr<PackageFile>> ContentLibrary::GetPackageFiles() const {
    std::vector<std::shared_ptr<PackageFile>> out;
    if (!Packages::exists()) return out;
    for (const auto& package : Packages::instance()->packages()) {
        if (!package.owned || !package.applicable()) continue;
        for (const auto& [fileID, text] : package.files) {
            const auto file = GetLibObjFromID(fileID);
            if (!file) {
                if (verbose)
                    Engine::Debug::LogWarning("Package " + package.id + " contains " + fileID +
                                              ", but file not in library");
                continue;
            }
            if (file->GetFileType() != LibraryFileType::AssetBundle) {
                if (verbose)
                    Engine::Debug::LogWarning("Package " + package.id + " contains " + fileID +
                                              ", but file type is " + std::string(FileTypeName(file->GetFileType())) +
                                              ", so this package will not be loaded.");
                continue;
            }
            // The type check alone does not prove the class: AddLocal builds a plain LibraryFile
            // for whatever media type it is given. The cast gives null for such a record, which is
            // left out.
            if (auto p = std::dynamic_pointer_cast<PackageFile>(file)) out.push_back(std::move(p));
        }
    }
    return out;
}

std::vector<PackageFileAsset> ContentLibrary::GetExperiences() const {
    std::vector<PackageFileAsset> out;
    if (!Packages::exists()) return out;
    for (const auto& package : Packages::instance()->packages()) {
        if (!package.owned || !package.applicable()) continue;
        Engine::Debug::Log("Scanning " + package.id + " for experiences");
        for (const auto& [fileID, text] : package.files) {
            const auto file = GetLibObjFromID(fileID);
            if (!file) {
                Engine::Debug::LogWarning("Package " + package.id + " contains " + fileID + ", but file not in library");
                continue;
            }
            if (file->GetFileType() != LibraryFileType::AssetBundle) continue;
            // ExperienceAssets throws when the metadata has no assets array. Catching inside the
            // loop limits the loss to that one file.
            try {
                for (auto& asset : ExperienceAssets(*file, false)) out.push_back(std::move(asset));
            } catch (const std::exception&) {
                Engine::Debug::LogError("Bad asset bundle: " + fileID);
            }
        }
    }
    return out;
}

std::optional<PackageFileAsset> ContentLibrary::GetExperienceFeatures(const std::string& packageID,
                                                                      const std::string& packageFileID) const {
    if (!Packages::exists()) return std::nullopt;
    const auto& packages = Packages::instance()->packages();
    // The package only has to be known here; whether it is owned or applicable is not asked,
    // unlike in GetExperiences.
    if (std::none_of(packages.begin(), packages.end(), [&](const Package& p) { return p.id == packageID; }))
        return std::nullopt;
    const auto file = GetLibObjFromID(packageFileID);
    if (!file || file->GetFileType() != LibraryFileType::AssetBundle) return std::nullopt;
    try {
        auto assets = ExperienceAssets(*file, true);
        if (assets.empty()) return std::nullopt;
        return assets.front();
    } catch (const std::exception&) {
        Engine::Debug::LogError("Bad asset bundle: " + packageFileID);
        return std::nullopt;
    }
}

std::string ContentLibrary::ToString() const {
    return "Server: " + mServerLibrary.ToString() + "\nLocal: " + mLocalLibrary.ToString();
}

// --- Changes ---

std::shared_ptr<LibraryFile> ContentLibrary::AddLocal(const std::string& id, const std::string& filename,
                                                      const std::string& mediaType, std::int64_t length,
                                                      const std::string& checksum, const std::string& metadataText) {
    // An id already in view only causes a warning; the new record is added all the same.
    if (const auto existing = GetLibObjFromID(id))
        Engine::Debug::LogWarning("A file with id " + id + " already exists: " + existing->filename + " (" +
                                  existing->mediaType + ")");
    auto file = std::make_shared<LibraryFile>(id, filename, mediaType, length, checksum, metadataText);
    mLocalLibrary.files.push_back(file);
    // Saved at once, so that the record survives a restart before the server lists the file.
    SaveLocal();
    Engine::Debug::Log("Library added: " + id + " (" + filename + ")");
    return file;
}

// Hides the file from the look-ups without touching either list or sending a request. The test
// keeps an id from being queued twice.
void ContentLibrary::Remove(const std::string& fileID) {
    if (!Hidden(fileID)) pendingRemoval.push_back(fileID);
}

void ContentLibrary::MakeShareable(const std::shared_ptr<LibraryFile>& file) {
    if (!file) return;
    const auto v = file->visibility;
    const bool open = v == LibraryFileVisibility::PUBLIC || v == LibraryFileVisibility::USERS;
    // The empty check is needed because a record without an account would otherwise match a
    // signed-out user. A foreign file that is already open needs nothing, so only a closed one is
    // reported.
    if (file->accountID != OwnAccountID() || OwnAccountID().empty()) {
        if (!open)
            Engine::Debug::LogError("Tried to share " + file->id + ", but we don't own it and it is currently " +
                                    std::string(VisibilityName(v)));
        return;
    }
    if (!open) {
        StartCoroutine(DoSetVisibility(file, LibraryFileVisibility::USERS));
        // Shown as the request starts, not when it succeeds. The file name is escaped so that
        // markup characters in it appear as text.
        if (Notifications::exists())
            Notifications::instance()->Show(NotificationParams(LocalizedStrings::Notifications_Sharing)
                                                .WithSuffix(Engine::RichTextBase::EscapeRichText(file->filename)));
        return;
    }
    // For the profile picture, being open to USERS is not enough, so an own file that is already
    // open is set to PUBLIC.
    if (Profile::exists() && Profile::instance()->profilePicture() == file->id)
        StartCoroutine(DoSetVisibility(file, LibraryFileVisibility::PUBLIC));
}

void ContentLibrary::SetVisibility(const std::shared_ptr<LibraryFile>& file, LibraryFileVisibility visibility) {
    if (file) StartCoroutine(DoSetVisibility(file, visibility));
}

void ContentLibrary::IncrementViews(const std::string& fileID) { StartCoroutine(DoIncrementViews(fileID)); }

// The parameters are taken by value because the coroutine outlives the call; the shared_ptr keeps
// the record alive while the request is under way.
Engine::Coroutine ContentLibrary::DoSetVisibility(std::shared_ptr<LibraryFile> file, LibraryFileVisibility visibility) {
    const std::string name(VisibilityName(visibility));
    auto request = Server::PUT(Server::URL() + "/file/" + ServerUtils::EscapePathParam(file->id) + "/visibility", nlohmann::json{{"visibility", name}});
    co_await request->Send();
    if (!Server::OK(*request)) {
        Engine::Debug::LogWarning("Failed to set visibility of /file/" + file->id + " to " + name + ": " +
                                  Server::DescribeError(*request));
        co_return;
    }
    // Changed only after the server agreed, so a failed request leaves the record showing its old
    // visibility.
    file->visibility = visibility;
    Engine::Debug::Log("Visibility of /file/" + file->id + " now " + name);
}

// Takes the id by value, since the string that IncrementViews refers to may be gone before the
// request ends. A failure is only logged, with the server's own message where there is one.
Engine::Coroutine ContentLibrary::DoIncrementViews(std::string fileID) {
    auto request = Server::POST(Server::URL() + "/file/" + ServerUtils::EscapePathParam(fileID) + "/viewed");
    co_await request->Send();
    if (!Server::OK(*request))
        Engine::Debug::LogWarning("Incrementing file view failed: " +
                                  Server::GetErrorMessage(*request).value_or(Server::DescribeError(*request)));
}

// --- Ids and device pictures ---

std::string ContentLibrary::CreateFileID() {
    // Files of one account share the hashed prefix; the 32 random characters tell them apart.
    return MurmurHash::hashString(OwnAccountID()) + StrongRandom::GetAlphaNumeric(32);
}

void ContentLibrary::GetTrueSize(const std::string& picture, const std::optional<nlohmann::json>& metadata, int& width,
                                 int& height) {
    // An unreadable picture counts as 0 by 0, which DetectImageType then takes for Simple.
    if (!Native::GetImageSize(picture, width, height)) width = height = 0;
    const nlohmann::json* exif = metadata ? ObjectMember(*metadata, LibraryFile::KEY_EXIF) : nullptr;
    if (!exif) return;
    const auto o = exif->find("Orientation");
    if (o == exif->end() || !o->is_number_integer()) return;
    const std::int64_t orientation = o->get<std::int64_t>();
    // EXIF orientations 5 to 8 turn the picture by a quarter, so its sides change places. For 6,
    // (6 - 1) & 4 is 4 and 4000 x 3000 becomes 3000 x 4000; for 3, (3 - 1) & 4 is 0 and nothing
    // changes.
    if (((orientation - 1) & 4) != 0) std::swap(width, height);
}

ImageType ContentLibrary::DetectImageType(const std::string& picture) {
    const std::optional<nlohmann::json> metadata = Native::GetImageMetadata(picture);
    // The projection tag decides before any size is looked at, so a tagged picture is ThreeSixty
    // whatever its shape.
    if (const nlohmann::json* xmp = metadata ? ObjectMember(*metadata, LibraryFile::KEY_XMP) : nullptr) {
        const auto p = xmp->find("GPANO:ProjectionType");
        if (p != xmp->end() && p->is_string() && p->get_ref<const std::string&>() == "equirectangular")
            return ImageType::ThreeSixty;
    }
    int width = 0;
    int height = 0;
    GetTrueSize(picture, metadata, width, height);
    // Strictly more than three times as wide as high: 6001 x 2000 is a Panorama, 6000 x 2000 is
    // Simple. The 64-bit product cannot overflow for a large height.
    return static_cast<std::int64_t>(width) > 3 * static_cast<std::int64_t>(height) ? ImageType::Panorama
                                                                                    : ImageType::Simple;
}

// Identifies a file by name, size and last write time, so an edited file gets a new key, while a
// move to another folder that keeps the time does not change it. A missing file makes the size
// call throw, which gives nullopt.
std::optional<std::string> ContentLibrary::GetUploadedKey(const std::string& file) {
    try {
        const fs::path p(file);
        const auto size = fs::file_size(p);
        // The file clock's epoch depends on the library, so the time is converted to the system
        // clock before the Unix offset is added.
        const auto written = std::chrono::file_clock::to_sys(fs::last_write_time(p));
        const auto ticks =
            std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(
                written.time_since_epoch())
                .count() +
            kUnixEpochTicks;
        // Stored keys depend on this exact text; changing its form would make earlier uploads
        // unknown. A file written one second after the Unix epoch has 621355968000000000 +
        // 10000000 ticks. Tick counts of calendar dates up to year 9999 stay below bit 62, so the
        // OR simply adds the flag.
        const std::string text =
            p.filename().string() + "_" + std::to_string(size) + "_" + std::to_string(ticks | kUtcKindFlag);
        return "uploaded:" + SHA256::Hash(std::string_view(text));
    } catch (const std::exception& e) {
        Engine::Debug::Log(std::string("Exception :") + e.what());
        return std::nullopt;
    }
}

void ContentLibrary::SetUploaded(const std::string& file, const std::string& fileID) {
    if (const auto key = GetUploadedKey(file)) DBPrefs::SetString(*key, fileID);
}

bool ContentLibrary::GetUploaded(const std::string& file) const {
    const auto key = GetUploadedKey(file);
    // A file whose key cannot be made reports true, whereas a readable file with no stored id
    // reports false.
    if (!key) return true;
    const auto stored = DBPrefs::GetString(*key);
    if (!stored) return false;
    // A stored id is not enough: if the file is hidden or in neither loaded list, it counts as not
    // uploaded.
    return GetLibObjFromID(*stored) != nullptr;
}

// The extension is matched without its dot and in lower case, so "a.JPG" is found as "jpg". No
// extension or an unknown one gives nullopt, as does every name before OnEnable has filled the
// table.
std::optional<std::string> ContentLibrary::GetMediaType(const std::string& filename) const {
    std::string ext = fs::path(filename).extension().string();
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    const auto it = mediaFileExtensions.find(Lower(ext));
    if (it == mediaFileExtensions.end()) return std::nullopt;
    return it->second;
}

std::string ContentLibrary::Md5Sum(const std::string& text) { return StringHashExtensions::GenerateMD5(text); }

std::string ContentLibrary::GetLocalFileURL(const std::string& fileID) {
    const std::string local = (fs::path(Engine::Application::persistentDataPath()) / "contentlibrary" / fileID).string();
    return (local.rfind('/', 0) == 0 ? "file://" : "file:///") + local;
}

// --- Preloaded packages ---

std::string ContentLibrary::GetSupportPackageDirectory() { return LibraryFile::GetSupportDirectory(); }

std::string ContentLibrary::GetPackageListPath() {
    return (fs::path(GetSupportPackageDirectory()) / "packages.json").string();
}

void ContentLibrary::CheckPackageFiles() { StartCoroutine(RegisterCachedPackages([] {})); }

Engine::Coroutine ContentLibrary::RegisterCachedPackages(std::function<void()> callback) {
    if (!preloadedPackages) {
        // Filled in before the await, so a second call made during the read does not start
        // another. The result is kept, and later calls go straight to the callback.
        preloadedPackages.emplace();
        // A named source: g++ 12 may destroy a temporary in a co_await twice.
        const PreloadedPackages::Source source{"Support", GetSupportPackageDirectory(), false};
        co_await PreloadedPackages::Read(source, *preloadedPackages);
    }
    // An empty std::function would throw when called, so it is tested first.
    if (callback) callback();
}

}  // namespace Zorvik
