/*
 * Finds files below the runtime's resource folder, turns them into assets through a process-wide
 * table of kinds, and caches each asset by file path. Find and FindAll resolve a relative path and
 * hand files to LoadFile, which alone fills the cache. Queue only records asynchronous work;
 * CompletePending, hooked into the scene-load phase, runs it and then serves the unload requests.
 * m_mutex guards the cache and both queues and is not held while files are read or loaders run.
 */
#include "platform/engine/Resources.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Template.h"
#include "platform/engine/TextAsset.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

// The kinds table is immutable type data filled at start-up.
struct KindTable {
    std::mutex mutex;
    // Kept sorted by ascending order, since LoadFile tries the kinds from front to back.
    std::vector<ResourceKind> kinds;
    KindTable() {
        kinds.push_back({"Template", 100, &Template::AcceptsExtension, &Template::FromFile});
        kinds.push_back({"TextAsset", 1000, &TextAsset::AcceptsExtension, &TextAsset::FromFile});
    }
};

KindTable& Kinds() {
    static KindTable table;
    return table;
}

// Splits a relative path into its parts, at forward slashes and backslashes
// alike (data written for other systems names "JSON\SimpleBox"). Refuses "."
// and ".." parts and NULs so that a path built from data cannot leave the
// root; empty parts (leading, trailing or doubled slashes) are skipped.
std::optional<std::vector<std::string>> SplitRelative(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // For "a//b" the parts seen are "a", an empty one and "b"; start then becomes 5, past the size
    // of 4, and the loop ends.
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part == "." || part == ".." || part.find('\0') != std::string_view::npos) return std::nullopt;
        if (!part.empty()) parts.emplace_back(part);
        start = end + 1;
    }
    return parts;
}

std::optional<std::string> ReadWholeFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    // An empty file sets the fail state of out, not of in, so the result is an empty string rather
    // than nullopt.
    if (in.bad()) return std::nullopt;
    return std::move(out).str();
}

bool IsRegularFile(const fs::path& p) {
    // The error_code form makes a missing file plain false instead of an exception.
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

}  // namespace

Resources::Resources(Runtime& runtime) : m_runtime(runtime) {
    // After the scene loads of the same phase.
    m_hook = runtime.Service<FrameLoop>().AddHook(FramePhase::SceneLoad, 10, [this] { CompletePending(); });
}

Resources::~Resources() {
    // The hook captures this, so it must be removed before the object goes. The loop is looked up
    // without being assumed present.
    if (auto* loop = m_runtime.FindService<FrameLoop>()) loop->RemoveHook(m_hook);
}

Resources& Resources::Instance() { return Runtime::Get().Service<Resources>(); }

void Resources::RegisterKind(ResourceKind kind) {
    auto& table = Kinds();
    std::lock_guard lock(table.mutex);
    // A kind goes after those of equal order, so the one registered first is tried first. With 100
    // and 1000 present, 500 lands between them.
    auto at = std::upper_bound(table.kinds.begin(), table.kinds.end(), kind.order,
                               [](int order, const ResourceKind& k) { return order < k.order; });
    table.kinds.insert(at, std::move(kind));
}

std::shared_ptr<Asset> Resources::LoadFile(const fs::path& file) {
    const std::string key = file.string();
    {
        std::lock_guard lock(m_mutex);
        auto it = m_cache.find(key);
        if (it != m_cache.end()) return it->second;
    }
    auto contents = ReadWholeFile(file);
    if (!contents) return nullptr;
    // For "box.json" the name is "box" and the extension ".json", dot included.
    ResourceFile rf{file, file.stem().string(), file.extension().string(), std::move(*contents)};
    std::vector<ResourceKind> kinds;
    {
        auto& table = Kinds();
        std::lock_guard lock(table.mutex);
        // Working on a copy lets loaders run without the table's lock, so they may register kinds
        // or load other files themselves.
        kinds = table.kinds;
    }
    std::shared_ptr<Asset> asset;
    for (const auto& kind : kinds) {
        if (!kind.accepts(rf.extension)) continue;
        try {
            // An exception or a null result rules out only this kind; the next one that accepts
            // the extension gets its turn.
            asset = kind.load(rf);
        } catch (const std::exception& e) {
            Debug::LogError("Resources: cannot load '" + key + "' as " + kind.name + ": " + e.what());
        }
        if (asset) break;
    }
    // Failures are not cached, so a later call reads the file again.
    if (!asset) return nullptr;
    std::lock_guard lock(m_mutex);
    // Another thread may have loaded the same file meanwhile. emplace then keeps the earlier
    // entry, and both callers share one asset.
    return m_cache.emplace(key, std::move(asset)).first->second;
}

std::shared_ptr<Asset> Resources::Find(std::string_view path, Match match) {
    auto parts = SplitRelative(path);
    if (!parts) {
        Debug::LogWarning("Resources: refused path '" + std::string(path) + "'");
        return nullptr;
    }
    if (parts->empty()) return nullptr;
    fs::path dir = m_runtime.Options().resourcesPath;
    // The last part is left out as the file name: "a/b/c" searches folder a/b for "c".
    for (std::size_t i = 0; i + 1 < parts->size(); ++i) dir /= (*parts)[i];
    const std::string& leaf = parts->back();

    std::vector<std::string> candidates;
    std::error_code ec;
    // The folder is listed because the path may omit the extension. A missing folder sets ec,
    // which leaves no candidates.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string fileName = it->path().filename().string();
        if (fileName == leaf || it->path().stem().string() == leaf) candidates.push_back(std::move(fileName));
    }
    // Directory order is unspecified, so sorting makes the choice repeatable. For "box" the order
    // is "box", "box.json", "box.txt".
    std::sort(candidates.begin(), candidates.end(), [&](const std::string& a, const std::string& b) {
        if ((a == leaf) != (b == leaf)) return a == leaf;
        return a < b;
    });
    for (const auto& fileName : candidates) {
        auto asset = LoadFile(dir / fileName);
        // An asset that match turns down stays in the cache, and the next candidate is tried.
        if (asset && match(*asset)) return asset;
    }
    return nullptr;
}

