#pragma once
// A content bundle: a zip archive of scenes, object templates and text
// resources in the engine's own data formats, loaded from a file path (the
// read-only asset folder is an ordinary folder here, so a preloaded bundle
// loads the same way).
//
// Archive layout:
//   scenes/<Name>.json         a scene file (SceneData.h); sub-folders give
//                              names such as "Hub/Lobby"
//   <any other path>           a resource: JSON object data loads as a
//                              Template, anything else as a TextAsset
// While the bundle is loaded its scenes load by name through SceneManager
// (after the built-in scenes; between bundles the first loaded wins). A scene
// loaded from a bundle has the path "<bundle path>!/scenes/<Name>.json".
//
// The archive is outside input: it is read and checked whole at load, and
// refused (null, with an error logged) when it is not a readable zip, has an
// entry whose name could leave the archive (absolute, "..", "\", empty
// parts), a symbolic-link entry, or more entries or bytes than the caps.
// Nothing is ever written to disk from it.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Asset.h"

namespace Engine {

class AssetBundle {
public:
    // Caps what a downloaded archive can make us hold in memory.
    static constexpr std::size_t kMaxEntries = 4096;
    static constexpr std::uint64_t kMaxEntryBytes = 64ull << 20;
    static constexpr std::uint64_t kMaxTotalBytes = 256ull << 20;
    // Entry names longer than this are refused (no file system takes them).
    static constexpr std::size_t kMaxNameLength = 1024;

    ~AssetBundle();
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

    // Loads and registers the bundle at `path` in the current runtime. Null,
    // with an error logged, when the file is missing, is not a valid bundle,
    // or a bundle from the same file is already loaded.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path);
    static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();
    static void UnloadAllAssetBundles(bool unloadAllObjects);

    // The archive's file name, and the absolute path it was loaded from.
    const std::string& name() const noexcept { return m_name; }
    const std::string& path() const noexcept { return m_path; }
    bool isLoaded() const noexcept { return m_loaded; }

    // Entry paths of the scenes ("scenes/Lobby.json"), in archive order.
    std::vector<std::string> GetAllScenePaths() const;
    // Entry paths of the other resources, in archive order.
    std::vector<std::string> GetAllAssetNames() const;
    // Whether a resource of that entry path, or that path without its
    // extension, is in the bundle.
    bool Contains(const std::string& assetName) const;

    // A resource by entry path (or without its extension); null when absent
    // or the bundle is unloaded. One asset object per entry for the bundle's life.
    std::shared_ptr<Asset> LoadAsset(const std::string& assetName);
    template <class T>
    std::shared_ptr<T> LoadAsset(const std::string& assetName) {
        return std::dynamic_pointer_cast<T>(LoadAsset(assetName));
    }

    // The scene data for a scene name ("Lobby"), with "path" set; none when
    // the bundle has no such scene or is unloaded. Bad JSON is logged.
    std::optional<nlohmann::json> ReadScene(const std::string& sceneName) const;

    // Frees the bundle's contents and deregisters it: its scenes can no
    // longer be loaded. With unloadAllLoadedObjects, the scenes loaded from it
    // are unloaded as well (their objects destroyed); without, what was
    // already loaded from it stays.
    void Unload(bool unloadAllLoadedObjects);

private:
    struct Entry {
        std::string path;
        std::string bytes;
        std::shared_ptr<Asset> asset;  // made on first LoadAsset
    };

    AssetBundle() = default;
    const Entry* FindEntry(const std::string& assetName) const;
    std::string ScenePathPrefix() const { return m_path + "!/"; }

    std::string m_name;
    std::string m_path;
    bool m_loaded = false;
    std::vector<Entry> m_entries;
    std::map<std::string, std::size_t> m_scenes;  // scene name -> entry index
};

}  // namespace Engine
