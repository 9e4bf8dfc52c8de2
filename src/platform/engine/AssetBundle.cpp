/*
 * Opens a zip archive as a bundle, reads every file entry into memory up front, and serves assets
 * and scenes from that copy. LoadFromFile checks names, sizes and checksums and registers the
 * bundle only when the whole archive has passed, so a failure part way leaves nothing behind.
 * Lookups go through m_entries, with m_scenes mapping a scene name to an index into it. Assets are
 * built on first request and cached in their entry. Unload empties both containers and then leaves
 * the registry, after which lookups find nothing.
 */
#include "platform/engine/AssetBundle.h"

#include <zip.h>

#include <filesystem>
#include <set>
#include <string_view>

#include "platform/engine/AssetBundleRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Template.h"
#include "platform/engine/TextAsset.h"

namespace Engine {

namespace {

constexpr std::string_view kScenePrefix = "scenes/";
constexpr std::string_view kSceneSuffix = ".json";

// An entry name that stays inside the archive wherever it is unpacked.
bool IsSafeEntryName(std::string_view name) {
    // Every part between slashes must be a real name: "ui/menu.json" passes, while "/ui",
    // "ui//menu", "../menu" and "c:menu" do not.
    if (name.empty() || name.size() > AssetBundle::kMaxNameLength) return false;
    if (name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // drive letter
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    std::string_view rest = name;
    if (rest.back() == '/') rest.remove_suffix(1);  // a folder entry
    std::size_t start = 0;
    // The <= lets the loop see an empty last part: "a//" loses one slash, and the remaining "a/"
    // is refused for the empty part after it.
    while (start <= rest.size()) {
        std::size_t end = rest.find('/', start);
        if (end == std::string_view::npos) end = rest.size();
        const std::string_view part = rest.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

bool IsSymlink(zip_t* za, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0) return false;
    constexpr zip_uint32_t kTypeMask = 0170000, kLink = 0120000;
    // Unix archivers keep the file mode in the upper 16 bits of the attributes. A link with mode
    // 0120777 masks to 0120000 and matches.
    return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & kTypeMask) == kLink;
}

std::string StripExtension(const std::string& path) {
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    // A dot in a folder name is no extension: "v1.2/menu" stays whole, while "a/b.tar.gz" becomes
    // "a/b.tar".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

std::string FileNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// zip_discard closes the archive without writing anything back, which suits one opened only for
// reading.
struct ZipCloser {
    void operator()(zip_t* za) const { zip_discard(za); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

}  // namespace

AssetBundle::~AssetBundle() = default;

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) {
    auto& registry = Runtime::Get().Service<AssetBundleRegistry>();
    std::error_code ec;
    // Normalising makes different spellings of one path, such as "packs/./a.zip" and
    // "packs/a.zip", compare equal in the registry check below.
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec).lexically_normal();
    const std::string fullPath = ec ? path : absolute.string();
    if (registry.FindByPath(fullPath)) {
        Debug::LogError("The AssetBundle '" + fullPath +
                        "' can't be loaded because another AssetBundle with the same files is already loaded.");
        return nullptr;
    }
    if (!std::filesystem::is_regular_file(fullPath, ec)) {
        Debug::LogError("Unable to open archive file: " + fullPath);
        return nullptr;
    }

    auto fail = [&](const std::string& why) -> std::shared_ptr<AssetBundle> {
        Debug::LogError("Failed to read data for the AssetBundle '" + fullPath + "': " + why);
        return nullptr;
    };

    int err = 0;
    // ZIP_CHECKCONS makes libzip run extra consistency checks on the archive and refuse to open it
    // if they fail.
    std::unique_ptr<zip_t, ZipCloser> za(zip_open(fullPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err));
    if (!za) {
        zip_error_t error;
        zip_error_init_with_code(&error, err);
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        return fail(text);
    }
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    if (count < 0) return fail("cannot list entries");
    if (static_cast<std::uint64_t>(count) > kMaxEntries) return fail("too many entries");

    std::shared_ptr<AssetBundle> bundle(new AssetBundle());
    bundle->m_path = fullPath;
    bundle->m_name = absolute.filename().string();
    // Holds folder entries as well as files, since names are inserted before folders are skipped.
    std::set<std::string> seen;
    std::uint64_t total = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // The valid bits tell which fields libzip filled in; name and size are both relied on
        // below.
        if (zip_stat_index(za.get(), i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE))
            return fail("unreadable entry " + std::to_string(i));
        const std::string name = st.name;
        if (!IsSafeEntryName(name)) return fail("refused entry name '" + name + "'");
        if (IsSymlink(za.get(), i)) return fail("refused link entry '" + name + "'");
        if (!seen.insert(name).second) return fail("duplicate entry '" + name + "'");
        if (name.back() == '/') continue;  // folders carry nothing
        // Both size limits are tested before the buffer is allocated, so a stated size beyond them
        // costs no memory.
        if (st.size > kMaxEntryBytes) return fail("entry '" + name + "' is too large");
        total += st.size;
        if (total > kMaxTotalBytes) return fail("contents too large");

        // Declared inside the loop, so each entry's stream is closed before the next opens and
        // before the archive handle goes away.
        std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(za.get(), i, 0));
        if (!file) return fail("cannot open entry '" + name + "': " + zip_strerror(za.get()));
        Entry entry;
        entry.path = name;
        entry.bytes.resize(static_cast<std::size_t>(st.size));
        std::size_t got = 0;
        while (got < entry.bytes.size()) {
            // One call may return fewer bytes than asked for, so reading continues until the
            // stated size is reached.
            const zip_int64_t n = zip_fread(file.get(), entry.bytes.data() + got, entry.bytes.size() - got);
            if (n < 0) return fail("cannot read entry '" + name + "': " + zip_file_strerror(file.get()));
            if (n == 0) return fail("entry '" + name + "' is shorter than it says");
            got += static_cast<std::size_t>(n);
        }
        // Reading to the end checks the entry's checksum; a stream that goes
        // on past its stated size is lying about it.
        char extra = 0;
        const zip_int64_t more = zip_fread(file.get(), &extra, 1);
        if (more < 0) return fail("cannot read entry '" + name + "': " + zip_file_strerror(file.get()));
        if (more > 0) return fail("entry '" + name + "' is longer than it says");

        // "scenes/Menu.json" gives the scene "Menu" (16 characters less 7 and 5 leaves 4). The
        // strict > keeps out "scenes/.json", whose scene name would be empty; it stays an ordinary
        // asset.
        if (name.size() > kScenePrefix.size() + kSceneSuffix.size() && name.starts_with(kScenePrefix) &&
            name.ends_with(kSceneSuffix)) {
            const std::string sceneName =
                name.substr(kScenePrefix.size(), name.size() - kScenePrefix.size() - kSceneSuffix.size());
            // The entry is pushed just below, so the current size is the index it is about to get.
            bundle->m_scenes.emplace(sceneName, bundle->m_entries.size());
        }
        bundle->m_entries.push_back(std::move(entry));
    }
    bundle->m_loaded = true;
    registry.Add(bundle);
    return bundle;
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() {
    return Runtime::Get().Service<AssetBundleRegistry>().loaded();
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
    // Iterates over a vector returned by value, because Unload removes each bundle from the
    // registry; the vector also keeps the bundles alive meanwhile.
    for (const auto& bundle : GetAllLoadedAssetBundles()) bundle->Unload(unloadAllObjects);
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
    std::vector<std::string> out;
    if (!m_loaded) return out;
    // Walks the entries on the outside so the paths come out in archive order, not in the order of
    // m_scenes.
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        for (const auto& [name, index] : m_scenes)
            if (index == i) out.push_back(m_entries[i].path);
    return out;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> out;
    if (!m_loaded) return out;
    // Scene files are left out by index; they are still entries, so FindEntry can find them by
    // path.
    std::set<std::size_t> scenes;
    for (const auto& [name, index] : m_scenes) scenes.insert(index);
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (!scenes.contains(i)) out.push_back(m_entries[i].path);
    return out;
}

// An exact path wins over one given without its extension. With "a.txt" and "a.json" in the
// bundle, "a" finds whichever comes first in the archive. The pointer is good only until Unload
// clears the entries.
const AssetBundle::Entry* AssetBundle::FindEntry(const std::string& assetName) const {
    if (!m_loaded) return nullptr;
    for (const auto& e : m_entries)
        if (e.path == assetName) return &e;
    for (const auto& e : m_entries)
        if (StripExtension(e.path) == assetName) return &e;
    return nullptr;
}

bool AssetBundle::Contains(const std::string& assetName) const { return FindEntry(assetName) != nullptr; }

std::shared_ptr<Asset> AssetBundle::LoadAsset(const std::string& assetName) {
    auto* entry = const_cast<Entry*>(FindEntry(assetName));
    if (!entry) return nullptr;
    // Built once per entry, so repeated loads return the same object.
    if (!entry->asset) {
        const std::string name = StripExtension(FileNameOf(entry->path));
        if (entry->path.ends_with(".json")) {
            // Parsing without exceptions yields a discarded value on bad JSON. Such a file, like
            // JSON that is no template, falls through to a TextAsset.
            auto data = nlohmann::json::parse(entry->bytes, nullptr, false);
            if (!data.is_discarded() && Template::IsTemplateData(data))
                entry->asset = std::make_shared<Template>(name, std::move(data));
        }
        if (!entry->asset) entry->asset = std::make_shared<TextAsset>(name, entry->bytes);
    }
    return entry->asset;
}

// Has three outcomes: nullopt when the bundle does not know the scene, a discarded value when its
// JSON is broken, and otherwise the document. Callers must test is_discarded() as well as the
// optional.
std::optional<nlohmann::json> AssetBundle::ReadScene(const std::string& sceneName) const {
    if (!m_loaded) return std::nullopt;
    const auto it = m_scenes.find(sceneName);
    if (it == m_scenes.end()) return std::nullopt;
    const Entry& entry = m_entries[it->second];
    auto data = nlohmann::json::parse(entry.bytes, nullptr, false);
    if (data.is_discarded()) {
        Debug::LogError("AssetBundle: bad JSON in '" + ScenePathPrefix() + entry.path + "'");
        return data;  // known but unreadable
    }
    // Marks the scene with this bundle's prefix, the same one Unload compares scene paths against.
    if (data.is_object()) data["path"] = ScenePathPrefix() + entry.path;
    return data;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    if (!m_loaded) return;
    // Cleared first, so a repeated or nested Unload returns early.
    m_loaded = false;
    // Drops only the bundle's own references; assets that callers still hold live on through their
    // shared pointers.
    m_entries.clear();
    m_scenes.clear();
    if (unloadAllLoadedObjects) {
        const std::string prefix = ScenePathPrefix();
        // Matching scenes are collected before the first unload, so that unloading cannot shift
        // the indices being walked.
        std::vector<Scene> fromHere;
        for (int i = 0; i < SceneManager::sceneCount(); ++i) {
            Scene s = SceneManager::GetSceneAt(i);
            if (s.path().starts_with(prefix)) fromHere.push_back(s);
        }
        for (Scene s : fromHere) SceneManager::UnloadSceneAsync(s);
    }
    // Last: the registry may hold the last reference to this bundle.
    Runtime::Get().Service<AssetBundleRegistry>().Remove(this);
}

}  // namespace Engine