std::vector<std::shared_ptr<Asset>> Resources::FindAll(std::string_view folder, Match match) {
    std::vector<std::shared_ptr<Asset>> out;
    auto parts = SplitRelative(folder);
    if (!parts) {
        Debug::LogWarning("Resources: refused path '" + std::string(folder) + "'");
        return out;
    }
    fs::path dir = m_runtime.Options().resourcesPath;
    // With no parts, as for an empty path, this stays the resource root and the search covers
    // every file below it.
    for (const auto& p : *parts) dir /= p;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        // The path may name a single file, with or without its extension; the result then holds at
        // most one asset.
        if (auto one = Find(folder, match)) out.push_back(std::move(one));
        return out;
    }
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        auto asset = LoadFile(file);
        if (asset && match(*asset)) out.push_back(std::move(asset));
    }
    return out;
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view path) {
    auto asset = Instance().Find(path, [](const Asset& a) { return IsA<Template>(a) || IsA<TextAsset>(a); });
    if (!asset) return std::nullopt;
    if (auto t = std::dynamic_pointer_cast<Template>(asset)) return t->data();
    // The matcher lets through only two kinds and Template has returned above, so this must be a
    // TextAsset. Its text is parsed anew on each call.
    const auto& text = static_cast<const TextAsset&>(*asset).text();
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) {
        Debug::LogError("Resources: bad JSON in '" + std::string(path) + "'");
        return std::nullopt;
    }
    return parsed;
}

ResourceRequestPtr Resources::Queue(std::function<std::shared_ptr<Asset>(Resources&, std::string& error)> load) {
    // The closure holds a plain pointer to this Resources, so the request must be finished while
    // the object lives.
    auto request = std::make_shared<ResourceRequest>(
        [this, load = std::move(load)](std::string& error) { return load(*this, error); });
    std::lock_guard lock(m_mutex);
    m_pending.emplace_back(request, m_nextSeq++);
    return request;
}

void Resources::CompletePending() {
    std::vector<std::pair<ResourceRequestPtr, std::uint64_t>> ready;
    std::vector<std::shared_ptr<AsyncOperation>> unloads;
    {
        std::lock_guard lock(m_mutex);
        // Both queues are emptied under the lock and worked on after it, because callbacks may
        // call Queue, which takes the same mutex.
        ready.swap(m_pending);
        unloads.swap(m_pendingUnloads);
    }
    // Requests started by a completion callback wait for the next frame.
    std::stable_sort(ready.begin(), ready.end(),
                     [](const auto& a, const auto& b) { return a.first->priority > b.first->priority; });
    // Higher priority goes first and equals keep queue order: with priorities 0, 5, 0 the second
    // request runs, then the first, then the third.
    for (auto& [request, seq] : ready) request->Finish();
    if (!unloads.empty()) {
        // One sweep serves all waiting unloads. The requests in ready still hold their assets, so
        // nothing loaded in this pass is dropped.
        DropUnused();
        for (auto& op : unloads) op->Complete();
    }
}

void Resources::DropUnused() {
    std::lock_guard lock(m_mutex);
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        // A count of 1 is the cache's own reference; one outside holder makes it 2 and keeps the
        // asset.
        if (it->second.use_count() == 1)
            it = m_cache.erase(it);
        else
            ++it;
    }
}

// Drops nothing by itself: the operation completes after the sweep in the next CompletePending.
AsyncOperationPtr Resources::UnloadUnusedAssets() {
    auto& self = Instance();
    auto op = std::make_shared<AsyncOperation>();
    std::lock_guard lock(self.m_mutex);
    self.m_pendingUnloads.push_back(op);
    return op;
}

// Reads from disk on each call, past the asset cache. When error is given, it is written only on
// failure.
std::optional<std::string> Resources::ReadStreamingFile(std::string_view relativePath, std::string* error) {
    auto parts = SplitRelative(relativePath);
    if (!parts || parts->empty()) {
        Debug::LogWarning("Resources: refused asset path '" + std::string(relativePath) + "'");
        if (error) *error = "Invalid asset path '" + std::string(relativePath) + "'";
        return std::nullopt;
    }
    fs::path file = m_runtime.Options().streamingAssetsPath;
    for (const auto& p : *parts) file /= p;
    std::optional<std::string> bytes;
    // Opening a directory for reading can succeed on Linux, so the file type is tested first.
    if (IsRegularFile(file)) bytes = ReadWholeFile(file);
    if (!bytes && error) *error = "Cannot read '" + file.string() + "'";
    return bytes;
}

std::optional<std::string> Resources::ReadStreamingAsset(std::string_view relativePath) {
    return Instance().ReadStreamingFile(relativePath);
}

ResourceRequestPtr Resources::ReadStreamingAssetAsync(std::string_view relativePath) {
    // The path is copied because the caller's view may be gone when the load runs in a later
    // phase.
    return Instance().Queue(
        [path = std::string(relativePath)](Resources& r, std::string& error) -> std::shared_ptr<Asset> {
            auto bytes = r.ReadStreamingFile(path, &error);
            if (!bytes) return nullptr;
            // The asset is named by the file's stem, "b" for "a/b.txt".
            return std::make_shared<TextAsset>(fs::path(path).stem().string(), std::move(*bytes));
        });
}

}  // namespace Engine
