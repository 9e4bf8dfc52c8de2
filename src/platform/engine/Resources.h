#pragma once
// The app's resources by path, read from Runtime::Options().resourcesPath.
//
// A resource path has no extension, as in the engine: "Preboot" finds
// "Preboot.json", "BuildInfo" finds "BuildInfo.txt"; a path that names a file
// exactly ("hiddengems.json") finds that file. When several files share the
// name, the exact name comes first, then the others in name order, and the
// first whose asset is of the asked type wins. Folders are separated by "/"
// or by a backslash: "JSON\SimpleBox" is resources/JSON/SimpleBox.json.
//
// What a file loads as is decided once per file, by the registered kinds in
// their order: a JSON object describing one object (with "components",
// "children" or "transform") is a Template; other text files are TextAssets.
// Other areas add their kinds (images, clips) with RegisterKind.
//
// A missing resource gives null, never throws. Loaded assets are cached until
// UnloadUnusedAssets drops the ones nobody holds.
//
// The read-only asset folder (Options().streamingAssetsPath) is read by file
// path relative to it, with its extension, synchronously or asynchronously.

#include <type_traits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/AsyncOperation.h"
#include "platform/engine/ResourceRequest.h"
#include "platform/engine/Runtime.h"

namespace Engine {

// One file being turned into an asset.
struct ResourceFile {
    std::filesystem::path file;
    std::string name;       // file name without its last extension
    std::string extension;  // last extension with its dot, as on disk (".json"), or empty
    std::string contents;
};

// A kind of asset made from files. `load` returns null when the file is not
// of this kind, and the next kind is tried.
struct ResourceKind {
    std::string name;
    int order = 0;  // lower is tried first
    bool (*accepts)(std::string_view extension) = nullptr;
    std::shared_ptr<Asset> (*load)(const ResourceFile& file) = nullptr;
};

class Resources {
public:
    explicit Resources(Runtime& runtime);
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    // The current runtime's resources.
    static Resources& Instance();

    template <class T = Asset>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(Instance().Find(path, &IsA<T>));
    }

    template <class T = Asset>
    static ResourceRequestPtr LoadAsync(std::string_view path) {
        return Instance().Queue([path = std::string(path)](Resources& r, std::string& error) {
            auto asset = r.Find(path, &IsA<T>);
            if (!asset) error = "Resource '" + path + "' not found";
            return asset;
        });
    }

    // Every asset of type T in the folder and its sub-folders, in path order;
    // a path that names a resource gives that one.
    template <class T = Asset>
    static std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
        std::vector<std::shared_ptr<T>> out;
        for (auto& a : Instance().FindAll(folder, &IsA<T>)) out.push_back(std::dynamic_pointer_cast<T>(a));
        return out;
    }

    // The resource as JSON: a template's data, or a text resource parsed.
    // Missing gives none; bad JSON logs an error with the path and gives none.
    static std::optional<nlohmann::json> LoadJson(std::string_view path);

    // Drops cached assets that nobody else holds; completes in the next
    // scene-load phase.
    static AsyncOperationPtr UnloadUnusedAssets();

    // The read-only asset folder, by relative file path.
    static std::optional<std::string> ReadStreamingAsset(std::string_view relativePath);
    // Completes later with a TextAsset of the file's bytes, or null and an error.
    static ResourceRequestPtr ReadStreamingAssetAsync(std::string_view relativePath);

    // Kinds are type data: register them at start-up (a static registrar).
    static void RegisterKind(ResourceKind kind);

    // Instance side of the above.
    using Match = bool (*)(const Asset&);
    std::shared_ptr<Asset> Find(std::string_view path, Match match);
    std::vector<std::shared_ptr<Asset>> FindAll(std::string_view folder, Match match);
    ResourceRequestPtr Queue(std::function<std::shared_ptr<Asset>(Resources&, std::string& error)> load);
    std::optional<std::string> ReadStreamingFile(std::string_view relativePath, std::string* error = nullptr);
    // Completes queued requests, higher priority first: the frame loop's
    // scene-load phase calls it, so a request started in frame N is done in
    // frame N+1.
    void CompletePending();

    template <class T>
    static bool IsA(const Asset& a) {
        if constexpr (std::is_same_v<T, Asset>)
            return true;  // every asset is one; the cast would test a reference against null
        else
            return dynamic_cast<const T*>(&a) != nullptr;
    }

private:
    std::shared_ptr<Asset> LoadFile(const std::filesystem::path& file);
    void DropUnused();

    Runtime& m_runtime;
    std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<Asset>> m_cache;  // by file path
    std::vector<std::pair<ResourceRequestPtr, std::uint64_t>> m_pending;
    std::vector<std::shared_ptr<AsyncOperation>> m_pendingUnloads;
    std::uint64_t m_nextSeq = 0;
    int m_hook = 0;
};

}  // namespace Engine
